// The save files: what a new game reads, what damaged files read as, the star
// rules of the base and "a" rooms, and that no save is ever lost or half
// written, also when the game is killed in the middle of saving.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

#include "progress/routing.h"
#include "progress/save_files.h"
#include "progress_world.h"
#include "replay/recording.h"

namespace {

using progress_test::Entries;
using progress_test::entries_of;

using progress_test::ProgressWorld;
using namespace std::string_literals;
namespace fs = std::filesystem;

// The flags in level order, W1L1 at index 0 to W1L9 at index 8, so that one comparison covers
// them. The "a" rooms have no flag here: world1_level5a=1 in a file changes none of the nine.
std::array<double, 9> unlocked_flags(const game::Globals& g) {
    return {g.W1L1, g.W1L2, g.W1L3, g.W1L4, g.W1L5, g.W1L6, g.W1L7, g.W1L8, g.W1L9};
}

// Temporary files a save left behind.
std::vector<std::string> temporaries_in(const fs::path& dir) {
    // Links and folders are left out because one test plants them under .tmp names itself; what
    // remains are plain files, as a save would leave them.
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".tmp" && !e.is_symlink() && !e.is_directory())
            found.push_back(e.path().filename());
    return found;
}

TEST(SaveFiles, WithoutSaveFilesEverythingReadsAsANewGameAndNothingIsWritten) {
    ProgressWorld pw(game::world1_level7);
    game::Globals& g = pw.globals();
    // Four flags start out opposite to what a new game has, so a reader that left them alone would
    // fail.
    g.W1L1 = 0;
    g.W1L2 = g.W1L5 = g.W1L9 = 1;
    game::read_unlocked_levels(pw.world());
    EXPECT_EQ(unlocked_flags(g), (std::array<double, 9>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(game::read_stars(pw.world()), 0);
    std::vector<std::string> logged = {"Stars", "0", "0", "0", "0", "0", "0", "0"};
    EXPECT_EQ(pw.world().log().this_frame(), logged);
    for (int room : {game::world1_level5, game::world1_level7, game::world1_level9, game::world2_level5a}) {
        pw.go_to(room);
        EXPECT_EQ(game::read_star(pw.world()), 0) << game::room_names()[static_cast<std::size_t>(room)];
    }
    EXPECT_TRUE(fs::is_empty(pw.dir()));
}

TEST(SaveFiles, DamagedUnlockFilesReadWhatTheyCanAndDefaultTheRest) {
    struct Case {
        const char* what;
        std::string text;
        std::array<double, 9> flags;
    };
    // world1_level1 is the one flag whose default is 1. It therefore stays 1 where its value is
    // missing or no number, as with nan in the second case, while an explicit 0 does lock it, as
    // in the CRLF case. 1e999 is too large for a double and counts as no number, not as a big one.
    // In the binary case the s suffix keeps the zero bytes in the text.
    const Case cases[] = {
        {"plain", "[unlocked]\nworld1_level2=1\nworld1_level5a=1\n", {1, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"junk values",
         "[unlocked]\nworld1_level1=nan\nworld1_level2=yes\nworld1_level3=1e999\nworld1_level4= 1 \n",
         {1, 0, 0, 1, 0, 0, 0, 0, 0}},
        {"duplicate keys: the last value",
         "[unlocked]\nworld1_level3=1\nworld1_level3=0\nworld1_level6=0\nworld1_level6=1\n",
         {1, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"missing section", "[stars]\nworld1_level2=1\nworld1_level1=0\n", {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"keys before any section", "world1_level2=1\n[unlocked]\nworld1_level8=1\n", {1, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"unknown keys and sections",
         "[unlocked]\nlevel_bonus=1\nworld1_level9=1\n[mods]\nworld1_level2=1\n",
         {1, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"a broken header hides its keys", "[unlocked\nworld1_level5=1\n", {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"binary garbage around a good line",
         "\xff\xfe\x00\x01garbage\n[unlocked]\n\x80\x81=\x00\nworld1_level7=1\n\x1b[2J"s,
         {1, 0, 0, 0, 0, 0, 1, 0, 0}},
        {"byte-order mark and CRLF",
         "\xEF\xBB\xBF[unlocked]\r\nworld1_level1=0\r\nworld1_level4=1\r\n",
         {0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {"empty file", "", {1, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ProgressWorld pw(game::world1_map);
        pw.write(game::kUnlockedFile, c.text);
        game::read_unlocked_levels(pw.world());
        EXPECT_EQ(unlocked_flags(pw.globals()), c.flags) << c.what;
        EXPECT_EQ(pw.read(game::kUnlockedFile), c.text) << c.what << ": reading changed the file";
    }
}

TEST(SaveFiles, DamagedStarFilesCountOnlyStarsThatReadAsTaken) {
    struct Case {
        const char* what;
        std::string text;
        int count;
        double star_of_level7;  // shows the state stored for world1_level7a
    };
    // The cases put the limit for a taken star between 0.25 and 1. A value adds one star at most:
    // 5 and 1e300 together make 2. world1_level5a and world1_level7 are well-formed keys but not
    // among the seven that count.
    const Case cases[] = {
        {"all seven",
         "[stars]\nworld1_level7a=1\nworld1_level9=1\nworld2_level1=1\nworld2_level2=1\n"
         "world2_level3a=1\nworld2_level4=1\nworld2_level5a=1\n",
         7, 1},
        {"uncounted keys", "[stars]\nworld1_level5a=1\nworld1_level7=1\nworld2_level3=1\n", 0, 0},
        {"junk is not taken", "[stars]\nworld1_level7a=yes\nworld1_level9=\nworld2_level1=1x\n", 0, 0},
        {"a big number is one star", "[stars]\nworld1_level7a=5\nworld1_level9=1e300\n", 2, 1},
        {"zero and negatives are not taken", "[stars]\nworld1_level7a=0\nworld1_level9=-1\nworld2_level4=0.25\n", 0, 0},
        {"quoted and padded values", "[stars]\nworld1_level7a = \"1\"\nworld2_level2 =  1  \n", 2, 1},
        {"the last of two values", "[stars]\nworld1_level9=1\nworld1_level9=0\nworld2_level4=0\nworld2_level4=1\n", 1,
         0},
        {"wrong section", "[unlocked]\nworld1_level7a=1\n", 0, 0},
        {"binary garbage", "[stars]\n\x00\x00\xff\n=\nworld2_level5a=1\n\xfe"s, 1, 0},
    };
    for (const Case& c : cases) {
        ProgressWorld pw(game::world1_level7);
        pw.write(game::kStarsFile, c.text);
        EXPECT_EQ(game::read_stars(pw.world()), c.count) << c.what;
        EXPECT_EQ(game::read_star(pw.world()), c.star_of_level7) << c.what;
        EXPECT_EQ(pw.read(game::kStarsFile), c.text) << c.what << ": reading changed the file";
    }
}

TEST(SaveFiles, ValuesThatAreNoNumberAreReportedWithFileAndLine) {
    struct Case {
        const char* file;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {game::kUnlockedFile, "[unlocked]\nworld1_level1=1\n\nworld1_level2=nan\n",
         "LevelsUnlocked.ini:4: world1_level2 = 'nan' is not a number; read as locked"},
        {game::kUnlockedFile, "; notes\n[unlocked]\nworld1_level1=0x1\n",
         "LevelsUnlocked.ini:3: world1_level1 = '0x1' is not a number; read as unlocked"},
        {game::kUnlockedFile, "[unlocked]\nworld1_level9=1\nworld1_level9=1e999\n",
         "LevelsUnlocked.ini:3: world1_level9 = '1e999' is not a number; read as locked"},
        {game::kStarsFile, "[stars]\r\nworld2_level4=1\r\nworld1_level9=yes\r\n",
         "Stars.ini:3: world1_level9 = 'yes' is not a number; read as not taken"},
        {game::kStarsFile, "[stars]\nworld2_level1=\n",
         "Stars.ini:2: world2_level1 = '' is not a number; read as not taken"},
    };
    for (const Case& c : cases) {
        ProgressWorld pw(game::world1_map);
        pw.write(c.file, c.text);
        testing::internal::CaptureStderr();
        if (c.file == std::string(game::kUnlockedFile)) game::read_unlocked_levels(pw.world());
        else game::read_stars(pw.world());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    // Numbers in any form the reader takes say nothing.
    ProgressWorld pw(game::world1_map);
    pw.write(game::kUnlockedFile, "[unlocked]\nworld1_level2 = 1\nworld1_level3=\"0\"\nworld1_level4=1e0\n");
    testing::internal::CaptureStderr();
    game::read_unlocked_levels(pw.world());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Notes a player put in a save survive the game's next save where they were,
// and keeping them needs no backup.
TEST(SaveFiles, CommentLinesAreKeptWhenTheGameSaves) {
    struct Case {
        const char* what;
        const char* file;
        std::string before, after;
    };
    // The saved text is compared whole, so it also fixes how the writer lays a file out: an empty
    // line before a section that follows something else, no indentation before notes, plain
    // newlines in place of CRLF. A new key goes to the end of its section, after a note that
    // closes it, as world1_level7a does below "# end of stars".
    const Case cases[] = {
        {"stars with notes everywhere", game::kStarsFile,
         "; my run\n# second line\n[stars]\n; taken on day one\nworld1_level9=1\n# end of stars\n[mine]\nk=v\n",
         "; my run\n# second line\n\n[stars]\n; taken on day one\nworld1_level9=1\n# end of stars\nworld1_level7a=1\n"
         "\n[mine]\nk=v\n"},
        {"an unlock file with a note after its header", game::kUnlockedFile,
         "[unlocked]\n  ; unlocked by hand\nworld1_level2=1\n",
         "[unlocked]\n; unlocked by hand\nworld1_level2=1\nworld1_level8=1\n"},
        {"a note in a file with CRLF line ends", game::kStarsFile, "[stars]\r\n; note\r\n",
         "[stars]\n; note\nworld1_level7a=1\n"},
    };
    for (const Case& c : cases) {
        ProgressWorld pw(game::world1_level7a);
        pw.write(c.file, c.before);
        if (c.file == std::string(game::kStarsFile)) game::write_stars(pw.world());
        else game::send_player_to_map(pw.world(), rt::colors::blue);
        EXPECT_EQ(pw.read(c.file), c.after) << c.what;
        EXPECT_FALSE(pw.exists(std::string(c.file) + ".bak")) << c.what;
    }
}

// A star taken in a base room is stored under that room's name, which no star
// and no count reads; the "a" room's star is what both rooms show.
TEST(SaveFiles, TheSeventhLevelsStarIsTheOneOfItsReturnVisit) {
    // The steps build on one another in a single world. The first star goes under world1_level7,
    // where neither the count nor the display looks; only the second, taken in world1_level7a,
    // raises the count to 1 and is then seen from both rooms.
    ProgressWorld pw(game::world1_level7);
    game::write_stars(pw.world());
    EXPECT_EQ(pw.read(game::kStarsFile), "[stars]\nworld1_level7=1\n");
    EXPECT_EQ(game::read_stars(pw.world()), 0);
    EXPECT_EQ(game::read_star(pw.world()), 0) << "the base room's own key is never read";

    pw.go_to(game::world1_level7a);
    EXPECT_EQ(game::read_star(pw.world()), 0);
    game::write_stars(pw.world());
    EXPECT_EQ(pw.read(game::kStarsFile), "[stars]\nworld1_level7=1\nworld1_level7a=1\n");
    EXPECT_EQ(game::read_stars(pw.world()), 1);
    EXPECT_EQ(game::read_star(pw.world()), 1);
    pw.go_to(game::world1_level7);
    EXPECT_EQ(game::read_star(pw.world()), 1) << "the base room shows the star of its \"a\" room";
}

TEST(SaveFiles, TheFourBaseRoomsShowTheStarOfTheirARoom) {
    struct Case {
        int room;
        std::string shown_key;
    };
    // The first four are the base rooms; the last three are there for contrast and show the star
    // under their own name.
    const Case cases[] = {{game::world1_level5, "world1_level5a"},  {game::world1_level7, "world1_level7a"},
                          {game::world2_level3, "world2_level3a"},  {game::world2_level5, "world2_level5a"},
                          {game::world1_level5a, "world1_level5a"}, {game::world1_level9, "world1_level9"},
                          {game::world2_level4, "world2_level4"}};
    for (const Case& c : cases) {
        ProgressWorld pw(c.room);
        const std::string room = pw.world().room_name();
        pw.write(game::kStarsFile, "[stars]\n" + c.shown_key + "=1\n");
        EXPECT_EQ(game::read_star(pw.world()), 1) << room;
        if (c.shown_key != room) {
            pw.write(game::kStarsFile, "[stars]\n" + room + "=1\n");
            EXPECT_EQ(game::read_star(pw.world()), 0) << room << ": its own key is not what it shows";
        }
    }
}

TEST(SaveFiles, WritingAStarKeepsEveryOtherKeyAndSection) {
    ProgressWorld pw(game::world2_level4);
    // The key to be written also stands in [other] with the value 0. It must stay 0 there, which
    // shows that the write goes by section and key together.
    const std::string before = "; my notes\n[stars]\nworld1_level9=1\nmystery=42\n[other]\nworld2_level4=0\n";
    pw.write(game::kStarsFile, before);
    game::write_stars(pw.world());
    Entries want = entries_of(rt::IniFile::parse(before));
    want[{"stars", "world2_level4"}] = "1";
    const rt::IniFile after = rt::IniFile::open(game::kStarsFile);
    EXPECT_TRUE(after.problems().empty());
    EXPECT_EQ(entries_of(after), want);
    EXPECT_FALSE(pw.exists(std::string(game::kStarsFile) + ".bak")) << "nothing was damaged";
}

TEST(SaveFiles, ADamagedFileIsCopiedAsideBeforeTheRepairedOneReplacesIt) {
    ProgressWorld pw(game::world2_level1);
    // The first header lacks its bracket, so the world1_level9 line under it is skipped as well
    // and is dropped from the repaired file along with the junk line. Both are still in the
    // backup, which is the old text byte for byte.
    const std::string damaged = "[stars\nworld1_level9=1\n[stars]\nworld2_level2=1\nthis line is junk\n";
    pw.write(game::kStarsFile, damaged);
    game::write_stars(pw.world());
    EXPECT_EQ(pw.read(std::string(game::kStarsFile) + ".bak"), damaged);
    EXPECT_EQ(pw.read(game::kStarsFile), "[stars]\nworld2_level2=1\nworld2_level1=1\n");
}

TEST(SaveFiles, AFileThatCannotBeReadIsNeverSavedOver) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    // Two ways of being unreadable that do not depend on the user's rights. resize_file fills the
    // file up with zero bytes to one byte over the limit, so no large text has to be written; the
    // stream is a temporary that closes at the end of its statement, before the resize.
    const Case cases[] = {
        {"a folder in its place", [](const fs::path& p) { fs::create_directory(p); }},
        {"larger than any save file",
         [](const fs::path& p) {
             std::ofstream(p) << "[stars]\nworld1_level9=1\n";
             fs::resize_file(p, rt::IniFile::kMaxFileBytes + 1);
         }},
    };
    for (const Case& c : cases) {
        ProgressWorld pw(game::world2_level2);
        const fs::path file = pw.dir() / game::kStarsFile;
        c.make(file);
        // Type and size are noted before the game touches the file. A folder has no file size to
        // compare, so it gets 0 and is judged by its type.
        const fs::file_type type = fs::status(file).type();
        const std::uintmax_t size = fs::is_regular_file(file) ? fs::file_size(file) : 0;
        EXPECT_FALSE(game::update_save_file(game::kStarsFile, [](rt::IniFile& ini) {
            ini.write_string("stars", "x", "1");
        })) << c.what;
        game::write_stars(pw.world());
        EXPECT_EQ(game::read_stars(pw.world()), 0) << c.what;
        EXPECT_EQ(fs::status(file).type(), type) << c.what;
        if (type == fs::file_type::regular) {
            EXPECT_EQ(fs::file_size(file), size) << c.what;
            // 22 is the length of the compared text: 8 characters for the header with its newline
            // and 14 for the key with its equals sign. What follows is covered by the size alone.
            EXPECT_EQ(pw.read(game::kStarsFile).substr(0, 22), "[stars]\nworld1_level9=") << c.what;
        }
        EXPECT_EQ(temporaries_in(pw.dir()), std::vector<std::string>{}) << c.what;
    }
}

// Saves replace their file through a fresh temporary file of their own, so
// whatever someone planted under the names a save uses (a link to a file
// elsewhere, a dangling link, a folder) is never written through, and the
// save file ends up a plain file holding what the game meant to write.
struct Outside {
    // dir has to be declared before victim, whose initial value is built from it. The folder lies
    // apart from the save folder, so a change to the file in it can only come from writing through
    // a link.
    fs::path dir = fs::temp_directory_path() / ("ss_outside_" + std::to_string(getpid()));
    fs::path victim = dir / "victim.txt";
    Outside() {
        fs::create_directories(dir);
        std::ofstream(victim) << "not the game's\n";
    }
    ~Outside() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string victim_text() const {
        std::ifstream in(victim);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST(SaveFiles, ThingsPlantedBesideASaveAreNeverWrittenThrough) {
    struct Case {
        const char* what;
        std::string planted;  // a name in the save folder
        enum { link_to_victim, dangling_link, folder } plant;
        std::string damaged_stars;  // "" for none
        std::string saved;          // the file the action saves
        std::string saved_line;     // what it must hold afterwards
    };
    const std::string star_line = "world1_level7a=1";
    const std::string unlock_line = "world1_level8=1";
    // damaged_stars is filled only in the backup case, since a save makes a backup only of a
    // damaged file and the link at that name would otherwise not be met. The three files are saved
    // by three different actions, chosen below by `saved`.
    const Case cases[] = {
        {"a link at the star file's old temporary name", "Stars.ini.tmp", Case::link_to_victim, "", "Stars.ini",
         star_line},
        {"a link at the unlock file's old temporary name", "LevelsUnlocked.ini.tmp", Case::link_to_victim, "",
         "LevelsUnlocked.ini", unlock_line},
        {"a link at a recording's old temporary name", "world1_level7a.ini.tmp", Case::link_to_victim, "",
         "world1_level7a.ini", "1=0"},
        {"a link at the backup's name", "Stars.ini.bak", Case::link_to_victim, "[stars\njunk\n", "Stars.ini",
         star_line},
        {"the save file itself a link", "Stars.ini", Case::link_to_victim, "", "Stars.ini", star_line},
        {"a dangling link at the old temporary name", "Stars.ini.tmp", Case::dangling_link, "", "Stars.ini", star_line},
        {"a folder at the old temporary name", "Stars.ini.tmp", Case::folder, "", "Stars.ini", star_line},
    };
    for (const Case& c : cases) {
        Outside outside;
        ProgressWorld pw(game::world1_level7a);
        if (!c.damaged_stars.empty()) pw.write(game::kStarsFile, c.damaged_stars);
        const fs::path planted = pw.dir() / c.planted;
        if (c.plant == Case::link_to_victim) fs::create_symlink(outside.victim, planted);
        // The target does not exist; an open for writing that followed the link would create it,
        // and that is what the check for made_by_the_game looks for.
        if (c.plant == Case::dangling_link) fs::create_symlink(outside.dir / "made_by_the_game", planted);
        if (c.plant == Case::folder) fs::create_directory(planted);

        if (c.saved == game::kStarsFile) game::write_stars(pw.world());
        if (c.saved == game::kUnlockedFile) game::send_player_to_map(pw.world(), rt::colors::blue);
        if (c.saved == "world1_level7a.ini") {
            ASSERT_TRUE(replay::write_recording("world1_level7a", replay::Channels{}, 3)) << c.what;
        }

        EXPECT_EQ(outside.victim_text(), "not the game's\n") << c.what;
        EXPECT_FALSE(fs::exists(outside.dir / "made_by_the_game")) << c.what;
        const fs::path saved = pw.dir() / c.saved;
        // symlink_status looks at the entry itself. Plain status would follow a link and report
        // its target as a regular file, so a save file that is still a link would pass unnoticed.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(saved))) << c.what << ": the save is a link or missing";
        // The newline is part of the search, so the line is not mistaken for a longer value such
        // as world1_level7a=10.
        EXPECT_NE(pw.read(c.saved).find(c.saved_line + "\n"), std::string::npos) << c.what << ": " << pw.read(c.saved);
        if (!c.damaged_stars.empty()) {
            const fs::path backup = pw.dir() / "Stars.ini.bak";
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(backup))) << c.what;
            EXPECT_EQ(pw.read("Stars.ini.bak"), c.damaged_stars) << c.what;
        }
        EXPECT_EQ(temporaries_in(pw.dir()), std::vector<std::string>{}) << c.what;
    }
}

// A journal of many keys makes every save long enough for kills to land in
// the middle of one; whatever moment the kill picks, the files left behind
// are whole: every kept key is there with its value.
std::string journal(const std::string& section, int keys) {
    // The text ends with the header of the section the game saves into, which is still empty; the
    // key expected later can therefore come only from a save.
    std::string text = "[journal]\n";
    for (int i = 0; i < keys; ++i) text += "entry" + std::to_string(i) + "=kept value " + std::to_string(i) + "\n";
    return text + "[" + section + "]\n";
}

::testing::AssertionResult whole(const std::string& file, int keys, const std::string& section,
                                 const std::string& key) {
    // Checks in rising detail: the file reads without problems, the number of journal keys is
    // right, every 97th has its value, and the saved key is 1. With 4000 keys that is 42 samples,
    // from entry0 to entry3977.
    const rt::IniFile ini = rt::IniFile::open(file);
    if (!ini.problems().empty()) return ::testing::AssertionFailure() << file << ": " << ini.problems().front();
    if (ini.key_count("journal") != static_cast<std::size_t>(keys))
        return ::testing::AssertionFailure() << file << ": " << ini.key_count("journal") << " journal keys";
    for (int i = 0; i < keys; i += 97)
        if (ini.read_string("journal", "entry" + std::to_string(i), "") != "kept value " + std::to_string(i))
            return ::testing::AssertionFailure() << file << ": entry" << i << " lost";
    if (ini.read_real(section, key, 0) != 1) return ::testing::AssertionFailure() << file << ": " << key << " missing";
    return ::testing::AssertionSuccess();
}

TEST(SaveFiles, KillingTheGameDuringSavesNeverLeavesAHalfWrittenFile) {
    constexpr int kKeys = 4000;
    constexpr int kRounds = 30;
    ProgressWorld pw(game::world1_level7a);
    pw.write(game::kUnlockedFile, journal("unlocked", kKeys));
    pw.write(game::kStarsFile, journal("stars", kKeys));
    int caught_mid_save = 0;
    for (int round = 0; round < kRounds; ++round) {
        // The child reports through this pipe, one byte after each pair of saves.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            // The child must not leave this block by returning: it would run the destructor of pw
            // in its own process and carry on as a second test program. It loops until killed, or
            // leaves by _exit, which skips destructors.
            for (;;) {
                game::send_player_to_map(pw.world(), rt::colors::blue);  // unlocks world1_level8
                game::write_stars(pw.world());
                const char done = 1;
                if (write(fds[1], &done, 1) != 1) _exit(1);
            }
        }
        // With the parent's copy of the write end closed, its read returns 0 if the child dies and
        // does not wait for ever.
        close(fds[1]);
        char done = 0;
        // Waits for 1, 2 or 3 finished pairs, depending on the round. At least one is needed, or
        // the first kill could come before the expected keys were ever saved.
        for (int saves = 0; saves <= round % 3; ++saves) ASSERT_EQ(read(fds[0], &done, 1), 1);
        // Spreads the kills over 0 to 1499 microseconds after a finished pair: 211 in round 1,
        // 1477 in round 7, 188 in round 8.
        usleep(static_cast<useconds_t>((round * 211) % 1500));
        // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up. The files
        // are looked at after waitpid, when it can no longer be writing.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself";
        // A temporary file left behind means that the kill fell before it had taken the place of
        // the save file. How often this happens depends on timing, so the number is reported and
        // not checked.
        const bool mid_save = !temporaries_in(pw.dir()).empty();
        caught_mid_save += mid_save ? 1 : 0;
        ASSERT_TRUE(whole(game::kUnlockedFile, kKeys, "unlocked", "world1_level8")) << "round " << round;
        ASSERT_TRUE(whole(game::kStarsFile, kKeys, "stars", "world1_level7a")) << "round " << round;
    }
    std::cout << "[          ] " << caught_mid_save << " of " << kRounds << " kills landed during a save\n";
    ::testing::Test::RecordProperty("kills_during_a_save", caught_mid_save);
    // A stale temporary file from a killed save is never read, and the next save still works.
    game::write_stars(pw.world());
    EXPECT_TRUE(whole(game::kStarsFile, kKeys, "stars", "world1_level7a"));
    // Only the star file has been saved since the last kill, so only its leftovers must be gone;
    // one of the unlock file may still be there.
    for (const std::string& left : temporaries_in(pw.dir()))
        EXPECT_NE(left.rfind(game::kStarsFile, 0), 0u) << left << ": a killed save's file outlived the next save";
}

}  // namespace
