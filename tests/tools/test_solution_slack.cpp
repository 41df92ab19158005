// solution-slack against a room where one jump must be timed: a pit on the
// way to the door. Which jump frames still reach the door is found by playing
// them in the game itself; the tool must report exactly that window, and
// refuse a solution it cannot trust.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "../player/hero_rooms.h"
#include "support/levels.h"

namespace {

namespace fs = std::filesystem;
using hero_test::kFloor;

constexpr double kPitLeft = 3400, kPitWidth = 1200, kFarWall = 5200;
constexpr long long kJump = 39;  // the solution's jump: it clears the pit with frames to spare either way

// Floor, a pit too deep to climb out of, floor again up to a wall, and a
// door in front of the wall, where the hero comes to a stop.
scenario::Map pit_room() {
    scenario::Map m;
    m.width = 8192;
    m.height = 3072;
    const double far_floor = kPitLeft + kPitWidth;
    m.add("ground_wall_solid", 0, kFloor, {{"image_xscale", kPitLeft / 256}, {"image_yscale", 2}});
    m.add("ground_wall_solid", far_floor, kFloor,
          {{"image_xscale", (kFarWall - far_floor) / 256}, {"image_yscale", 2}});
    m.add("ground_wall_solid", kFarWall, kFloor - 512, {{"image_xscale", 2}, {"image_yscale", 4}});
    m.add("ground_wall_solid", 0, 2816, {{"image_xscale", 32}});
    m.add("player", 1000, kFloor);
    m.add("doordirect", kFarWall - 150, kFloor, {{"dest", "world1_level2"}});
    return m;
}

// Walks right from frame 2, jumps (three frames held) at `jump`, enters the door at `door`.
std::string pit_script(long long press, long long release, long long door = 150) {
    return "2 key d 1\n" + std::to_string(press) + " key space 1\n" + std::to_string(release) + " key space 0\n" +
           std::to_string(door) + " key return 1\n" + std::to_string(door + 1) + " key return 0\n";
}

// The jump pressed `by` frames off: earlier, alone (held longer); later, its
// release carried along once the press would reach it.
std::string jump_moved(long long by) {
    const long long press = kJump + by, release = kJump + 3;
    return pit_script(press, press >= release ? release + by : release);
}

bool reaches_the_door(const std::string& script) {
    scenario::Run run;
    auto r = run.room("world1_level1", pit_room()).start("world1_level1").input(script).frames(260).go();
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    const long long left = levels::frame_after_leaving(r, "world1_level1");
    return left > 0 && r.frame(left)["room"] == "world1_level2";
}

struct Measured {
    int status = -1;
    std::string out, err;
};

// Runs the tool on world1_level1 with the fixture room and `solution` (and a
// check file `check`, when given) in a folder of their own.
Measured measure(const std::string& solution, const std::string& check = "", const std::string& mode = "") {
    scenario::Run run;
    run.room("world1_level1", pit_room());
    const std::string solutions = run.dir() + "/solutions";
    fs::create_directories(solutions);
    if (!solution.empty()) std::ofstream(solutions + "/world1_level1.txt") << solution;
    if (!check.empty()) std::ofstream(solutions + "/world1_level1.check") << check;
    const std::string cmd = run.shell_prefix() +
                            "'" SS_BUILD_DIR "/solution-slack' --every-input --reach 12 --jobs 2 " + mode +
                            " --rooms rooms --solutions solutions world1_level1 > out.txt 2> err.txt";
    Measured m;
    m.status = std::system(cmd.c_str());
    scenario::Result files;
    files.dir = run.dir();
    m.out = files.file("out.txt");
    m.err = files.file("err.txt");
    return m;
}

// The check file the game writes for `script` in the fixture room.
std::string check_file_of(const std::string& script) {
    scenario::Run run;
    run.room("world1_level1", pit_room()).start("world1_level1").input(script).frames(260);
    run.trace(scenario::Trace::none).arg("--verify-write").arg(run.dir() + "/level.check");
    auto r = run.go();
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    return r.file("level.check");
}

TEST(SolutionSlack, FindsTheFramesAJumpOverAPitCanMove) {
    const std::string solution = pit_script(kJump, kJump + 3);
    ASSERT_TRUE(reaches_the_door(solution)) << "the fixture's own solution must work";
    const Measured m = measure(solution, check_file_of(solution));
    ASSERT_EQ(m.status, 0) << m.err;
    EXPECT_NE(m.out.find("agrees with its check file"), std::string::npos) << m.out;
    const std::regex jump_line("frame " + std::to_string(kJump) +
                               R"(, key space 1: window (\d+); (\d+) earlier \((\w+)[^)]*\), (\d+) later \((\w+))");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(m.out, found, jump_line)) << m.out;
    const long long earlier = std::stoll(found[2]), later = std::stoll(found[4]);
    EXPECT_EQ(std::stoll(found[1]), earlier + later + 1);
    // A timed jump: the pit bounds the window on both sides, well within the reach.
    EXPECT_EQ(found[3], "fails");
    EXPECT_EQ(found[5], "fails");
    EXPECT_GE(earlier + later + 1, 2);
    EXPECT_LE(earlier + later + 1, 10);
    // The game agrees: every jump frame inside the window reaches the door,
    // the first frame outside it on either side does not.
    for (long long by = -earlier; by <= later; ++by) EXPECT_TRUE(reaches_the_door(jump_moved(by))) << "moved " << by;
    EXPECT_FALSE(reaches_the_door(jump_moved(-earlier - 1))) << "moved " << -earlier - 1;
    EXPECT_FALSE(reaches_the_door(jump_moved(later + 1))) << "moved " << later + 1;
    // The walk, the jump's press and release and the door's press; nothing
    // after the room is left counts.
    EXPECT_NE(m.out.find("4 inputs"), std::string::npos) << m.out;
    EXPECT_EQ(m.out.find("key return 0"), std::string::npos) << m.out;
}

// What the tool says of the input on `frame` whose control and value are `what`:
// its window, and the frames and stop on either side; "" when not listed.
std::string window_of(const std::string& out, long long frame, const std::string& what) {
    const std::regex line("frame " + std::to_string(frame) + ", " + what + R"(: (window \d+); (.*))");
    std::smatch found;
    return std::regex_search(out, found, line) ? found[1].str() + "; " + found[2].str() : "";
}

// The pit room has no clock of its own: with every later input moving along,
// the walk can start any frame from frame 1; alone it cannot, as the jump
// stays where it was. A release moves the same either way: nothing after it
// but the door, which stands still.
TEST(SolutionSlack, WithTheRestOnlyTheLevelsClockAndAPressLengthStopAnInput) {
    const std::string solution = pit_script(kJump, kJump + 3);
    const Measured alone = measure(solution), rest = measure(solution, "", "--with-the-rest");
    ASSERT_EQ(alone.status, 0) << alone.err;
    ASSERT_EQ(rest.status, 0) << rest.err;
    EXPECT_NE(alone.out.find("inputs moved alone"), std::string::npos) << alone.out;
    EXPECT_NE(rest.out.find("inputs moved with every later one"), std::string::npos) << rest.out;
    EXPECT_NE(window_of(alone.out, 2, "key d 1").find("later (fails: never left the room)"), std::string::npos)
        << alone.out;
    EXPECT_EQ(window_of(rest.out, 2, "key d 1"), "window 14; 1 earlier (start), 12 later (reach)") << rest.out;
    const std::string release = window_of(alone.out, kJump + 3, "key space 0");
    EXPECT_NE(release, "");
    EXPECT_EQ(window_of(rest.out, kJump + 3, "key space 0"), release);
}

// The game's own "a" level: its past self follows the recording its base
// level's committed run leaves, as its check file was written; a measurement
// that did not hand that recording over would part from the file at once.
TEST(SolutionSlack, AnALevelIsMeasuredAfterItsBaseLevelsCommittedRun) {
    scenario::Run run;
    const std::string cmd =
        run.shell_prefix() + "'" SS_BUILD_DIR "/solution-slack' --reach 1 --jobs 2 world1_level5a > out.txt 2> err.txt";
    const int status = std::system(cmd.c_str());
    scenario::Result files;
    files.dir = run.dir();
    ASSERT_EQ(status, 0) << files.file("err.txt");
    EXPECT_NE(files.file("out.txt").find("after world1_level5, "), std::string::npos) << files.file("out.txt");
    EXPECT_NE(files.file("out.txt").find("agrees with its check file"), std::string::npos) << files.file("out.txt");
}

TEST(SolutionSlack, RefusesASolutionItCannotTrust) {
    struct Case {
        const char* name;
        std::string solution;
        std::string check;  // "" for none
        const char* says;
    };
    const std::string works = pit_script(kJump, kJump + 3);
    const Case cases[] = {
        {"never leaves", "2 key d 1\n", "", "the committed solution never leaves the room"},
        {"parts from its check file", pit_script(kJump + 1, kJump + 4), check_file_of(works),
         "the committed run parts from its check file"},
        {"a script the game refuses", "2 key d maybe\n", "", "solutions/world1_level1.txt:1:"},
        {"no script", "", "", "no solution script for world1_level1"},
    };
    for (const Case& c : cases) {
        const Measured m = measure(c.solution, c.check);
        EXPECT_NE(m.status, 0) << c.name;
        EXPECT_NE(m.err.find(c.says), std::string::npos) << c.name << ": " << m.err;
        EXPECT_EQ(m.out, "") << c.name;
    }
}

}  // namespace
