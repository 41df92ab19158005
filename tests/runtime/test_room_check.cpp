// The level-pack checker: every problem of a pack is reported with its file
// and object, a sound pack passes, and the command line exits non-zero on
// a broken one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/room_check.h"
#include "shell/rooms.h"
#include "support/scenario.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A small level that is fine: ground, a hero above it and a door out.
scenario::Map sound_level() {
    // The order matters to the cases below: the ground is object 1, the hero object 2 (objects[1])
    // and the door object 3 (objects[2]). Anything added to this map is reported as object 4 and
    // up.
    scenario::Map m;
    m.add("ground_wall_alive", 0, 1536, {{"image_xscale", 8}, {"image_yscale", 2}});
    m.add("player", 400, 1400);
    m.add("doordirect", 1500, 1536, {{"dest", "Main_Screen"}});
    return m;
}

// The map is taken by value, so the caller's level stays whole. All objects of the kind go, and
// those left keep their order.
scenario::Map without(scenario::Map m, const std::string& kind) {
    m.objects.erase(std::remove_if(m.objects.begin(), m.objects.end(),
                                   [&](const scenario::MapObject& o) { return o.kind == kind; }),
                    m.objects.end());
    return m;
}

// The file name is part of the test: it says which room of the game the file replaces, and the
// checker judges the name as well as the content.
struct PackFile {
    std::string name;  // file name in the pack
    std::string text;
};

// The number of problems must match exactly, so an empty list means that the pack has to pass.
struct PackCase {
    const char* what;
    std::vector<PackFile> files;
    std::vector<std::string> problems;  // each a piece of one reported line, in order
};

// The pack's files in a scratch folder of their own.
class PackFolder : public support::ScratchDir {
public:
    // ScratchDir is built first and provides dir. Each temporary stream closes at the end of its
    // statement, so the files are complete on disk before the checker reads them.
    explicit PackFolder(const std::vector<PackFile>& files) : ScratchDir("secondself-pack") {
        for (const PackFile& f : files) std::ofstream(dir + "/" + f.name) << f.text;
    }
};

std::string level_text(const scenario::Map& m) { return m.json_text(); }

// Two sound packs stand among the broken ones, so a checker that complained about everything would
// fail as well.
std::vector<PackCase> broken_packs() {
    // Two faults in one file show that checking goes on after the first: the unknown kind is
    // object 4 and the sign with a number for its text is object 5.
    scenario::Map two_faults = sound_level();
    two_faults.add("no_such_kind", 600, 1400);
    two_faults.add("sign1", 700, 1536, {{"text", 5}});
    scenario::Map far_hero = sound_level();
    // Only the hero moves, to x 3000, while the ground stays where it was. The hero is the second
    // object, hence "object 2" in the expected line.
    far_hero.objects[1].x = 3000;
    scenario::Map stray = sound_level();
    stray.add("spikes", 9000, 400);
    scenario::Map unknown_dest = sound_level();
    // The door's whole property list is replaced, so its old destination does not stay beside the
    // new one.
    unknown_dest.objects[2].properties = json::array({scenario::property("dest", "world9_level1")});
    // This room has neither a hero nor a door, yet one problem is expected of it: that it replaces
    // a game room. The map property below, the sole difference between the two maps, removes that
    // one too.
    scenario::Map menu;
    menu.add("title", 100, 100);
    scenario::Map menu_on_purpose = menu;
    menu_on_purpose.prop("replaces_game_room", true);
    return {
        {"a sound level", {{"world1_level1.tmj", level_text(sound_level())}}, {}},
        {"an unknown kind and a wrong type, both",
         {{"world1_level1.tmj", level_text(two_faults)}},
         {"object 4: unknown kind 'no_such_kind'", "object 5: setting 'text' should be a text"}},
        {"a level without a hero",
         {{"world1_level2.tmj", level_text(without(sound_level(), "player"))}},
         {"world1_level2.tmj: a level without a hero"}},
        {"a level without a way out",
         {{"world1_level3.tmj", level_text(without(sound_level(), "doordirect"))}},
         {"world1_level3.tmj: a level without a way out"}},
        {"a door to no room",
         {{"world1_level4.tmj", level_text(unknown_dest)}},
         {"names unknown room 'world9_level1'"}},
        {"a hero above no ground",
         {{"world1_level5.tmj", level_text(far_hero)}},
         {"object 2: the hero stands above no ground"}},
        {"an instance outside the room",
         {{"world1_level6.tmj", level_text(stray)}},
         {"object 4: lies wholly outside the room"}},
        {"a menu room replaced by accident",
         {{"Main_Screen.tmj", level_text(menu)}},
         {"replaces the game's own room 'Main_Screen'"}},
        {"a menu room replaced on purpose", {{"Main_Screen.tmj", level_text(menu_on_purpose)}}, {}},
        {"a room name with the wrong capitals",
         {{"World1_Level1.tmj", level_text(sound_level())}},
         {"World1_Level1.tmj: names no room of the game, so it is never played (did you mean world1_level1.tmj?"}},
        {"a name of no room",
         {{"my_level.tmj", level_text(sound_level())}},
         {"my_level.tmj: names no room of the game"}},
        {"a file that is no JSON, beside a sound one",
         {{"world1_level1.tmj", level_text(sound_level())}, {"world1_level2.tmj", "{\"width\": "}},
         {"world1_level2.tmj: not valid JSON"}},
        {"an empty pack", {}, {"holds no room files"}},
    };
}

TEST(CheckRooms, EveryProblemOfABrokenPackIsReportedWithFileAndObject) {
    for (const PackCase& c : broken_packs()) {
        SCOPED_TRACE(c.what);
        const PackFolder pack(c.files);
        const std::vector<std::string> found = rt::check_room_pack(pack.dir, game::definition(), SS_ASSET_DIR);
        std::string all;
        for (const auto& line : found) all += line + "\n";
        // The counts must agree before the loop runs, since it indexes both lists with the same i.
        // The whole report is printed on failure.
        ASSERT_EQ(found.size(), c.problems.size()) << all;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NE(found[i].find(c.problems[i]), std::string::npos) << all;
            // rfind with position 0 can match at the very start only, so 0 means that the line
            // begins with the pack's folder.
            EXPECT_EQ(found[i].rfind(pack.dir, 0), 0u) << "names the file: " << found[i];
        }
    }
}

// Runs the real program through the shell and returns its exit code, or -1 if the shell did not
// exit normally. std::system gives back a status and no text, so both output streams go to a file
// that is read into `out` and then removed.
int run_checker(const std::string& dir, std::string& out) {
    const std::string file = fs::temp_directory_path() / ("secondself-check-" + std::to_string(getpid()) + ".txt");
    // A checker that hangs is stopped after 60 seconds and killed 5 seconds later if it ignores
    // that. timeout then exits with a code such as 124, which cannot be mistaken for the 0, 1 or 2
    // the tests expect.
    const std::string cmd =
        "timeout -k 5 60 '" + scenario::binary() + "' --check-rooms '" + dir + "' > '" + file + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    fs::remove(file);
    out = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CheckRooms, TheCommandExitsNonZeroOnAnyProblemAndZeroOnASoundPack) {
    const PackFolder sound({{"world1_level1.tmj", level_text(sound_level())}});
    std::string out;
    EXPECT_EQ(run_checker(sound.dir, out), 0) << out;
    EXPECT_NE(out.find("no problems"), std::string::npos) << out;

    // The faults lie in two different files, so the first bad file must not end the run. The exit
    // code is 1 although two problems are found: it is not a count.
    const PackFolder broken({{"world1_level1.tmj", level_text(without(sound_level(), "player"))},
                             {"world1_level2.tmj", level_text(without(sound_level(), "doordirect"))}});
    EXPECT_EQ(run_checker(broken.dir, out), 1) << out;
    EXPECT_NE(out.find("world1_level1.tmj: a level without a hero"), std::string::npos) << out;
    EXPECT_NE(out.find("world1_level2.tmj: a level without a way out"), std::string::npos) << out;
    EXPECT_NE(out.find("2 problems"), std::string::npos) << out;

    // A folder that does not exist gives 2, which lets a caller tell a pack that could not be
    // checked from one with problems.
    EXPECT_EQ(run_checker(sound.dir + "/no-such-folder", out), 2) << out;
}

}  // namespace
