// The menu rooms and the first levels of world 1 can be played through: each
// committed solution replay, run from a clean working directory, leaves its
// room by the way out the room was designed around.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/levels.h"
#include "support/scenario.h"

namespace {

using levels::frame_after_leaving;
using levels::play_solution;

// Rooms left through the world map: the door's colour picks the route.
struct MapExit {
    const char* room;
    const char* next;  // the level the map leads to, also written as unlocked
    double path;
    double reversed;
    bool records;  // exit doors write the run; the tutorial door does not
};

std::string room_of(const ::testing::TestParamInfo<MapExit>& p) { return p.param.room; }

class LeavesByTheMap : public ::testing::TestWithParam<MapExit> {};

TEST_P(LeavesByTheMap, TheSolutionTakesTheIntendedRoute) {
    const MapExit& e = GetParam();
    auto r = play_solution(e.room, 2000);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const long long left = frame_after_leaving(r, e.room);
    ASSERT_GT(left, 0) << e.room << " was never left";
    // How long the level takes at best play, in the test report.
    RecordProperty("solution_frames", std::to_string(left - 1));
    std::cout << e.room << ": solution leaves on frame " << left - 1 << "\n";
    EXPECT_EQ(r.frame(left)["room"], "world1_map");
    // The route as the exit frame left it, before the map's walker reads it.
    const auto& route = r.frame(left - 1)["globals"];
    EXPECT_EQ(route["path"], e.path);
    EXPECT_EQ(route["pathreversed"], e.reversed);
    EXPECT_EQ(route["next"], e.next);
    EXPECT_NE(r.file("LevelsUnlocked.ini").find(std::string(e.next) + "=1"), std::string::npos)
        << r.file("LevelsUnlocked.ini");
    EXPECT_EQ(r.has_file(std::string(e.room) + ".ini"), e.records);
}

INSTANTIATE_TEST_SUITE_P(MenusAndWorldOneStart, LeavesByTheMap,
                         ::testing::Values(MapExit{"Main_Screen", "world1_level1", 1, 0, false},
                                           MapExit{"world1_level1", "world1_level2", 0, 0, true},
                                           MapExit{"world1_level2", "world1_level5", 4, 0, true},
                                           MapExit{"world1_level3", "world1_level2", 2, 1, true},
                                           MapExit{"world1_level4", "world1_level2", 3, 1, true}),
                         room_of);

// Rooms left through a door that goes straight to another room.
struct DirectExit {
    const char* room;
    const char* dest;
};

class LeavesByADirectDoor : public ::testing::TestWithParam<DirectExit> {};

TEST_P(LeavesByADirectDoor, TheSolutionArrivesInTheDoorsRoom) {
    const DirectExit& e = GetParam();
    auto r = play_solution(e.room, 2000);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const long long left = frame_after_leaving(r, e.room);
    ASSERT_GT(left, 0) << e.room << " was never left";
    EXPECT_EQ(r.frame(left)["room"], e.dest);
    EXPECT_TRUE(r.has_file(std::string(e.room) + ".ini")) << "the run was not recorded";
}

std::string direct_room_of(const ::testing::TestParamInfo<DirectExit>& p) { return p.param.room; }

INSTANTIATE_TEST_SUITE_P(MenusAndWorldOneStart, LeavesByADirectDoor,
                         ::testing::Values(DirectExit{"More_Levels", "world2_level1"},
                                           DirectExit{"About_Game", "Main_Screen"}),
                         direct_room_of);

TEST(MainScreenRoom, EveryLabelledDoorIsAWalkAwayAndLeadsWhereItsSignSays) {
    struct Case {
        const char* label;
        int walk;
        const char* room_after;  // empty: the game ends
    };
    for (const Case& c :
         {Case{"More Levels.", 45, "More_Levels"}, Case{"About the game.", 63, "About_Game"}, Case{"Exit.", 84, ""}}) {
        auto r = scenario::Run()
                     .start("Main_Screen")
                     .input("1 pad0 connect\n" + levels::walk_right_then_b(c.walk))
                     .frames(200)
                     .go();
        ASSERT_EQ(r.exit_code, 0) << c.label << ": " << r.stderr_text;
        const long long left = frame_after_leaving(r, "Main_Screen");
        if (*c.room_after) {
            ASSERT_GT(left, 0) << c.label;
            EXPECT_EQ(r.frame(left)["room"], c.room_after) << c.label;
        } else {
            EXPECT_EQ(left, 0) << c.label;
            EXPECT_LT(r.frames.size(), 200u) << c.label << ": the game did not end";
        }
        EXPECT_TRUE(r.has_file("Main_Screen.ini")) << c.label << ": the run was not recorded";
    }
}

TEST(EndScreenRoom, AKeyPressClosesTheGameAMomentLater) {
    // An empty address keeps the test from starting a real browser.
    setenv("SECONDSELF_COMMUNITY_URL", "", 1);
    auto r = play_solution("end_screen", 400);
    unsetenv("SECONDSELF_COMMUNITY_URL");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.last()["room"], "end_screen");
    EXPECT_LT(r.frames.size(), 400u) << "the game did not end";
}

// How far right the hero gets in the world-2 hall by walking right.
double farthest_walk_in_the_hall(const std::string& stars_file) {
    scenario::Run run;
    run.start("More_Levels").input("1 pad0 connect\n2 pad0 dpright 1\n").frames(300);
    if (!stars_file.empty()) run.file("Stars.ini", stars_file);
    auto r = run.go();
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    double farthest = 0;
    for (const auto& f : r.frames)
        if (f["player"].is_object()) farthest = std::max(farthest, f["player"]["x"].get<double>());
    return farthest;
}

TEST(MoreLevelsHall, TheStarGatesHoldUntilAllSevenCountedStarsAreTaken) {
    const std::string six =
        "[stars]\nworld1_level7a=1\nworld1_level9=1\nworld2_level1=1\nworld2_level2=1\n"
        "world2_level3a=1\nworld2_level4=1\n";
    const double first_gate = 9400, last_sign = 12600 + 850;
    EXPECT_LT(farthest_walk_in_the_hall(""), first_gate);
    EXPECT_LT(farthest_walk_in_the_hall(six), first_gate);
    EXPECT_GT(farthest_walk_in_the_hall(six + "world2_level5a=1\n"), last_sign);
}

TEST(AboutGameRoom, TheLeverOnTheLedgeResetsTheProgress) {
    const std::string to_the_lever =
        "1 pad0 connect\n2 pad0 dpright 1\n52 pad0 a 1\n53 pad0 a 0\n76 pad0 dpright 0\n"
        "76 pad0 dpleft 1\n84 pad0 dpleft 0\n86 pad0 b 1\n87 pad0 b 0\n";
    auto r = scenario::Run()
                 .start("About_Game")
                 .input(to_the_lever)
                 .file("LevelsUnlocked.ini", "[unlocked]\nworld1_level2=1\nworld1_level3=1\nworld1_level9=1\n")
                 .file("Stars.ini", "[stars]\nworld2_level1=1\n")
                 .frames(110)
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const std::string unlocked = r.file("LevelsUnlocked.ini");
    EXPECT_EQ(unlocked.find("world1_level2"), std::string::npos) << unlocked;
    EXPECT_EQ(unlocked.find("world1_level9"), std::string::npos) << unlocked;
    EXPECT_NE(unlocked.find("world1_level3=1"), std::string::npos) << unlocked;
    EXPECT_EQ(r.file("Stars.ini").find("world2_level1"), std::string::npos);
}

// No door leads to these rooms; they still have to load with the hero on its feet.
TEST(RoomsNoDoorReaches, EachLoadsWithTheHeroStandingOnGround) {
    for (const char* room : {"world1_secret1", "level_bonus", "level_bonusa"}) {
        auto r = scenario::Run().start(room).input("1 pad0 connect\n").frames(30).go();
        ASSERT_EQ(r.exit_code, 0) << room << ": " << r.stderr_text;
        const auto& hero = r.frame(30)["player"];
        ASSERT_TRUE(hero.is_object()) << room;
        EXPECT_EQ(r.frame(30)["room"], room);
        EXPECT_EQ(hero["grounded"], 1) << room;
        EXPECT_EQ(hero["y"], r.frame(1)["player"]["y"]) << room << ": the hero did not come to rest";
    }
}

// Besides green (its solution), world1_level2 offers its other three routes: the
// open red door home, the yellow door just past its own key on the hill, the blue
// door with the blue key from the high ledge over the start.
// world1_level3's way home: a running jump from the end of the high shelf (it
// passes under the rock) ends on the spike bed; the same jump from the rock high
// above the shelf clears it, even taken a little before the rock's end.
TEST(WorldOneLevelThree, OnlyAJumpFromTheRockClearsTheSpikeBed) {
    const std::string along_the_shelf =
        "1 pad0 connect\n2 pad0 dpright 1\n47 pad0 a 1\n48 pad0 a 0\n61 pad0 dpright 0\n61 pad0 dpup 1\n"
        "73 pad0 dpup 0\n73 pad0 dpleft 1\n";
    const std::string up_on_the_rock = along_the_shelf + "84 pad0 dpleft 0\n84 pad0 dpup 1\n102 pad0 dpup 0\n102 pad0 dpleft 1\n";
    struct Jump {
        const char* from;
        std::string script;
        bool clears;
    };
    auto jump_at = [](const std::string& before, int frame) {
        return before + std::to_string(frame) + " pad0 a 1\n" + std::to_string(frame + 1) + " pad0 a 0\n";
    };
    const std::vector<Jump> jumps = {
        {"the shelf's end", jump_at(along_the_shelf, 92), false},
        {"just before the shelf's end", jump_at(along_the_shelf, 90), false},
        {"the rock's end", jump_at(up_on_the_rock, 111), true},
        {"a step before the rock's end", jump_at(up_on_the_rock, 108), true},
    };
    for (const Jump& j : jumps) {
        auto r = levels::play("world1_level3", j.script + "161 pad0 dpleft 0\n162 pad0 b 1\n163 pad0 b 0\n", 220);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        bool died = false;
        for (const auto& f : r.frames)
            if (f["room"] == "world1_level3" && f["player"].is_object() && f["player"]["lifestate"] == 0) died = true;
        EXPECT_EQ(died, !j.clears) << "jumping from " << j.from;
        EXPECT_EQ(frame_after_leaving(r, "world1_level3") > 0, j.clears) << "jumping from " << j.from;
    }
}

TEST(WorldOneLevelTwo, EveryOtherDoorColourItCanMakeTakesItsRoute) {
    const std::string up_the_hill =
        "1 pad0 connect\n2 pad0 dpright 1\n101 pad0 a 1\n102 pad0 a 0\n168 pad0 dpright 0\n168 pad0 dpup 1\n"
        "182 pad0 dpup 0\n182 pad0 dpright 1\n";
    const std::vector<levels::WayOut> ways = {
        {"red", "1 pad0 connect\n2 pad0 dpleft 1\n10 pad0 dpleft 0\n12 pad0 b 1\n13 pad0 b 0\n", 0, 1, "world1_level1"},
        // The yellow key is picked up on the way to its door.
        {"yellow", up_the_hill + "199 pad0 dpright 0\n203 pad0 b 1\n204 pad0 b 0\n", 3, 0, "world1_level4"},
        // Up the ledge ladder, the blue key, down and on to the blue door.
        {"blue",
         "1 pad0 connect\n2 pad0 dpright 1\n27 pad0 dpright 0\n27 pad0 dpup 1\n52 pad0 dpup 0\n52 pad0 dpright 1\n"
         "72 pad0 dpright 0\n86 pad0 dpright 1\n97 pad0 dpright 0\n100 pad0 b 1\n101 pad0 b 0\n",
         2, 0, "world1_level3"},
    };
    levels::expect_routes("world1_level2", ways, 400);
}

// world1_level4's ridge is reached only by the extending ladder: the same
// run without the lever's throw finds the ladder too short and never leaves.
TEST(WorldOneLevelFour, TheRidgeNeedsTheLeverThatRaisesTheLadder) {
    const std::string solved = levels::solution("world1_level4");
    std::string without_lever;  // B at the lever dropped, B at the door kept
    std::istringstream in(solved);
    for (std::string line; std::getline(in, line);) {
        const bool at_the_lever = line.find(" pad0 b ") != std::string::npos && std::atol(line.c_str()) < 100;
        if (!at_the_lever) without_lever += line + "\n";
    }
    ASSERT_EQ(
        std::count(solved.begin(), solved.end(), '\n') - std::count(without_lever.begin(), without_lever.end(), '\n'),
        2);
    for (const bool thrown : {true, false}) {
        const std::string& script = thrown ? solved : without_lever;
        auto r = scenario::Run().start("world1_level4").input(script).frames(650).trace_kinds("ladder2").go();
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        double highest = 1e9;
        for (const auto& f : r.frames)
            if (f["room"] == "world1_level4") highest = std::min(highest, f["player"]["y"].get<double>());
        EXPECT_EQ(frame_after_leaving(r, "world1_level4") > 0, thrown) << "lever thrown: " << thrown;
        EXPECT_EQ(highest <= 1536, thrown) << "the ridge's top is at 1536; highest " << highest;
        EXPECT_EQ(r.frame(100)["instances"]["ladder2"][0]["powered"], thrown ? 1 : 0);
    }
}

// world1_level4's way back: the door home stands on the cliff over the start,
// and the only way up there is off the ridge, over the ledge between them.
// Runs that try from below, from the snowfield at the cliff's foot or from the
// snow drift (the lever thrown, the ladder left alone), never stand on anything
// higher than the drift.
TEST(WorldOneLevelFour, TheDoorHomeIsReachedOnlyByTheWayBackFromTheRidge) {
    struct Probe {
        const char* name;
        const char* script;
    };
    const Probe probes[] = {
        {"jumping at the cliff from the snowfield",
         "1 pad0 connect\n2 pad0 dpleft 1\n5 pad0 a 1\n6 pad0 a 0\n20 pad0 a 1\n21 pad0 a 0\n29 pad0 a 1\n"
         "30 pad0 a 0\n120 pad0 dpleft 0\n"},
        {"jumping for the ledge from the snow drift",
         "1 pad0 connect\n2 pad0 dpright 1\n22 pad0 a 1\n23 pad0 a 0\n31 pad0 dpright 0\n40 pad0 b 1\n41 pad0 b 0\n"
         "41 pad0 dpleft 1\n42 pad0 a 1\n43 pad0 a 0\n60 pad0 a 1\n61 pad0 a 0\n65 pad0 a 1\n66 pad0 a 0\n"
         "160 pad0 dpleft 0\n"},
    };
    constexpr double kDriftTop = 2304;
    for (const Probe& p : probes) {
        auto r = scenario::Run().start("world1_level4").input(p.script).frames(160).go();
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        double highest_stand = 1e9;
        for (const auto& f : r.frames)
            if (f["player"]["grounded"] == 1) highest_stand = std::min(highest_stand, f["player"]["y"].get<double>());
        EXPECT_GE(highest_stand, kDriftTop) << p.name << ": stood at y " << highest_stand;
    }
}

}  // namespace
