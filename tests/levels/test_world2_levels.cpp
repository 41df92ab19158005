// The levels of world 2 can be played through: each committed solution
// replay, run from a clean working directory, leaves its room by the way out
// the room was designed around. An "a" level is replayed after its base
// level's solution, whose recording its past self then follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>

#include "support/levels.h"
#include "support/scenario.h"

namespace {

using levels::frame_after_leaving;
using levels::solution;

constexpr long long kFrames = 2500;

struct LevelExit {
    const char* room;
    const char* base;  // the level whose run the past self replays, "" for none
    const char* next;  // the room the way out leads to
    double exit_x;     // where the way out stands: rooms with two doors to one room
    bool records;      // doors write the run; the gate to the end screen does not
    const char* star;  // the counted star taken on the way, "" for none
};

constexpr double kDoorReach = 150;

class World2Solution : public ::testing::TestWithParam<LevelExit> {};

TEST_P(World2Solution, LeavesByTheIntendedWayOut) {
    const LevelExit& e = GetParam();
    const std::string base = e.base;
    auto r = levels::play_solution(e.room, kFrames, base);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const long long left = frame_after_leaving(r, e.room);
    ASSERT_GT(left, 0) << e.room << " was never left";
    // The length of the level at best play, for the report (and the README's level table).
    RecordProperty("solution_frames", static_cast<int>(left - 1));
    std::printf("%s: solution leaves after %lld frames (%.1f s)\n", e.room, left - 1, (left - 1) / 30.0);
    EXPECT_EQ(r.frame(left)["room"], e.next);
    EXPECT_NEAR(r.frame(left - 1)["player"]["x"].get<double>(), e.exit_x, kDoorReach);
    EXPECT_EQ(r.has_file(std::string(e.room) + ".ini"), e.records);
    if (!base.empty()) {
        EXPECT_FALSE(r.frame(2)["clone1"].is_null()) << "no past self in " << e.room;
    }
    if (*e.star) {
        EXPECT_NE(r.file("Stars.ini").find(std::string(e.star) + "=1"), std::string::npos) << r.file("Stars.ini");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, World2Solution,
    ::testing::Values(LevelExit{"world2_level1", "", "More_Levels", 11460, true, "world2_level1"},
                      LevelExit{"world2_level2", "", "More_Levels", 600, true, "world2_level2"},
                      LevelExit{"world2_level3", "", "world2_level3a", 17484, true, ""},
                      LevelExit{"world2_level3a", "world2_level3", "More_Levels", 750, true, "world2_level3a"},
                      LevelExit{"world2_level4", "", "More_Levels", 2816, true, "world2_level4"},
                      LevelExit{"world2_level5", "", "world2_level5a", 13336, true, ""},
                      LevelExit{"world2_level5a", "world2_level5", "end_screen", 13952, false, "world2_level5a"}),
    [](const ::testing::TestParamInfo<LevelExit>& p) { return std::string(p.param.room); });

// An "a" level's solution played after a base run that went another way, or
// after no base run at all.
struct PastSelfCase {
    const char* name;
    const char* room;
    const char* base;
    const char* base_script;  // "" for no base run at all
    bool gets_out;            // whether the solution still leaves through its way out
    const char* script = "";  // played instead of the committed solution, "" for none
};

// world2_level3 played on the keyboard, with the rapid cannon tipped down
// instead of up and a later dash past the waking cannon: its past self still
// sits down at the cannon in time and, pinned under the gunner's shed, holds
// it for good (keyboard turns are not replayed, jumps under the shed go nowhere).
const char* const kLevel3OnTheKeyboard =
    "1 pad0 connect\n2 key d 1\n7 key space 1\n8 key space 0\n41 key d 0\n41 key return 1\n"
    "42 key return 0\n43 key right 1\n47 key right 0\n48 key return 1\n49 key return 0\n50 key d 1\n"
    "55 key d 0\n55 key return 1\n56 key return 0\n60 key d 1\n81 key space 1\n82 key space 0\n"
    "103 key space 1\n104 key space 0\n124 key space 1\n125 key space 0\n145 key space 1\n"
    "146 key space 0\n167 key space 1\n168 key space 0\n188 key space 1\n189 key space 0\n"
    "234 key space 1\n235 key space 0\n239 key space 1\n240 key space 0\n244 key d 0\n289 key d 1\n"
    "299 key d 0\n302 key return 1\n303 key return 0\n303 key a 1\n305 key space 1\n306 key space 0\n"
    "316 key space 1\n317 key space 0\n388 key space 1\n389 key space 0\n431 key space 1\n"
    "432 key space 0\n482 key a 0\n482 key return 1\n483 key return 0\n483 key d 1\n523 key space 1\n"
    "524 key space 0\n566 key space 1\n567 key space 0\n703 key d 0\n704 key return 1\n705 key return 0\n";

// The same run, reaching the cannon half a second late: until its past self
// sits down the cannon keeps firing across the pocket in front of its muzzle.
const char* const kLevel3OnTheKeyboardLate =
    "1 pad0 connect\n17 key d 1\n22 key space 1\n23 key space 0\n56 key d 0\n56 key return 1\n"
    "57 key return 0\n58 key right 1\n62 key right 0\n63 key return 1\n64 key return 0\n65 key d 1\n"
    "70 key d 0\n70 key return 1\n71 key return 0\n75 key d 1\n96 key space 1\n97 key space 0\n"
    "118 key space 1\n119 key space 0\n139 key space 1\n140 key space 0\n160 key space 1\n"
    "161 key space 0\n182 key space 1\n183 key space 0\n203 key space 1\n204 key space 0\n"
    "249 key space 1\n250 key space 0\n254 key space 1\n255 key space 0\n259 key d 0\n289 key d 1\n"
    "299 key d 0\n302 key return 1\n303 key return 0\n303 key a 1\n305 key space 1\n306 key space 0\n"
    "316 key space 1\n317 key space 0\n388 key space 1\n389 key space 0\n431 key space 1\n"
    "432 key space 0\n482 key a 0\n482 key return 1\n483 key return 0\n483 key d 1\n523 key space 1\n"
    "524 key space 0\n566 key space 1\n567 key space 0\n703 key d 0\n704 key return 1\n705 key return 0\n";

// world2_level3a's solution, waiting on the balcony half a second longer.
const char* const kLevel3aWaitingLonger =
    "1 pad0 connect\n38 pad0 dpleft 1\n48 pad0 dpleft 0\n59 pad0 b 1\n60 pad0 b 0\n65 pad0 dpright 1\n"
    "85 pad0 a 1\n86 pad0 a 0\n107 pad0 a 1\n108 pad0 a 0\n128 pad0 a 1\n129 pad0 a 0\n149 pad0 a 1\n"
    "150 pad0 a 0\n171 pad0 a 1\n172 pad0 a 0\n192 pad0 a 1\n193 pad0 a 0\n238 pad0 a 1\n239 pad0 a 0\n"
    "243 pad0 a 1\n244 pad0 a 0\n248 pad0 dpright 0\n255 pad0 b 1\n256 pad0 b 0\n258 pad0 dpright 1\n"
    "268 pad0 dpright 0\n271 pad0 b 1\n272 pad0 b 0\n272 pad0 dpleft 1\n274 pad0 a 1\n275 pad0 a 0\n"
    "285 pad0 a 1\n286 pad0 a 0\n357 pad0 a 1\n358 pad0 a 0\n400 pad0 a 1\n401 pad0 a 0\n452 pad0 a 1\n"
    "453 pad0 a 0\n543 pad0 dpleft 0\n543 pad0 dpright 1\n548 pad0 dpright 0\n548 pad0 b 1\n"
    "549 pad0 b 0\n";

// world2_level5 played on the keyboard, 20 frames later, overshooting the door
// in time and walking back to it: its past self still ends its run on the
// well's plate.
const char* const kLevel5OnTheKeyboard =
    "1 pad0 connect\n22 key d 1\n142 key space 1\n143 key space 0\n169 key space 1\n170 key space 0\n"
    "190 key d 0\n190 key return 1\n191 key return 0\n191 key a 1\n197 key space 1\n198 key space 0\n"
    "222 key space 1\n223 key space 0\n258 key space 1\n259 key space 0\n278 key space 1\n"
    "279 key space 0\n322 key a 0\n322 key return 1\n323 key return 0\n323 key d 1\n357 key space 1\n"
    "358 key space 0\n373 key d 0\n383 key d 1\n383 key space 1\n384 key space 0\n465 key space 1\n"
    "466 key space 0\n481 key d 0\n491 key d 1\n491 key space 1\n492 key space 0\n515 key space 1\n"
    "516 key space 0\n531 key d 0\n535 key a 1\n540 key a 0\n542 key return 1\n543 key return 0\n";

// world2_level5 played through to the door home instead of the door in time:
// its past self still ends its run on the well's plate.
const char* const kLevel5ToTheDoorHome =
    "1 pad0 connect\n2 pad0 dpright 1\n122 pad0 a 1\n123 pad0 a 0\n149 pad0 a 1\n150 pad0 a 0\n"
    "170 pad0 dpright 0\n170 pad0 b 1\n171 pad0 b 0\n171 pad0 dpleft 1\n177 pad0 a 1\n178 pad0 a 0\n"
    "202 pad0 a 1\n203 pad0 a 0\n238 pad0 a 1\n239 pad0 a 0\n258 pad0 a 1\n259 pad0 a 0\n"
    "302 pad0 dpleft 0\n302 pad0 b 1\n303 pad0 b 0\n303 pad0 dpright 1\n337 pad0 a 1\n338 pad0 a 0\n"
    "353 pad0 dpright 0\n363 pad0 dpright 1\n363 pad0 a 1\n364 pad0 a 0\n445 pad0 a 1\n446 pad0 a 0\n"
    "461 pad0 dpright 0\n471 pad0 dpright 1\n471 pad0 a 1\n472 pad0 a 0\n495 pad0 a 1\n496 pad0 a 0\n"
    "509 pad0 dpright 0\n511 pad0 b 1\n512 pad0 b 0\n";

class World2PastSelf : public ::testing::TestWithParam<PastSelfCase> {};

TEST_P(World2PastSelf, DecidesWhetherTheSolutionGetsThrough) {
    const PastSelfCase& c = GetParam();
    const std::string script = *c.script ? c.script : solution(c.room);
    auto r = levels::play(c.room, script, kFrames, *c.base_script ? c.base : "", c.base_script);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(frame_after_leaving(r, c.room) != 0, c.gets_out);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, World2PastSelf,
    ::testing::Values(
        PastSelfCase{"level3a_after_a_keyboard_run", "world2_level3a", "world2_level3", kLevel3OnTheKeyboard, true},
        PastSelfCase{"level3a_too_soon_after_a_late_run", "world2_level3a", "world2_level3", kLevel3OnTheKeyboardLate,
                     false},
        PastSelfCase{"level3a_waiting_longer_after_a_late_run", "world2_level3a", "world2_level3",
                     kLevel3OnTheKeyboardLate, true, kLevel3aWaitingLonger},
        PastSelfCase{"level3a_without_a_past_run", "world2_level3a", "world2_level3", "", false},
        PastSelfCase{"level5a_after_a_run_to_the_door_home", "world2_level5a", "world2_level5", kLevel5ToTheDoorHome, true},
        PastSelfCase{"level5a_without_a_past_run", "world2_level5a", "world2_level5", "", false}),
    [](const ::testing::TestParamInfo<PastSelfCase>& p) { return std::string(p.param.name); });

// `script` with every event from frame `from` on played `by` frames later.
std::string delayed(const std::string& script, long long from, long long by) {
    std::istringstream in(script);
    std::string line, out;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        long long frame = 0;
        std::string rest;
        if (!(words >> frame)) continue;
        std::getline(words, rest);
        out += std::to_string(frame >= from ? frame + by : frame) + rest + "\n";
    }
    return out;
}

// world2_level5's committed run with jumps on the way along the corridor; the
// rest of the run comes `late` frames later, as those jumps make it.
std::string level5_with_jumps(std::initializer_list<int> jumps, int late) {
    std::string script = delayed(solution("world2_level5"), 41, late);
    for (int j : jumps) script += std::to_string(j) + " pad0 a 1\n" + std::to_string(j + 1) + " pad0 a 0\n";
    return script;
}

// world2_level5a after a level-5 run that did not simply walk the corridor, or
// came late. The past self replays that run from where the level-5 hero
// started, so it must still die on the new spikes and end on the well's plate,
// or gate 3 never opens. The hero then has to go through gate 3 in step with
// the body's hops: the solution, after its star, waits about as long as the
// run came late.
struct OtherBaseRun {
    std::string name;
    std::string base_script;
    int wait;       // frames the 5a solution waits after its star
    bool gets_out;  // whether it then leaves by the gate to the end screen
};

void PrintTo(const OtherBaseRun& c, std::ostream* os) { *os << c.name; }

class World2LevelFiveA : public ::testing::TestWithParam<OtherBaseRun> {};

TEST_P(World2LevelFiveA, ThePastSelfStillOpensGateThreeAfterAnotherBaseRun) {
    const OtherBaseRun& c = GetParam();
    constexpr long long kAfterTheStar = 7;
    const std::string script = delayed(solution("world2_level5a"), kAfterTheStar, c.wait);
    auto r = levels::play("world2_level5a", script, kFrames, "world2_level5", c.base_script);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    constexpr double kWellFloor = 3328, kWellWall = 2048;
    long long on_the_plate = 0;
    for (const auto& f : r.frames) {
        if (f["room"] != "world2_level5a") break;
        const auto& past = f["clone1"];
        if (past["lifestate"] == 0 && past["y"] == kWellFloor && past["x"].get<double>() < kWellWall) {
            on_the_plate = f["frame"].get<long long>();
            break;
        }
    }
    EXPECT_GT(on_the_plate, 0) << "the past self never lay dead at the bottom of the well";
    EXPECT_LT(on_the_plate, 120) << "the past self reached the well late";
    EXPECT_EQ(frame_after_leaving(r, "world2_level5a") != 0, c.gets_out);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, World2LevelFiveA,
    ::testing::Values(OtherBaseRun{"jumping_where_the_new_spikes_stand", level5_with_jumps({12}, 0), 0, true},
                      OtherBaseRun{"jumping_as_it_comes_out_from_under_the_low_rock", level5_with_jumps({19}, 4), 0, true},
                      OtherBaseRun{"jumping_against_the_low_rock", level5_with_jumps({3}, 23), 24, true},
                      OtherBaseRun{"hopping_all_along_the_corridor", level5_with_jumps({3, 9, 19, 40}, 23), 24, true},
                      OtherBaseRun{"on_the_keyboard", kLevel5OnTheKeyboard, 20, true},
                      OtherBaseRun{"on_the_keyboard_not_waiting", kLevel5OnTheKeyboard, 0, false}),
    [](const ::testing::TestParamInfo<OtherBaseRun>& p) { return p.param.name; });

// world2_level5's order of levers: pillar 1, once lever 1 has brought it down,
// reaches the cave floor under the first gap and plugs the way to lever 2.
struct CaveWay {
    const char* name;
    bool throws_lever_one;
    bool plugged;
};

class World2LevelFive : public ::testing::TestWithParam<CaveWay> {};

TEST_P(World2LevelFive, PillarOneDownPlugsTheCaveToLeverTwo) {
    const CaveWay& c = GetParam();
    // Down the shaft, back to lever 1 at its foot, then right down the steps and
    // into the cave, jumping at the pillar once.
    std::string script = "1 pad0 connect\n2 pad0 dpright 1\n40 pad0 dpright 0\n52 pad0 dpleft 1\n57 pad0 dpleft 0\n";
    if (c.throws_lever_one) script += "57 pad0 b 1\n58 pad0 b 0\n";
    script += "70 pad0 dpright 1\n125 pad0 a 1\n126 pad0 a 0\n200 pad0 dpright 0\n";
    auto r = levels::play("world2_level5", script, 200);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    constexpr double kPillarOne = 5504, kCaveFloor = 4096;
    double farthest = 0;
    for (const auto& f : r.frames) farthest = std::max(farthest, f["player"]["x"].get<double>());
    EXPECT_EQ(farthest < kPillarOne, c.plugged) << "farthest x " << farthest;
    EXPECT_EQ(r.frame(200)["player"]["y"].get<double>(), kCaveFloor);
}

INSTANTIATE_TEST_SUITE_P(Levers, World2LevelFive,
                         ::testing::Values(CaveWay{"lever_one_thrown_first", true, true},
                                           CaveWay{"lever_one_left_alone", false, false}),
                         [](const ::testing::TestParamInfo<CaveWay>& p) { return std::string(p.param.name); });

}  // namespace
