// World 1 from its fifth level to its end: each committed solution replay,
// run from a clean working directory, leaves its room by the door the room
// was designed around. An "a" level is replayed after its base level's
// solution, whose recording its past self then follows; it must need that
// past self, and must still be solvable after another sensible base run.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/levels.h"
#include "support/scenario.h"

namespace {

using levels::frame_after_leaving;
using levels::solution;

constexpr long long kFrames = 2000;

struct LevelExit {
    const char* room;
    const char* base;    // the level whose run the past self replays, "" for none
    const char* next;    // the room the exit leads to
    const char* routed;  // the level the world map then starts, "" for a direct door
    double path;         // that route's map path
    double reversed;
    const char* star;  // the counted star taken on the way, "" for none
};

void PrintTo(const LevelExit& e, std::ostream* os) { *os << e.room; }

class World1Solution : public ::testing::TestWithParam<LevelExit> {};

TEST_P(World1Solution, LeavesByTheIntendedDoor) {
    const LevelExit& e = GetParam();
    const std::string base = e.base;
    auto r = levels::play_solution(e.room, kFrames, base);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const long long left = frame_after_leaving(r, e.room);
    ASSERT_GT(left, 0) << e.room << " was never left";
    // How long the level takes at best play, in the test report.
    RecordProperty("solution_frames", std::to_string(left - 1));
    std::cout << e.room << ": solution leaves on frame " << left - 1 << "\n";
    EXPECT_EQ(r.frame(left)["room"], e.next);
    EXPECT_TRUE(r.has_file(std::string(e.room) + ".ini")) << "the exit did not record the run";
    if (!base.empty()) {
        EXPECT_FALSE(r.frame(2)["clone1"].is_null()) << "no past self in " << e.room;
    }
    if (*e.routed) {
        // The route as the exit frame left it, before the map's walker reads it.
        const auto& route = r.frame(left - 1)["globals"];
        EXPECT_EQ(route["next"], e.routed);
        EXPECT_EQ(route["path"], e.path);
        EXPECT_EQ(route["pathreversed"], e.reversed);
        EXPECT_NE(r.file("LevelsUnlocked.ini").find(std::string(e.routed) + "=1"), std::string::npos)
            << r.file("LevelsUnlocked.ini");
    }
    if (*e.star) {
        EXPECT_NE(r.file("Stars.ini").find(std::string(e.star) + "=1"), std::string::npos) << r.file("Stars.ini");
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, World1Solution,
                         ::testing::Values(LevelExit{"world1_level5", "", "world1_map", "world1_level6", 5, 0, ""},
                                           LevelExit{"world1_level5a", "world1_level5", "world1_map", "world1_level7",
                                                     7, 0, ""},
                                           LevelExit{"world1_level6", "", "world1_map", "world1_level5a", 6, 0, ""},
                                           LevelExit{"world1_level7", "", "world1_map", "world1_level8", 8, 0, ""},
                                           LevelExit{"world1_level7a", "world1_level7", "world1_map", "world1_level9",
                                                     10, 0, "world1_level7a"},
                                           LevelExit{"world1_level8", "", "world1_map", "world1_level7a", 9, 0, ""},
                                           LevelExit{"world1_level9", "", "Main_Screen", "", 0, 0, "world1_level9"}),
                         [](const ::testing::TestParamInfo<LevelExit>& p) { return std::string(p.param.room); });

// The map's next level, as the exit frame left it.
std::string routed_next(const scenario::Result& r, const std::string& room) {
    const long long left = frame_after_leaving(r, room);
    if (left == 0) return "";
    return r.frame(left - 1)["globals"]["next"].get<std::string>();
}

// An "a" level's solution played after a base run that went another way, or
// after no base run at all.
struct PastSelfCase {
    const char* name;
    const char* room;
    const char* base;
    const char* base_script;  // "" for no base run at all
    const char* hero_script;  // "" for the committed solution
    const char* next;         // where the hero gets to; "" when it must stay in the room
};

// world1_level5 left through the purple door instead of the blue one: the past
// self ends its run on the pit's plate all the same.
const char* const kLevel5ByPurple =
    "1 pad0 connect\n2 key d 1\n80 key space 1\n81 key space 0\n115 key left shift 1\n116 key left shift 0\n"
    "170 key d 0\n170 key w 1\n192 key w 0\n192 key a 1\n295 key a 0\n300 key return 1\n301 key return 0\n";

// world1_level7 after two idle jumps at the start, left through the red door
// instead of the blue one: the past self throws lever 4 two seconds later.
const char* const kLevel7ByRed =
    "1 pad0 connect\n2 key space 1\n3 key space 0\n30 key space 1\n31 key space 0\n62 key d 1\n"
    "63 key space 1\n64 key space 0\n73 key d 0\n84 key return 1\n85 key return 0\n88 key d 1\n"
    "115 key d 0\n116 key w 1\n131 key w 0\n131 key d 1\n153 key d 0\n153 key w 1\n"
    "164 key w 0\n164 key d 1\n172 key space 1\n173 key space 0\n181 key d 0\n190 key return 1\n"
    "191 key return 0\n192 key a 1\n238 key a 0\n240 key return 1\n241 key return 0\n242 key d 1\n"
    "306 key d 0\n307 key return 1\n308 key return 0\n309 key d 1\n348 key d 0\n348 key w 1\n"
    "369 key w 0\n369 key d 1\n377 key space 1\n378 key space 0\n385 key d 0\n394 key a 1\n"
    "394 key space 1\n395 key space 0\n405 key a 0\n415 key d 1\n415 key space 1\n416 key space 0\n"
    "440 key d 0\n444 key return 1\n445 key return 0\n";

// world1_level7a's solution, waiting for that later throw before the orange door.
const char* const kLevel7aAfterRed =
    "1 pad0 connect\n2 key a 1\n5 key a 0\n5 key w 1\n26 key w 0\n26 key d 1\n34 key space 1\n"
    "35 key space 0\n42 key d 0\n51 key a 1\n51 key space 1\n52 key space 0\n62 key a 0\n72 key d 1\n"
    "72 key space 1\n73 key space 0\n101 key space 1\n102 key space 0\n121 key d 0\n"
    "121 key return 1\n122 key return 0\n129 key a 1\n129 key space 1\n130 key space 0\n"
    "337 key space 1\n338 key space 0\n345 key a 0\n356 key a 1\n356 key space 1\n357 key space 0\n"
    "371 key a 0\n385 key w 1\n406 key w 0\n406 key a 1\n413 key a 0\n414 key return 1\n"
    "415 key return 0\n";

// The same, waiting on the far walkway five seconds longer: once down, the
// bridge stays down.
const char* const kLevel7aWaitingLong =
    "1 pad0 connect\n2 key a 1\n5 key a 0\n5 key w 1\n26 key w 0\n26 key d 1\n34 key space 1\n"
    "35 key space 0\n42 key d 0\n51 key a 1\n51 key space 1\n52 key space 0\n62 key a 0\n72 key d 1\n"
    "72 key space 1\n73 key space 0\n101 key space 1\n102 key space 0\n121 key d 0\n"
    "121 key return 1\n122 key return 0\n129 key a 1\n129 key space 1\n130 key space 0\n"
    "487 key space 1\n488 key space 0\n495 key a 0\n506 key a 1\n506 key space 1\n507 key space 0\n"
    "521 key a 0\n535 key w 1\n556 key w 0\n556 key a 1\n563 key a 0\n564 key return 1\n"
    "565 key return 0\n";

// Besides blue (its solution), world1_level5 offers its other routes with no past
// self: purple on the same plate; green with the red key from the cliff, down the
// ladder to the green door on the bone landing; red the hard way, running off the
// plate and through the gate before it has closed.
TEST(WorldOneLevelFive, EveryOtherDoorItOffersTakesItsRoute) {
    const std::string up_the_ladder =
        "1 pad0 connect\n2 key d 1\n80 key space 1\n81 key space 0\n115 key left shift 1\n116 key left shift 0\n"
        "170 key d 0\n170 key w 1\n192 key w 0\n";
    const std::string with_the_key = up_the_ladder + "192 key d 1\n202 key d 0\n202 key a 1\n";
    const std::vector<levels::WayOut> ways = {
        {"purple", kLevel5ByPurple, 5, 1, "world1_level6"},
        {"green",
         with_the_key + "211 key a 0\n211 key s 1\n233 key s 0\n233 key a 1\n291 key a 0\n294 key return 1\n"
                        "295 key return 0\n",
         4, 1, "world1_level2"},
        {"red",
         with_the_key + "321 key a 0\n345 key a 1\n358 key space 1\n359 key space 0\n400 key a 0\n"
                        "403 key return 1\n404 key return 0\n",
         7, 0, "world1_level7"},
    };
    levels::expect_routes("world1_level5", ways, 460);
}

// Besides purple (its solution, to 5a), world1_level6 offers the blue door back
// to level 5, a few steps behind the hero where the tower begins.
TEST(WorldOneLevelSix, TheBlueDoorBesideTheStartLeadsBackToLevelFive) {
    levels::expect_routes("world1_level6",
                          {{"blue", "1 pad0 connect\n2 key d 1\n6 key d 0\n7 key return 1\n8 key return 0\n", 5, 0,
                            "world1_level5"}},
                          60);
}

// The floor of the living is where the bone must be spent: a ghost that jumps
// left off the near end of the bridge of the dead passes the foot of the ladder
// to the top floor, which hangs too high for it to catch, however it times the grab.
TEST(WorldOneLevelSix, AGhostCannotSkipTheBoneByTheTopFloorsLadder) {
    std::string up_to_the_bridge;
    std::istringstream lines(levels::solution("world1_level6"));
    for (std::string line; std::getline(lines, line);) {
        long long frame = 0;
        if (std::istringstream(line) >> frame && frame < 216) up_to_the_bridge += line + "\n";
    }
    constexpr double kFloorOfTheLiving = 1024;
    for (int grab = 230; grab <= 240; ++grab) {
        const std::string script = up_to_the_bridge +
                                   "216 key w 0\n216 key d 1\n218 key d 0\n218 key a 1\n218 key space 1\n"
                                   "219 key space 0\n" +
                                   std::to_string(grab) + " key a 0\n" + std::to_string(grab) + " key w 1\n";
        auto r = levels::play("world1_level6", script, 300);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        double highest_ghost = kFloorOfTheLiving;
        for (const auto& f : r.frames)
            if (f["room"] == "world1_level6" && f["player"].is_object() && f["player"]["lifestate"] == 0)
                highest_ghost = std::min(highest_ghost, f["player"]["y"].get<double>());
        EXPECT_GE(highest_ghost, kFloorOfTheLiving) << "a ghost grabbing on frame " << grab << " climbed to y "
                                                    << highest_ghost;
    }
}

// world1_level7 alone keeps the orange door out of reach: the walkways are bridged
// by gate 4 closed, and its lever stands far enough from it that throwing it back
// and running for the sinking gate arrives after the gate has shut the corridor.
TEST(WorldOneLevelSeven, GateFourShutsBeforeARunFromItsLeverGetsUnder) {
    // The solution's way to lever 4 and its throw; once the gate is up, the
    // lever thrown back and a run for the gate.
    const std::string run_for_the_gate =
        "1 pad0 connect\n2 key d 1\n3 key space 1\n4 key space 0\n13 key d 0\n24 key return 1\n"
        "25 key return 0\n28 key d 1\n55 key d 0\n56 key w 1\n71 key w 0\n71 key d 1\n"
        "93 key d 0\n93 key w 1\n104 key w 0\n104 key d 1\n112 key space 1\n113 key space 0\n"
        "121 key d 0\n130 key return 1\n131 key return 0\n132 key a 1\n178 key a 0\n180 key return 1\n"
        "181 key return 0\n182 key d 1\n246 key d 0\n247 key return 1\n248 key return 0\n270 key return 1\n"
        "271 key return 0\n271 key d 1\n320 key d 0\n";
    auto r = scenario::Run().start("world1_level7").input(run_for_the_gate).frames(320).trace_kinds("barrier").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    ASSERT_EQ(r.frame(320)["room"], "world1_level7");
    auto gate_four_bottom = [&](long long frame) {
        for (const auto& b : r.frame(frame)["instances"]["barrier"])
            if (b["identifier"] == 4) return b["y"].get<double>();
        return -1.0;
    };
    EXPECT_LT(gate_four_bottom(275), 2300) << "lever 4 never lifted its gate";
    EXPECT_EQ(gate_four_bottom(320), 3072) << "gate 4 is not closed again";
    EXPECT_LT(r.frame(320)["player"]["x"].get<double>(), 6912) << "the hero got under gate 4 as it closed";
}

// world1_level7a: lever 4 has thrown itself as the level begins, so gate 4 is
// up, and the corridor with lever 4 is closed to the hero on the far side: the
// raised gate stands over the walkways' gap and a rock under the far walkway
// seals the floor. So the hero is never on the corridor's side when the past
// self's throw lowers the gate into the bridge, and can't be shut off the way on.
struct FarSideProbe {
    const char* name;
    const char* script;  // the hero's moves, from the foot of the tower, before the past self reaches lever 4
};

void PrintTo(const FarSideProbe& c, std::ostream* os) { *os << c.name; }

class WorldOneLevelSevenA : public ::testing::TestWithParam<FarSideProbe> {};

TEST_P(WorldOneLevelSevenA, TheHeroCannotReachTheCorridorOfLeverFour) {
    // The past self of the committed run lowers the gate from frame 250 on.
    constexpr long long kBeforeTheBridge = 240;
    auto r = levels::play("world1_level7a", GetParam().script, kFrames, "world1_level7", solution("world1_level7"));
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    ASSERT_GT(r.frames.size(), kBeforeTheBridge);
    constexpr double kGateFourRightEdge = 7040;
    double nearest = 1e9;
    for (long long f = 1; f <= kBeforeTheBridge; ++f) nearest = std::min(nearest, r.frame(f)["player"]["x"].get<double>());
    EXPECT_GT(nearest, kGateFourRightEdge) << "the hero got past gate 4, to lever 4's side";
    EXPECT_LT(nearest, kGateFourRightEdge + 600) << "the hero never went for the corridor";
}

INSTANTIATE_TEST_SUITE_P(
    Probes, WorldOneLevelSevenA,
    ::testing::Values(FarSideProbe{"up_the_ladder_and_along_the_far_walkway_against_gate_four",
                                   "1 pad0 connect\n2 key a 1\n5 key a 0\n5 key w 1\n18 key w 0\n18 key a 1\n"
                                   "22 key space 1\n23 key space 0\n40 key space 1\n41 key space 0\n240 key a 0\n"},
                      FarSideProbe{"along_the_floor_under_the_far_walkway",
                                   "1 pad0 connect\n2 key a 1\n30 key space 1\n31 key space 0\n60 key space 1\n"
                                   "61 key space 0\n240 key a 0\n"}),
    [](const ::testing::TestParamInfo<FarSideProbe>& p) { return std::string(p.param.name); });

void PrintTo(const PastSelfCase& c, std::ostream* os) { *os << c.name; }

class PastSelfHelp : public ::testing::TestWithParam<PastSelfCase> {};

TEST_P(PastSelfHelp, DecidesWhetherTheSolutionGetsThrough) {
    const PastSelfCase& c = GetParam();
    const std::string script = *c.hero_script ? c.hero_script : solution(c.room);
    auto r = levels::play(c.room, script, kFrames, *c.base_script ? c.base : "", c.base_script);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(routed_next(r, c.room), c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, PastSelfHelp,
    ::testing::Values(PastSelfCase{"level5a_after_the_purple_door", "world1_level5a", "world1_level5", kLevel5ByPurple,
                                   "", "world1_level7"},
                      PastSelfCase{"level5a_without_a_past_run", "world1_level5a", "world1_level5", "", "", ""},
                      PastSelfCase{"level7a_after_the_red_door", "world1_level7a", "world1_level7", kLevel7ByRed,
                                   kLevel7aAfterRed, "world1_level9"},
                      PastSelfCase{"level7a_waiting_long_after_the_red_door", "world1_level7a", "world1_level7",
                                   kLevel7ByRed, kLevel7aWaitingLong, "world1_level9"},
                      PastSelfCase{"level7a_without_a_past_run", "world1_level7a", "world1_level7", "", "", ""}),
    [](const ::testing::TestParamInfo<PastSelfCase>& p) { return std::string(p.param.name); });

}  // namespace
