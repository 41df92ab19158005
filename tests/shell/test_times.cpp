// The speedrun clock: level and run times counted in simulation frames,
// pausing left out, and the best times kept in "times.ini".
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "support/levels.h"
#include "support/scenario.h"

namespace {

using levels::frame_after_leaving;
using levels::solution;

// The number kept under `key` in `section` of an INI text, or -1.
long long kept(const std::string& ini, const std::string& section, const std::string& key) {
    std::istringstream in(ini);
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() == '[') current = line.substr(1, line.find(']') - 1);
        if (current == section && line.rfind(key + "=", 0) == 0) return std::stoll(line.substr(key.size() + 1));
    }
    return -1;
}

long long frames_in(const scenario::Result& r, const std::string& room) {
    long long n = 0;
    for (const auto& f : r.frames) n += f["room"] == room;
    return n;
}

struct Level {
    const char* room;
    const char* base;  // whose recording its past self follows
    const char* next;
};

void PrintTo(const Level& l, std::ostream* os) { *os << l.room; }

class LevelTime : public ::testing::TestWithParam<Level> {};

// A level's time is the number of frames its solution spends in it, whichever
// way out it takes: the map's routing, a door to a room, the gate to the end.
TEST_P(LevelTime, IsTheFrameCountOfTheSolution) {
    const Level& l = GetParam();
    auto r = levels::play_solution(l.room, 2500, l.base);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const long long left = frame_after_leaving(r, l.room);
    ASSERT_GT(left, 0);
    ASSERT_EQ(r.frame(left)["room"], l.next);
    EXPECT_EQ(kept(r.file("times.ini"), "best", l.room), left - 1) << r.file("times.ini");
}

INSTANTIATE_TEST_SUITE_P(Rooms, LevelTime,
                         ::testing::Values(Level{"world1_level1", "", "world1_map"},
                                           Level{"world2_level1", "", "More_Levels"},
                                           Level{"world2_level5a", "world2_level5", "end_screen"}),
                         [](const ::testing::TestParamInfo<Level>& p) { return std::string(p.param.room); });

// The script's events after frame `after` moved `by` frames later; with
// `drop_connect`, its gamepad connection left out.
std::string moved(const std::string& script, long long after, long long by, bool drop_connect) {
    std::istringstream in(script);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        long long frame = 0;
        if (line.empty() || line[0] == '#' || !(words >> frame)) continue;
        if (drop_connect && line.find("connect") != std::string::npos) continue;
        out << (frame > after ? frame + by : frame) << line.substr(line.find(' ')) << '\n';
    }
    return out.str();
}

// Every event after `at` comes `by` frames later, and Escape pauses for them.
std::string with_pause(const std::string& script, long long at, long long by) {
    return moved(script, at, by, false) + std::to_string(at) + " key escape 1\n" + std::to_string(at + 1) +
           " key escape 0\n" + std::to_string(at + by) + " key escape 1\n" + std::to_string(at + by + 1) +
           " key escape 0\n";
}

TEST(LevelTime, LeavesPausedFramesOut) {
    const std::string script = solution("world1_level1");
    auto plain = scenario::Run().start("world1_level1").input(script).frames(600).go();
    auto paused = scenario::Run().start("world1_level1").input(with_pause(script, 60, 90)).frames(600).go();
    ASSERT_EQ(paused.exit_code, 0) << paused.stderr_text;
    const long long plain_time = kept(plain.file("times.ini"), "best", "world1_level1");
    ASSERT_GT(plain_time, 0);
    EXPECT_EQ(frames_in(paused, "world1_level1"), frames_in(plain, "world1_level1") + 90) << "the pause did not hold";
    EXPECT_EQ(kept(paused.file("times.ini"), "best", "world1_level1"), plain_time);
}

long long first_restart(const scenario::Result& r) {
    for (std::size_t i = 1; i < r.frames.size(); ++i)
        if (r.frames[i]["player"]["pos"].get<double>() < r.frames[i - 1]["player"]["pos"].get<double>())
            return r.frames[i]["frame"].get<long long>();
    return 0;
}

// Holding Y restarts the level; the clock goes on with the frames before it.
TEST(LevelTime, ARestartGoesOnWithTheClock) {
    const std::string hold_y = "1 pad0 connect\n2 pad0 y 1\n";
    auto probe = scenario::Run().start("world1_level1").input(hold_y).frames(200).go();
    const long long restart = first_restart(probe);
    ASSERT_GT(restart, 0) << "holding Y never restarted the level";
    EXPECT_EQ(kept(probe.file("times.ini"), "best", "world1_level1"), -1) << "kept without leaving by a door";

    const std::string script =
        hold_y + std::to_string(restart) + " pad0 y 0\n" + moved(solution("world1_level1"), 0, restart + 5, true);
    auto r = scenario::Run().start("world1_level1").input(script).frames(800).go();
    ASSERT_EQ(first_restart(r), restart);
    const long long left = frame_after_leaving(r, "world1_level1");
    ASSERT_GT(left, 0) << "the solution after the restart never left the level";
    EXPECT_EQ(kept(r.file("times.ini"), "best", "world1_level1"), left - 1);
}

struct Keeping {
    const char* name;
    const char* before;  // times.ini at the start
    const char* args;    // extra arguments
    long long best, assisted;
    bool backup;  // a damaged file is kept as times.ini.bak
};

void PrintTo(const Keeping& k, std::ostream* os) { *os << k.name; }

// world1_level1 played by its solution in the run's folder.
scenario::Result solve_level1(scenario::Run& run) {
    return run.start("world1_level1").input(solution("world1_level1")).frames(600).go();
}

class BestTime : public ::testing::TestWithParam<Keeping> {};

constexpr long long kSolution = -2;  // stands for the solution's own frame count

TEST_P(BestTime, IsKeptOnlyWhenBeatenAndNeverByAnAssistedRun) {
    const Keeping& k = GetParam();
    scenario::Run run;
    if (*k.before) run.file("times.ini", k.before);
    if (*k.args) run.arg(k.args);
    if (std::string(k.args) == "--game-speed") run.arg("50");
    auto r = solve_level1(run);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const long long time = frame_after_leaving(r, "world1_level1") - 1;
    const std::string ini = r.file("times.ini");
    EXPECT_EQ(kept(ini, "best", "world1_level1"), k.best == kSolution ? time : k.best) << ini;
    EXPECT_EQ(kept(ini, "assisted", "world1_level1"), k.assisted == kSolution ? time : k.assisted) << ini;
    EXPECT_EQ(r.has_file("times.ini.bak"), k.backup);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BestTime,
    ::testing::Values(Keeping{"None", "", "", kSolution, -1, false},
                      Keeping{"Faster", "[best]\nworld1_level1=100\n", "", 100, -1, false},
                      Keeping{"Slower", "[best]\nworld1_level1=9999\n", "", kSolution, -1, false},
                      Keeping{"Equal", "[best]\nworld1_level1=228\n", "", 228, -1, false},
                      Keeping{"Assisted", "[best]\nworld1_level1=9999\n", "--game-speed", 9999, kSolution, false},
                      Keeping{"OtherLevelsKept", "[best]\nworld2_level1=77\n", "", kSolution, -1, false},
                      Keeping{"NotANumber", "[best]\nworld1_level1=nan\n", "", kSolution, -1, false},
                      Keeping{"Negative", "[best]\nworld1_level1=-5\n", "", kSolution, -1, false},
                      Keeping{"Fraction", "[best]\nworld1_level1=12.5\n", "", kSolution, -1, false},
                      Keeping{"Junk", "[best\n=\x01\x02\n[best]\nworld1_level1=x\n", "", kSolution, -1, true}),
    [](const ::testing::TestParamInfo<Keeping>& p) { return std::string(p.param.name); });

// The assist chosen on the options screen is kept in the settings: a run at
// that speed is marked, never best.
TEST(BestTime, ARunAtTheOptionsAssistSpeedIsMarked) {
    scenario::Run run;
    auto r = solve_level1(run.file("settings.ini", "[accessibility]\ngame_speed=75\n"));
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const long long time = frame_after_leaving(r, "world1_level1") - 1;
    EXPECT_EQ(kept(r.file("times.ini"), "assisted", "world1_level1"), time) << r.file("times.ini");
    EXPECT_EQ(kept(r.file("times.ini"), "best", "world1_level1"), -1) << r.file("times.ini");
}

TEST(BestTime, AnotherLevelsTimeSurvivesASave) {
    scenario::Run run;
    auto r = solve_level1(run.file("times.ini", "[best]\nworld2_level1=77\nrun=5000\n"));
    EXPECT_EQ(kept(r.file("times.ini"), "best", "world2_level1"), 77);
    EXPECT_EQ(kept(r.file("times.ini"), "best", "run"), 5000);
}

// The run: from the splash to the end screen, here through a main screen
// whose gate stands where the hero lands.
TEST(RunTime, CountsFromTheSplashToTheEndScreen) {
    scenario::Map menu;
    menu.add("player", 400, 1700).add("gate", 400, 1700).add("ground_wall_solid", 0, 1800, {{"image_xscale", 16}});
    auto r =
        scenario::Run().room("Main_Screen", menu).input("1 pad0 connect\n5 pad0 a 1\n6 pad0 a 0\n").frames(400).go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    long long splash = 0, end = 0;
    for (const auto& f : r.frames) {
        if (!splash && f["room"] == "Initialize_Variables") splash = f["frame"].get<long long>();
        if (!end && f["room"] == "end_screen") end = f["frame"].get<long long>();
    }
    ASSERT_GT(splash, 0);
    ASSERT_GT(end, splash) << "the gate never led to the end screen";
    EXPECT_EQ(kept(r.file("times.ini"), "best", "run"), end - splash) << r.file("times.ini");
}

TEST(RunTime, AGameStartedInALevelHasNoRunTime) {
    auto r = scenario::Run().start("world2_level5a").input(solution("world2_level5a")).frames(2500).go();
    EXPECT_EQ(kept(r.file("times.ini"), "best", "run"), -1) << r.file("times.ini");
}

}  // namespace
