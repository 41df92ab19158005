// Cannons, turrets and cannonballs, played headless in fixture rooms.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "level/cannon.h"
#include "support/scenario.h"

namespace {

using nlohmann::json;

// Height of the floor's top edge. A hero standing on it has y 768, which the landing check in the
// jump test uses.
constexpr double kGround = 768;
constexpr double kPivot = kGround - 192;  // a cannon's wheels stand on the ground

scenario::Map floor_only() {
    scenario::Map m;
    // At 256 pixels a piece, the ten pieces cover x 0 to 2560, so there is floor under everything
    // these tests place.
    m.add("ground_wall_solid", 0, kGround, {{"image_xscale", 10}});
    return m;
}

const json& first_of(const scenario::Result& r, long long frame, const std::string& kind) {
    // The kind has to be among the run's traced kinds and have an instance in that frame, because
    // at(0) throws on an empty list. With several instances this reads the first one listed, so
    // the tests use it where one is expected.
    return r.frame(frame)["instances"][kind].at(0);
}

struct Shot {
    long long frame;
    // Taken from the first frame that lists the ball: 1 is live, 0 is dead.
    double lifestate;
};

// Every ball in the order fired, with the frame it first appears in.
std::vector<Shot> shots(const scenario::Result& r) {
    std::vector<Shot> out;
    // A ball is listed again in each frame it lives through; remembering its id makes it count
    // once.
    std::set<double> seen;
    // The vector counts from 0 and the frames from 1, so entry 30 is reported as frame 31.
    for (std::size_t f = 0; f < r.frames.size(); ++f)
        for (const json& ball : r.frames[f]["instances"]["cannonball"])
            if (seen.insert(ball["id"].get<double>()).second)
                out.push_back({static_cast<long long>(f + 1), ball["lifestate"].get<double>()});
    return out;
}

// A recording in which the past self presses nothing.
std::string still_recording() {
    std::string text;
    // Each channel is a section of its own, with frame numbers as keys and the channel's value on
    // that frame. All channels stay at 0 for both frames.
    for (const char* channel : {"leftbutton", "rightbutton", "upbutton", "downbutton", "abutton", "bbutton", "xbutton",
                                "righttrigger", "leftstickvalue"})
        text += std::string("[") + channel + "]\n1=0\n2=0\n";
    return text;
}

// The bursts of balls: black or white explosions (the hero's own death and
// revival make effects in other colours and kinds).
std::vector<json> effects_of(const scenario::Result& r) {
    // Bursts are gathered over the whole run, not one frame, so a test can require exactly one
    // burst or none at all without knowing when it happens.
    std::vector<json> out;
    for (const json& f : r.frames)
        for (const json& e : f["effects"])
            if (e["type"] == "explosion" && (e["color"] == "#000000" || e["color"] == "#FFFFFF")) out.push_back(e);
    return out;
}

// ---------------------------------------------------------------- the shot

TEST(Cannon, TheLiveAndDeadSeriesBySkull) {
    // Checks the order of live and dead balls for each skull value. The values 2, 3 and 1 differ
    // in how they start, so the first shots are compared one by one rather than only the later
    // pattern.
    struct Case {
        double skull;
        std::vector<double> series;  // 1 live, 0 dead
    };
    // Skull 3 fires two dead balls and then alternates, 2 fires one dead ball and then live ones,
    // -1 fires only dead ones, and 1 fires a single live ball before dead ones.
    const Case cases[] = {
        {3, {0, 0, 1, 0, 1, 0, 1}},
        {2, {0, 1, 1, 1, 1, 1, 1}},
        {-1, {0, 0, 0, 0, 0, 0, 0}},
        {1, {1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        scenario::Map m = floor_only();
        m.add("player", 300, 500);
        // Pointing up, fast, so every ball leaves the room quickly.
        m.add("cannon", 1500, kPivot, {{"skull", c.skull}, {"interval", 3}, {"timer", 3}});
        // Level rotations run clockwise, so -90 turns the barrel from right to straight up, away
        // from the floor and the hero. With timer and interval 3 the shots come on frames 4, 8, 12
        // and so on to 28: seven within the 30 frames, as many as each series lists.
        m.objects.back().rotation = -90;
        auto r =
            scenario::Run().room("world1_level1", m).start("world1_level1").frames(30).trace_kinds("cannonball").go();
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        std::vector<Shot> fired = shots(r);
        ASSERT_GE(fired.size(), c.series.size()) << "skull " << c.skull;
        for (std::size_t i = 0; i < c.series.size(); ++i)
            EXPECT_EQ(fired[i].lifestate, c.series[i]) << "skull " << c.skull << ", shot " << i + 1;
    }
}

// The timer is lowered before it is tested and the shot comes when it falls below 0, so a timer of
// n fires on frame n + 1 and an interval of n puts n + 1 frames between shots.
TEST(Cannon, FirstShotOnFrame31AndALevelsIntervalFromTheSecondOn) {
    struct Case {
        const char* name;
        json settings;
        std::vector<long long> frames;
    };
    // The interval only matters once a shot has reset the timer, so both cases fire first on frame
    // 31 from the starting timer of 30. After that an interval of 15 gives steps of 16: 47, 63,
    // 79.
    const Case cases[] = {
        {"defaults", json::object(), {31, 62, 93}},
        {"interval 15", {{"interval", 15}}, {31, 47, 63, 79}},
    };
    for (const Case& c : cases) {
        scenario::Map m = floor_only();
        m.add("player", 300, 500);
        m.add("cannon", 1500, kPivot, c.settings);
        m.objects.back().rotation = -90;
        auto r =
            scenario::Run().room("world1_level1", m).start("world1_level1").frames(95).trace_kinds("cannonball").go();
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        std::vector<Shot> fired = shots(r);
        // More shots than listed are fine: with interval 15 a fifth one falls on frame 95, the
        // last frame run.
        ASSERT_GE(fired.size(), c.frames.size()) << c.name;
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(fired[i].frame, c.frames[i]) << c.name << ", shot " << i + 1;
    }
}

TEST(Cannon, FiresFromTheMuzzleAlongTheBarrel) {
    scenario::Map m = floor_only();
    m.add("player", 300, 500);
    // Timer 0 drops to -1 on the first frame, so the ball is already there in frame 1.
    m.add("cannon", 1500, kPivot, {{"timer", 0}, {"ballspeed", 80}});
    m.objects.back().rotation = -30;  // 30 degrees counterclockwise
    auto r =
        scenario::Run().room("world1_level1", m).start("world1_level1").frames(2).trace_kinds("cannon,cannonball").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // Of the 410 pixels used below, 80 are the ball's first move, which puts the muzzle 330 pixels
    // from the cannon's origin.
    const json& ball = first_of(r, 1, "cannonball");
    // Created at the muzzle, then moved once by its speed in the same frame.
    EXPECT_NEAR(ball["x"].get<double>(), 1500 + 410 * std::cos(30 * M_PI / 180), 1e-6);
    // Room y grows downward while angles run counterclockwise, so the sine is subtracted for a
    // barrel pointing up.
    EXPECT_NEAR(ball["y"].get<double>(), kPivot - 410 * std::sin(30 * M_PI / 180), 1e-6);
    EXPECT_EQ(ball["direction"], 30);
    EXPECT_EQ(ball["image_angle"], 30);
    EXPECT_EQ(ball["speed"], 80);
    // The ball carries the id of the cannon that fired it.
    EXPECT_EQ(ball["cannon"], first_of(r, 1, "cannon")["id"]);
}

TEST(Cannon, TheFiringSquash) {
    scenario::Map m = floor_only();
    m.add("player", 300, 500);
    // A start of 6 brings the timer to 5 on frame 1, one frame ahead of the squash, and to -1 on
    // frame 7, so nine frames show the whole cycle and the rest after it.
    m.add("cannon", 1500, kPivot, {{"timer", 6}});
    auto r = scenario::Run().room("world1_level1", m).start("world1_level1").frames(9).trace_kinds("cannon").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    struct Row {
        long long frame;
        double xs, ys;
    };
    // timer 5, 4, 3, 2, 1, 0, -1 (the shot resets it to 30), 29, 28
    const Row rows[] = {{1, 1, 1},     {2, 0.7, 1.3}, {3, 0.8, 1.2}, {4, 0.9, 1.1}, {5, 1.1, 0.9},
                        {6, 1.1, 0.9}, {7, 1, 1},     {8, 1, 1},     {9, 1, 1}};
    // The scales belong to the timer value left after that frame's count: 4 gives 0.7 by 1.3, and
    // 1 and 0 both give 1.1 by 0.9. The two scales add up to 2 throughout, and the shot itself is
    // drawn at normal size.
    for (const Row& row : rows) {
        EXPECT_EQ(first_of(r, row.frame, "cannon")["image_xscale"], row.xs) << "frame " << row.frame;
        EXPECT_EQ(first_of(r, row.frame, "cannon")["image_yscale"], row.ys) << "frame " << row.frame;
    }
}

TEST(Cannon, PlacedPointingLeftwardItStartsMirroredUntilItsFirstSquash) {
    struct Case {
        double tiled_rotation;  // clockwise, as a level gives it
        double yscale;
    };
    // The cases sit on both sides of the vertical. The cannon's angle is the negated rotation, and
    // it is mirrored only strictly between 90 and 270 degrees: -90 and -270 point straight up and
    // down and stay upright, while -91 and -269 are mirrored. Positive 91 becomes -91, which also
    // points left.
    const Case cases[] = {{0, 1}, {-90, 1}, {-91, -1}, {-180, -1}, {-269, -1}, {-270, 1}, {90, 1}, {91, -1}};
    for (const Case& c : cases) {
        scenario::Map m = floor_only();
        m.add("player", 300, 500);
        // A timer of 100 keeps the squash out of frame 1, which would otherwise overwrite the
        // mirrored scale being checked.
        m.add("cannon", 1500, kPivot, {{"timer", 100}});
        m.objects.back().rotation = c.tiled_rotation;
        auto r = scenario::Run().room("world1_level1", m).start("world1_level1").frames(1).trace_kinds("cannon").go();
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        EXPECT_EQ(first_of(r, 1, "cannon")["image_yscale"], c.yscale) << "rotation " << c.tiled_rotation;
        // The stored angle is negated but not wrapped into 0 to 360: a rotation of 91 is kept as
        // -91, not 269.
        EXPECT_EQ(first_of(r, 1, "cannon")["placedangle"], -c.tiled_rotation) << "rotation " << c.tiled_rotation;
    }
}

// ---------------------------------------------------------------- manning

// The cannon is placed before the hero, so a take holds the hero in the same frame.
scenario::Map hero_at_cannon(json cannon_settings = json::object()) {
    // The cannon's settings pass straight through, so a test can lock it; left empty, it keeps its
    // starting timer of 30. The hero begins at the cannon's own x, which also serves as the
    // reference for whether it has walked.
    scenario::Map m = floor_only();
    m.add("cannon", 1000, kPivot, cannon_settings);
    m.add("player", 1000, 500);
    return m;
}

TEST(Cannon, BTakesItAndTheStickTurnsTheBarrelUntilBLetsGo) {
    // Each input line gives a frame, a device, a control and its new value, which lasts until
    // another line changes it. The stick is pushed on the same frame as B, so frame 3 can show
    // that the take comes before any turning.
    auto r = scenario::Run()
                 .room("world1_level1", hero_at_cannon())
                 .start("world1_level1")
                 .input(
                     "1 pad0 connect\n3 pad0 b 1\n3 pad0 leftx 1\n4 pad0 b 0\n6 pad0 leftx 0\n"
                     "6 pad0 dpleft 1\n7 pad0 dpleft 0\n7 key left 1\n8 key left 0\n8 pad0 b 1\n9 pad0 b 0\n")
                 .frames(10)
                 .trace_kinds("cannon")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    struct Row {
        long long frame;
        double playermoving, movingcannon, angle, timer;
    };
    // The stick turns the barrel 15 degrees a frame and the d-pad or arrow key 10, with right
    // being negative. From 0 this gives -15 and -30 on the stick, then -20 and -10 on the way
    // back. The timer stays at 27 from the take through the frame of letting go and counts on from
    // there.
    const Row rows[] = {
        {2, 0, 0, 0, 28},   {3, 1, 1, 0, 27},    // the take ends the frame: no turn yet
        {4, 1, 1, -15, 27},                      // full stick right: clockwise
        {5, 1, 1, -30, 27}, {6, 1, 1, -20, 27},  // d-pad left
        {7, 1, 1, -10, 27},                      // Left arrow
        {8, 0, 0, -10, 27},                      // let go
        {9, 0, 0, -10, 26},                      // counting again
    };
    for (const Row& row : rows) {
        const json& cannon = first_of(r, row.frame, "cannon");
        EXPECT_EQ(cannon["playermoving"], row.playermoving) << "frame " << row.frame;
        EXPECT_EQ(r.frame(row.frame)["player"]["movingcannon"], row.movingcannon) << "frame " << row.frame;
        EXPECT_EQ(cannon["image_angle"], row.angle) << "frame " << row.frame;
        EXPECT_EQ(cannon["timer"], row.timer) << "frame " << row.frame;
    }
    // Held on the cannon, the hero did not walk with the stick.
    EXPECT_EQ(r.frame(5)["player"]["x"], 1000);
}

// Holding the cannon freezes the timer at whatever value it had, and with it the squash that
// belongs to that value, until the hero lets go.
TEST(Cannon, TakenAtTimer3ItHoldsTheSquashAndFires4FramesAfterLettingGo) {
    auto r = scenario::Run()
                 .room("world1_level1", hero_at_cannon())
                 .start("world1_level1")
                 .input("1 pad0 connect\n27 pad0 b 1\n28 pad0 b 0\n40 pad0 b 1\n41 pad0 b 0\n")
                 .frames(46)
                 .trace_kinds("cannon,cannonball")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // The timer starts at 30, so it reads 3 on frame 27, the frame of the take. Frame 33 lies in
    // the middle of the hold and frame 40 is the one where B lets go, which does not count down
    // yet.
    for (long long f : {27, 33, 40}) {
        EXPECT_EQ(first_of(r, f, "cannon")["timer"], 3) << "frame " << f;
        EXPECT_EQ(first_of(r, f, "cannon")["image_xscale"], 0.8) << "frame " << f;
        EXPECT_EQ(first_of(r, f, "cannon")["image_yscale"], 1.2) << "frame " << f;
    }
    std::vector<Shot> fired = shots(r);
    ASSERT_FALSE(fired.empty());
    // Released on frame 40 at 3, the timer reads 2, 1 and 0 on frames 41 to 43 and falls below 0
    // on 44.
    EXPECT_EQ(fired[0].frame, 44);
}

TEST(Cannon, ALockedCannonIsMannedButNeverTurnsAndShowsItsChain) {
    auto r = scenario::Run()
                 .room("world1_level1", hero_at_cannon({{"locked", 1}}))
                 .start("world1_level1")
                 .input("1 pad0 connect\n3 pad0 b 1\n4 pad0 b 0\n4 pad0 leftx -1\n4 key right 1\n")
                 .frames(8)
                 .trace_kinds("cannon")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // Image 1 is the one with the chain; it already shows on the first frame, before anyone takes
    // the cannon.
    EXPECT_EQ(first_of(r, 1, "cannon")["image_index"], 1);
    EXPECT_EQ(first_of(r, 8, "cannon")["playermoving"], 1);
    // The stick pushes left while the Right arrow is held. Their steps of 15 and 10 would not
    // cancel out, so an angle of exactly 0 means neither had an effect.
    EXPECT_EQ(first_of(r, 8, "cannon")["image_angle"], 0);
    // The lock does not change the holding of fire: taken on frame 3, the timer still reads 27 on
    // frame 8.
    EXPECT_EQ(first_of(r, 8, "cannon")["timer"], 27);
}

TEST(Cannon, JumpingOffEndsTheMannigButLeavesTheHeroFrozenSideways) {
    // Take at 3, jump at 5 and hold right from 5; back on the cannon, B twice frees the hero.
    auto r = scenario::Run()
                 .room("world1_level1", hero_at_cannon())
                 .start("world1_level1")
                 .input(
                     "1 pad0 connect\n3 pad0 b 1\n4 pad0 b 0\n5 pad0 a 1\n5 pad0 dpright 1\n6 pad0 a 0\n"
                     "30 pad0 b 1\n31 pad0 b 0\n33 pad0 b 1\n34 pad0 b 0\n")
                 .frames(36)
                 .trace_kinds("cannon")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // Frames count from 1, so 0 stands for not found. The loop stops at the first frame in which
    // the cannon reports no hero, and the exact frame is left open.
    long long left_seat = 0;
    for (long long f = 5; f <= 12 && !left_seat; ++f)
        if (first_of(r, f, "cannon")["playermoving"] == 0) left_seat = f;
    ASSERT_GT(left_seat, 0) << "the jump never took the hero off the cannon";
    EXPECT_LT(r.frame(left_seat)["player"]["y"].get<double>(), kPivot);
    // The cannon and the hero keep separate flags. The jump clears the cannon's, but the hero's
    // stays set, so x remains 1000 although right is held from frame 5 on.
    for (long long f : {left_seat, 20LL, 29LL}) {
        EXPECT_EQ(r.frame(f)["player"]["movingcannon"], 1) << "frame " << f;
        EXPECT_EQ(r.frame(f)["player"]["x"], 1000) << "frame " << f;
    }
    EXPECT_EQ(r.frame(29)["player"]["y"], kGround);  // landed back on the cannon's segment
    // The first new press, on frame 30, mans the cannon again, and only the second, on frame 33,
    // clears the hero's flag.
    EXPECT_EQ(first_of(r, 30, "cannon")["playermoving"], 1);
    EXPECT_EQ(r.frame(32)["player"]["x"], 1000);
    EXPECT_EQ(r.frame(33)["player"]["movingcannon"], 0);
    // Right was never released, so the hero moves its 60 pixels in the very frame it is freed.
    EXPECT_EQ(r.frame(33)["player"]["x"], 1060);  // walking again
}

TEST(Cannon, ThePastSelfMansItAndTurnsItWithItsReplayedStick) {
    // Past-self frames: B on 4, the stick full right on 5 and 6.
    std::string recording;
    for (const char* channel : {"leftbutton", "rightbutton", "upbutton", "downbutton", "abutton", "bbutton", "xbutton",
                                "righttrigger", "leftstickvalue"}) {
        recording += std::string("[") + channel + "]\n";
        for (int f = 1; f <= 10; ++f) {
            // On and off are written as 1 and 0 for buttons and stick alike, so a stick value of 1
            // is a full push to the right. Each other channel and frame is written out as 0.
            bool on = (std::string(channel) == "bbutton" && f == 4) ||
                      (std::string(channel) == "leftstickvalue" && (f == 5 || f == 6));
            recording += std::to_string(f) + "=" + (on ? "1" : "0") + "\n";
        }
    }
    scenario::Map m = floor_only();
    m.add("cannon", 1000, kPivot);
    m.add("player", 1000, 500);  // swapped: the past self starts at the cannon, the hero far off
    // After the swap the hero stands at x 300, too far away to man the cannon itself, so whatever
    // happens to the cannon comes from the recording.
    m.add("clone1", 300, kGround);
    // The recording is named after world1_level5, while the room that replays it is
    // world1_level5a.
    auto r = scenario::Run()
                 .room("world1_level5a", m)
                 .start("world1_level5a")
                 .file("world1_level5.ini", recording)
                 .frames(9)
                 .trace_kinds("cannon")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.frame(4)["clone1"]["x"], 1000);
    EXPECT_EQ(first_of(r, 3, "cannon")["clone1moving"], 0);
    // The recorded B on frame 4 takes the cannon in that same frame, and as with the hero the
    // turning waits for the next one.
    EXPECT_EQ(first_of(r, 4, "cannon")["clone1moving"], 1);
    EXPECT_EQ(r.frame(4)["clone1"]["movingcannon"], 1);
    EXPECT_EQ(first_of(r, 4, "cannon")["image_angle"], 0);
    EXPECT_EQ(first_of(r, 5, "cannon")["image_angle"], -15);
    // Two frames of full stick make 2 * -15 = -30, and the angle stays there once the recorded
    // stick is back at 0.
    EXPECT_EQ(first_of(r, 9, "cannon")["image_angle"], -30);
    EXPECT_EQ(first_of(r, 9, "cannon")["timer"], first_of(r, 4, "cannon")["timer"]);  // held fire
    EXPECT_EQ(first_of(r, 9, "cannon")["playermoving"], 0);
}

// ---------------------------------------------------------------- balls and what they meet

// A cannon shooting right at y = kPivot, the hero standing 600 pixels ahead.
scenario::Map range_with_hero(double skull, json hero_settings) {
    scenario::Map m = floor_only();
    m.add("player", 1600, 500, hero_settings);
    // Timer 0 fires on frame 1 and the interval of 1000 puts the next shot far beyond these runs,
    // so exactly one ball is in play. With skull 1 that first ball is live, with -1 it is dead.
    m.add("cannon", 1000, kPivot, {{"skull", skull}, {"timer", 0}, {"interval", 1000}});
    return m;
}

TEST(Cannonball, ALiveBallRevivesADeadHeroAndFliesOn) {
    auto r = scenario::Run()
                 .room("world1_level1", range_with_hero(1, {{"lifestate", 0}}))
                 .start("world1_level1")
                 .frames(14)
                 .trace_kinds("cannonball")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.frame(1)["player"]["lifestate"], 0);
    EXPECT_EQ(r.frame(14)["player"]["lifestate"], 1);
    // The ball must still exist after the revival and have moved on beyond the hero at 1600:
    // reviving does not use it up.
    ASSERT_EQ(r.frame(14)["instances"]["cannonball"].size(), 1u);
    EXPECT_GT(first_of(r, 14, "cannonball")["x"].get<double>(), 1700);  // past the hero
    EXPECT_TRUE(effects_of(r).empty());
}

TEST(Cannonball, ADeadBallKillsAnAliveHeroAndBurstsInBlack) {
    auto r = scenario::Run()
                 .room("world1_level1", range_with_hero(-1, json::object()))
                 .start("world1_level1")
                 .frames(14)
                 .trace_kinds("cannonball")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.frame(14)["player"]["lifestate"], 0);
    // Unlike the live ball that revives, the dead one is used up by its hit, and its burst takes
    // the black of a dead ball.
    EXPECT_TRUE(r.frame(14)["instances"]["cannonball"].empty());
    std::vector<json> bursts = effects_of(r);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]["type"], "explosion");
    EXPECT_EQ(bursts[0]["size"], "large");
    EXPECT_EQ(bursts[0]["color"], "#000000");
    // The burst lies on the cannon's side of the hero's x, so the ball went off on reaching the
    // hero and not after passing through.
    EXPECT_LT(bursts[0]["x"].get<double>(), 1600);
}

TEST(Cannonball, WhatItBurstsOnAndWhatItPassesThrough) {
    struct Case {
        const char* name;
        const char* room;
        std::string kind;  // placed in the ball's path at x = 1800
        json settings;
        double skull;
        bool bursts;
        const char* colour;
    };
    // The burst colour follows the ball, not the ground: the same alive-world ground gives black
    // for a dead ball and white for a live one. The hero is alive in these runs, so the dead-world
    // ground is the one that lets the ball through. The beetle and the past self are passed
    // without a burst as well.
    const Case cases[] = {
        {"dead-world ground", "world1_level1", "ground_wall_dead", {{"image_yscale", 2}}, -1, false, ""},
        {"alive-world ground, dead ball",
         "world1_level1",
         "ground_wall_alive",
         {{"image_yscale", 2}},
         -1,
         true,
         "#000000"},
        {"alive-world ground, live ball",
         "world1_level1",
         "ground_wall_alive",
         {{"image_yscale", 2}},
         1,
         true,
         "#FFFFFF"},
        {"always-solid ground", "world1_level1", "ground_wall_solid", {{"image_yscale", 2}}, 1, true, "#FFFFFF"},
        {"a barrier", "world1_level1", "barrier", json::object(), -1, true, "#000000"},
        {"a beetle", "world1_level1", "enemy3", {{"y_speed_gravity", 0}, {"x_speed_max", 0}}, -1, false, ""},
        {"the past self", "world1_level5a", "clone1", json::object(), -1, false, ""},
    };
    for (const Case& c : cases) {
        scenario::Map m = floor_only();
        const bool past_self = c.kind == "clone1";
        // The past self swaps places with the hero: the hero is placed where the past self should stand.
        m.add("player", past_self ? 1800 : 300, 500);
        m.add("cannon", 1000, kPivot, {{"skull", c.skull}, {"timer", 0}, {"interval", 1000}});
        // Each stands across the ball's line at y = kPivot; the beetle hovers there without gravity.
        double y = kGround;
        if (c.kind == "barrier") y = kGround + 200;
        else if (c.kind.rfind("ground", 0) == 0) y = 448;
        else if (c.kind == "enemy3") y = kPivot + 40;
        // For the past self the two x values are exchanged, as the swap then puts it at 1800 and
        // the hero at 300, like the other cases.
        m.add(c.kind, past_self ? 300 : 1800, y, c.settings);
        auto run = scenario::Run().room(c.room, m).start(c.room).frames(40).trace_kinds("cannonball");
        // Gives the past self a recording of zeros to replay, so that it stays in the ball's path.
        if (past_self) run.file("world1_level5.ini", still_recording());
        auto r = run.go();
        ASSERT_EQ(r.exit_code, 0) << c.name << ": " << r.stderr_text;
        std::vector<json> bursts = effects_of(r);
        if (!c.bursts) {
            EXPECT_TRUE(bursts.empty()) << c.name;
            // An absent burst alone would also fit a ball that never flew, so the ball must still
            // be there on frame 20 and beyond x 2000, past the obstacle at 1800.
            ASSERT_EQ(r.frame(20)["instances"]["cannonball"].size(), 1u) << c.name;
            EXPECT_GT(first_of(r, 20, "cannonball")["x"].get<double>(), 2000) << c.name;
            if (past_self) {
                // The ball is dead in this case, so the past self still being alive shows that it
                // was not hit.
                EXPECT_EQ(r.frame(20)["clone1"]["lifestate"], 1) << c.name;
            }
            continue;
        }
        ASSERT_EQ(bursts.size(), 1u) << c.name;
        EXPECT_EQ(bursts[0]["color"], c.colour) << c.name;
        // Bounds the burst to the obstacle at 1800, so that one further along the flight would not
        // pass.
        EXPECT_LT(bursts[0]["x"].get<double>(), 1850) << c.name;
        EXPECT_TRUE(r.frame(20)["instances"]["cannonball"].empty()) << c.name;
    }
}

TEST(Cannonball, ShowsItsStateAndIsMirroredWhenFlyingLeft) {
    scenario::Map m = floor_only();
    m.add("player", 300, 500);
    // With skull 1 only the first ball is live, and interval 1 adds dead balls on frames 3, 5 and
    // 7, so both states are in view within eight frames.
    m.add("cannon", 2000, kPivot - 300, {{"skull", 1}, {"timer", 0}, {"interval", 1}});
    m.objects.back().rotation = -180;  // pointing left
    auto r = scenario::Run().room("world1_level1", m).start("world1_level1").frames(8).trace_kinds("cannonball").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    std::set<double> live_images;
    for (long long f = 1; f <= 8; ++f)
        for (const json& ball : r.frame(f)["instances"]["cannonball"]) {
            if (ball["lifestate"] == 1) live_images.insert(ball["image_index"].get<double>());
            else EXPECT_EQ(ball["image_index"], 2) << "frame " << f;
            // The muzzle lies 330 pixels to the left of 2000, at 1670, so x below 1500 limits the
            // mirror check to balls already well on their way.
            if (f > 1 && ball["x"].get<double>() < 1500) {
                EXPECT_EQ(ball["dir"], -1) << "frame " << f;
                EXPECT_EQ(ball["image_yscale"], -1) << "frame " << f;
            }
        }
    // Equality asks for both live images to turn up, so a ball stuck on one of them fails as well.
    EXPECT_EQ(live_images, (std::set<double>{0, 1}));  // a live ball never shows the dead image
}

TEST(Cannonball, LeavingTheRoomRemovesIt) {
    scenario::Map m = floor_only();
    // The room is narrowed to 2048 while the floor runs on to 2560, so the ball crosses the room's
    // edge within the run. It is present on frame 10, gone by frame 30, and leaves no burst
    // behind.
    m.width = 2048;
    m.add("player", 300, 500);
    m.add("cannon", 1000, kPivot, {{"timer", 0}, {"interval", 1000}});
    auto r = scenario::Run().room("world1_level1", m).start("world1_level1").frames(30).trace_kinds("cannonball").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.frame(10)["instances"]["cannonball"].size(), 1u);
    EXPECT_TRUE(r.frame(30)["instances"]["cannonball"].empty());
    EXPECT_TRUE(effects_of(r).empty());
}

// ---------------------------------------------------------------- turrets

TEST(Turret, SpinsOnTheFramesBeforeAShotAndFiresFromItsCentre) {
    scenario::Map m = floor_only();
    m.add("player", 300, 500);
    m.add("cannonrotate", 1500, 300, {{"skull", -1}});
    auto r = scenario::Run()
                 .room("world1_level1", m)
                 .start("world1_level1")
                 .frames(62)
                 .trace_kinds("cannonrotate,cannonball")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // timer 29 .. 15 holds still; from timer 14 down it spins 10 degrees a frame.
    EXPECT_EQ(first_of(r, 15, "cannonrotate")["image_angle"], 0);
    EXPECT_EQ(first_of(r, 16, "cannonrotate")["image_angle"], 10);
    // Frames 16 to 30 are 15 spinning frames of 10 degrees. The second round, on frames 47 to 61,
    // adds another 150 and ends at 300.
    EXPECT_EQ(first_of(r, 30, "cannonrotate")["image_angle"], 150);
    EXPECT_EQ(first_of(r, 31, "cannonrotate")["image_angle"], 150);  // the shot resets the timer: still
    EXPECT_EQ(first_of(r, 62, "cannonrotate")["image_angle"], 300);
    std::vector<Shot> fired = shots(r);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].frame, 31);
    EXPECT_EQ(fired[1].frame, 62);
    const json& ball = first_of(r, 31, "cannonball");
    // The ball starts at the turret's centre, so after its first move it is just one frame's
    // speed, 40 pixels, away along the angle of 150.
    EXPECT_NEAR(ball["x"].get<double>(), 1500 + 40 * std::cos(150 * M_PI / 180), 1e-6);
    EXPECT_NEAR(ball["y"].get<double>(), 300 - 40 * std::sin(150 * M_PI / 180), 1e-6);
}

TEST(Turret, ABallStillInsideItsTurretIgnoresGroundAndHero) {
    // The turret sits in the ground with the hero beside it; a ball pointing
    // down into the ground bursts only once it has left the turret's shape.
    scenario::Map m = floor_only();
    // Spin speed 0 keeps the barrel on its placed angle, and the long interval leaves a single
    // ball whose one burst can be counted.
    m.add("cannonrotate", 1000, kGround - 20, {{"skull", -1}, {"timer", 0}, {"spinspeed", 0}, {"interval", 1000}});
    m.objects.back().rotation = 45;  // down and to the right
    m.add("player", 1060, 500);
    auto r = scenario::Run().room("world1_level1", m).start("world1_level1").frames(8).trace_kinds("cannonball").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // On its first frame the ball is inside both the ground and the turret, and it is still there.
    EXPECT_EQ(r.frame(1)["instances"]["cannonball"].size(), 1u);
    EXPECT_EQ(r.frame(1)["player"]["lifestate"], 1);
    std::vector<json> bursts = effects_of(r);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]["color"], "#000000");
}

// ---------------------------------------------------------------- reflection

TEST(Cannonball, ReflectionOffAPlate) {
    struct Case {
        double direction, surface, reflected;
    };
    // Each result is twice the surface angle minus the direction, brought into 0 to 360: 180 off
    // 45 gives 90 - 180 = -90, hence 270. Surfaces of 0 and 180 describe the same plate.
    const Case cases[] = {{270, 0, 90}, {0, 90, 180}, {315, 0, 45}, {0, 45, 90}, {180, 45, 270}, {90, 180, 270}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(game::reflect_direction(c.direction, c.surface), c.reflected)
            << c.direction << " off " << c.surface;
}

TEST(Cannonball, GlancesOffABouncePlatformAndMakesItSquash) {
    scenario::Map m = floor_only();
    m.add("player", 300, 500);
    m.add("cannon", 1000, kPivot - 200, {{"skull", -1}, {"timer", 0}, {"interval", 1000}});
    m.add("bounceplatform", 1800, kPivot - 200);
    m.objects.back().rotation = 45;  // tilted so that a ball from the left is sent downward
    auto r = scenario::Run()
                 .room("world1_level1", m)
                 .start("world1_level1")
                 .frames(30)
                 .trace_kinds("cannonball,bounceplatform")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // Stays 0 if no ball ever leaves its starting direction of 0; otherwise it holds the first
    // frame with a changed one.
    long long turned = 0;
    for (long long f = 1; f <= 30 && !turned; ++f)
        for (const json& ball : r.frame(f)["instances"]["cannonball"])
            if (ball["direction"] != 0) turned = f;
    ASSERT_GT(turned, 0) << "the ball was never reflected";
    // The rotation of 45 is clockwise, so the surface angle is -45 and a ball flying at 0 leaves
    // at 2 * -45 - 0 = -90, which is 270.
    EXPECT_EQ(first_of(r, turned, "cannonball")["direction"], 270);  // straight down
    bool squashed = false;
    // The squash may show up to three frames after the turn, so the exact frame is not fixed here.
    for (long long f = turned; f <= turned + 3; ++f)
        if (first_of(r, f, "bounceplatform")["bounce"].get<double>() >= 8) squashed = true;
    EXPECT_TRUE(squashed);
    // It then bursts on the ground below the plate.
    std::vector<json> bursts = effects_of(r);
    ASSERT_EQ(bursts.size(), 1u);
    // The plate is 200 pixels above kPivot, so a burst below kPivot happened well after the bounce
    // and not on the plate.
    EXPECT_GT(bursts[0]["y"].get<double>(), kPivot);
}

}  // namespace
