// Crates, the bounce plate on its tripod, swords, the gate and the barrel,
// played headless in fixture rooms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.h"

namespace {

using nlohmann::json;

// Top edge of the floor. y grows downward, so anything resting on the floor has a smaller y than
// this.
constexpr double kGround = 768;
// 768 - 80 = 688, which puts the crate's lower edge exactly on the floor, so a crate placed here
// starts at rest.
constexpr double kCrateY = kGround - 80;  // a crate's origin is its centre; it is 160 pixels high

// The hero is added first, then the floor, and a test adds its own props after both.
// `hero_settings` goes onto the hero's instance, for example lifestate 0 for a dead hero. The
// floor is a 256-pixel wall block stretched ten times, so it covers x from 0 to 2560.
scenario::Map floor_with_hero(double hero_x, json hero_settings = json::object()) {
    scenario::Map m;
    m.add("player", hero_x, 500, hero_settings);
    m.add("ground_wall_solid", 0, kGround, {{"image_xscale", 10}});
    return m;
}

// Instance `i` of a kind in the trace of one frame. The kind has to be named in the run's
// trace_kinds, and `at` throws when there are not that many instances. It returns a reference, not
// a copy, so the Result must outlive it.
const json& nth(const scenario::Result& r, long long frame, const std::string& kind, std::size_t i = 0) {
    return r.frame(frame)["instances"][kind].at(i);
}

// Reads a number as a double whether the trace wrote it as an integer or a fraction. The checks
// then compare exactly, without a tolerance.
double num(const json& j, const char* field) { return j[field].get<double>(); }

// ---------------------------------------------------------------- crates

TEST(Crate, AKickLiftsIt160PixelsAndSendsIt190PixelsAway) {
    struct Case {
        const char* name;
        double lifestate;
    };
    // The hero's right edge touches the crate moved 2 pixels left, not 1: a kick, no push.
    for (const Case& c : {Case{"alive hero", 1}, Case{"dead hero", 0}}) {
        // The hero reaches 50 pixels to each side of its x, so its right edge is 1319, and the
        // crate's left edge is 1400 - 80 = 1320. Moved 2 pixels left the crate would begin at 1318
        // and overlap the hero; moved 1 pixel it would begin at 1319 and merely meet its edge.
        scenario::Map m = floor_with_hero(1269, {{"lifestate", c.lifestate}});
        m.add("cratealive", 1400, kCrateY);
        auto r = scenario::Run()
                     .room("world1_level1", m)
                     .start("world1_level1")
                     .input("1 pad0 connect\n3 pad0 b 1\n4 pad0 b 0\n")
                     .frames(26)
                     .trace_kinds("cratealive")
                     .go();
        ASSERT_EQ(r.exit_code, 0) << c.name << ": " << r.stderr_text;
        // The press on frame 3 sets the speed on that same frame, but the crate first moves on
        // frame 4. That is why the loops below start at 4 and compare with frame 3.
        EXPECT_EQ(num(nth(r, 3, "cratealive"), "y_speed"), -60) << c.name;
        // Upward movement on frames 4 to 9. The steps add up to 60 + 40 + 30 + 20 + 10 = 160, and
        // the final 0 is the top of the flight.
        const std::vector<double> rise = {60, 40, 30, 20, 10, 0};
        for (std::size_t i = 0; i < rise.size(); ++i) {
            const long long f = 4 + static_cast<long long>(i);
            EXPECT_EQ(num(nth(r, f - 1, "cratealive"), "y") - num(nth(r, f, "cratealive"), "y"), rise[i])
                << c.name << ", frame " << f;
        }
        // Sideways the crate covers 19 pixels on frame 4, 18 on frame 5 and so on down to 1 on
        // frame 22, which sums to 190.
        for (int i = 0; i < 19; ++i) {
            const long long f = 4 + i;
            EXPECT_EQ(num(nth(r, f, "cratealive"), "x") - num(nth(r, f - 1, "cratealive"), "x"), 19 - i)
                << c.name << ", frame " << f;
        }
        // Frame 26 lies after the last sideways step, so this also shows that the slide has ended
        // and not run on.
        EXPECT_EQ(num(nth(r, 26, "cratealive"), "x"), 1400 + 190) << c.name;
        EXPECT_EQ(num(nth(r, 26, "cratealive"), "y"), kCrateY) << c.name;  // back on the ground
    }
}

// The mirror of the kick above: 1531 is 131 pixels right of the crate's centre, as 1269 is 131
// left of it. The hero's left edge is then 1481, one pixel clear of the crate's right edge at
// 1480.
TEST(Crate, AKickFromItsRightSideSendsItLeft) {
    scenario::Map m = floor_with_hero(1531);
    m.add("cratealive", 1400, kCrateY);
    auto r = scenario::Run()
                 .room("world1_level1", m)
                 .start("world1_level1")
                 .input("1 pad0 connect\n3 pad0 b 1\n4 pad0 b 0\n")
                 .frames(5)
                 .trace_kinds("cratealive")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(num(nth(r, 3, "cratealive"), "x_speed"), -20);
    // The speed of -20 shrinks by one before it is applied, so the first two steps are 19 and 18
    // and the crate stands at 1363.
    EXPECT_EQ(num(nth(r, 5, "cratealive"), "x"), 1400 - 19 - 18);
}

TEST(Crate, AHeroOfItsWorldPushesItAheadIn20PixelJumpsIntoAWall) {
    struct Case {
        const char* name;
        double hero_x, wall_x;  // the wall is 256 wide
        const char* button;
        double dir;
    };
    // Both cases are symmetric about the crate at 1400. The wall's near face is at 1800 on the
    // right, and at 744 + 256 = 1000 on the left.
    const Case cases[] = {{"walking right", 1000, 1800, "dpright", 1}, {"walking left", 1800, 744, "dpleft", -1}};
    for (const Case& c : cases) {
        scenario::Map m = floor_with_hero(c.hero_x);
        m.add("cratealive", 1400, kCrateY);
        m.add("ground_wall_solid", c.wall_x, kGround - 512, {{"image_yscale", 3}});  // a wall the hero cannot pass
        auto r = scenario::Run()
                     .room("world1_level1", m)
                     .start("world1_level1")
                     .input(std::string("1 pad0 connect\n2 pad0 ") + c.button + " 1\n")
                     .frames(20)
                     .trace_kinds("cratealive")
                     .go();
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        for (long long f = 2; f <= 20; ++f) {
            const json& crate = nth(r, f, "cratealive");
            // Multiplying by `dir` picks the hero's leading edge and the crate's trailing edge, so
            // one set of checks serves both directions.
            const double hero_front = r.frame(f)["player"]["x"].get<double>() + 50 * c.dir;
            const double crate_back = num(crate, "x") - 80 * c.dir;
            // The crate's offset from its start must be a multiple of 20, negative ones included.
            // The cast drops any fraction before the remainder is taken.
            EXPECT_EQ(static_cast<long long>(num(crate, "x") - 1400) % 20, 0) << c.name << ", frame " << f;
            // The product turns the gap positive for either direction. At least one pixel must
            // remain, so the hero never overlaps the crate it pushes.
            EXPECT_GE((crate_back - hero_front) * c.dir, 1) << c.name << ", frame " << f;  // always just ahead
        }
        const double wall_face = c.dir > 0 ? c.wall_x : c.wall_x + 256;
        EXPECT_EQ(r.frame(20)["player"]["x"].get<double>() + 50 * c.dir, wall_face) << c.name;  // stopped by the wall
        // A positive result means that even the crate's trailing edge is beyond the wall's near
        // face: the wall stops the hero but not the crate.
        EXPECT_GT((num(nth(r, 20, "cratealive"), "x") - 80 * c.dir - wall_face) * c.dir, 0)
            << c.name;  // the crate went in
    }
}

TEST(Crate, AHeroOfTheOtherWorldWalksThroughIt) {
    scenario::Map m = floor_with_hero(1000, {{"lifestate", 0}});
    m.add("cratealive", 1400, kCrateY);
    auto r = scenario::Run()
                 .room("world1_level1", m)
                 .start("world1_level1")
                 .input("1 pad0 connect\n2 pad0 dpright 1\n")
                 .frames(16)
                 .trace_kinds("cratealive")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // Past 1600 the hero's left edge is beyond 1550, well clear of the crate's right edge at 1480,
    // so it has crossed the whole crate and not just entered it.
    EXPECT_GT(r.frame(16)["player"]["x"].get<double>(), 1600);
    EXPECT_EQ(num(nth(r, 16, "cratealive"), "x"), 1400);
}

TEST(Crate, TwoOverlappingCratesAreMovedApartIn20PixelJumps) {
    // The hero stands far to the left so that it plays no part in the separation.
    scenario::Map m = floor_with_hero(300);
    m.add("cratealive", 1400, kCrateY);
    m.add("cratealive", 1450, kCrateY);
    auto r = scenario::Run().room("world1_level1", m).start("world1_level1").frames(3).trace_kinds("cratealive").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // The first jumps right past the second, which then touches nothing.
    EXPECT_EQ(num(nth(r, 1, "cratealive", 0), "x"), 1620);
    // The second crate's right edge is 1530. At 1600 the first crate would still begin at 1520 and
    // overlap it; at 1620 it begins at 1540. All eleven jumps happen within frame 1.
    EXPECT_EQ(num(nth(r, 1, "cratealive", 1), "x"), 1450);
    EXPECT_EQ(num(nth(r, 3, "cratealive", 0), "x"), 1620);
    // Depth follows from the crate's y: 688 gives -1688. A lower depth is nearer the viewer.
    EXPECT_EQ(num(nth(r, 1, "cratealive", 0), "depth"), -kCrateY - 1000);
}

// ---------------------------------------------------------------- bounce platform and tripod

TEST(BouncePlatform, ItsTripodStandsOnTheGroundBelowIt) {
    // Placed just above the ground or absurdly far above the room, the tripod
    // ends on the ground at once.
    for (double platform_y : {300.0, -1e9, -1e17}) {
        scenario::Map m = floor_with_hero(300);
        // The far heights rule out a search in small steps: from -1e9 it would take about a
        // billion one-pixel steps, and near -1e17 neighbouring doubles are 16 apart, so adding 1
        // changes nothing.
        m.add("bounceplatform", 1400, platform_y);
        auto r = scenario::Run()
                     .room("world1_level1", m)
                     .start("world1_level1")
                     .frames(1)
                     .trace_kinds("bounceplatform,tripod")
                     .go();
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        const json& tripod = nth(r, 1, "tripod");
        EXPECT_EQ(num(tripod, "x"), 1400) << platform_y;
        // The tripod's origin is 128 pixels above its feet, hence 640 whatever the height of the
        // plate.
        EXPECT_EQ(num(tripod, "y"), kGround - 128) << platform_y;  // its feet on the ground
        // The link runs both ways: the tripod stores the plate's id and the plate stores the
        // tripod's.
        EXPECT_EQ(tripod["parent"], nth(r, 1, "bounceplatform")["id"]);
        EXPECT_EQ(nth(r, 1, "bounceplatform")["tripod"], tripod["id"]);
    }
}

TEST(BouncePlatform, TheSquashSequence) {
    scenario::Map m = floor_with_hero(300);
    m.add("bounceplatform", 1400, 300, {{"bounce", 10}});
    auto r =
        scenario::Run().room("world1_level1", m).start("world1_level1").frames(12).trace_kinds("bounceplatform").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // The width shrinks for three frames, recovers, swells to 1.2 and settles at 1 on frame 10.
    // The height moves the opposite way by a tenth as much: 0.7 wide goes with 1.03 tall.
    const double xs[] = {0.9, 0.8, 0.7, 0.8, 0.9, 1, 1.1, 1.2, 1.1, 1, 1, 1};
    const double ys[] = {1.01, 1.02, 1.03, 1.02, 1.01, 1, 0.99, 0.98, 0.99, 1, 1, 1};
    for (long long f = 1; f <= 12; ++f) {
        const json& plate = nth(r, f, "bounceplatform");
        EXPECT_EQ(num(plate, "image_xscale"), xs[f - 1]) << "frame " << f;
        EXPECT_EQ(num(plate, "image_yscale"), ys[f - 1]) << "frame " << f;
        // The counter has already dropped from 10 to 9 on frame 1. It reaches 0 on frame 10, as
        // the scales return to 1, and keeps falling to -2 by frame 12.
        EXPECT_EQ(num(plate, "bounce"), 9 - (f - 1)) << "frame " << f;
    }
}

TEST(Tripod, BMansItTheStickTurnsThePlateAndBLetsGo) {
    scenario::Map m = floor_with_hero(1400);
    m.add("bounceplatform", 1400, 300);
    auto r = scenario::Run()
                 .room("world1_level1", m)
                 .start("world1_level1")
                 .input(
                     "1 pad0 connect\n3 pad0 b 1\n4 pad0 b 0\n4 pad0 leftx 1\n6 pad0 leftx 0\n6 pad0 dpleft 1\n"
                     "7 pad0 dpleft 0\n7 key left 1\n8 key left 0\n8 pad0 b 1\n9 pad0 b 0\n")
                 .frames(9)
                 .trace_kinds("bounceplatform,tripod")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    struct Row {
        long long frame;
        double playermoving, movingcannon, angle, image;
    };
    // The stick held right turns the plate by -15 a frame, on frames 4 and 5. On frame 6 the d-pad
    // turns it back by 10, to -20. The plate's image trails the manning by a frame: it turns 1 on
    // frame 4 and returns to 0 on frame 9.
    const Row rows[] = {
        {2, 0, 0, 0, 0},   {3, 1, 1, 0, 0},   {4, 1, 1, -15, 1}, {5, 1, 1, -30, 1}, {6, 1, 1, -20, 1},  // d-pad left
        {7, 1, 1, -20, 1},  // the keyboard does not turn a tripod
        {8, 0, 0, -20, 1}, {9, 0, 0, -20, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nth(r, row.frame, "tripod")["playermoving"], row.playermoving) << "frame " << row.frame;
        EXPECT_EQ(r.frame(row.frame)["player"]["movingcannon"], row.movingcannon) << "frame " << row.frame;
        EXPECT_EQ(nth(r, row.frame, "bounceplatform")["image_angle"], row.angle) << "frame " << row.frame;
        EXPECT_EQ(nth(r, row.frame, "bounceplatform")["image_index"], row.image) << "frame " << row.frame;
    }
}

TEST(Tripod, JumpingOffLeavesTheHeroFrozenSideways) {
    scenario::Map m = floor_with_hero(1400);
    m.add("bounceplatform", 1400, 200);
    auto r = scenario::Run()
                 .room("world1_level1", m)
                 .start("world1_level1")
                 .input("1 pad0 connect\n3 pad0 b 1\n4 pad0 b 0\n5 pad0 a 1\n5 pad0 dpright 1\n6 pad0 a 0\n")
                 .frames(24)
                 .trace_kinds("tripod")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // The exact frame on which the tripod is released is not pinned, so any frame from the jump on
    // will do.
    bool left = false;
    for (long long f = 5; f <= 24; ++f) left = left || nth(r, f, "tripod")["playermoving"] == 0;
    EXPECT_TRUE(left);
    // Letting go with B clears both flags, but after a jump the hero's own flag stays set. With it
    // the hero keeps its x of 1400, although right is held from frame 5 to the end.
    EXPECT_EQ(r.frame(24)["player"]["movingcannon"], 1);
    EXPECT_EQ(r.frame(24)["player"]["x"], 1400);
}

// ---------------------------------------------------------------- sword, gate, barrel

TEST(Sword, TheHeroTakesOneSwordOnceAndLeavesASecondLying) {
    scenario::Map m = floor_with_hero(1400);
    // Both swords lie within the hero's reach on frame 1, so the test shows that holding one keeps
    // the hero from taking the other.
    m.add("sword", 1400, 640);
    m.add("sword", 1420, 640);
    auto r = scenario::Run()
                 .room("world1_level1", m)
                 .start("world1_level1")
                 .frames(30)
                 .input("1 pad0 connect\n5 pad0 dpright 1\n")
                 .trace_kinds("sword")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const json& taken = nth(r, 1, "sword", 0);
    const json& lying = nth(r, 1, "sword", 1);
    // The hero stores the sword's instance id, which is compared again on frame 30 to show it is
    // still the same sword.
    EXPECT_EQ(r.frame(1)["player"]["holdingsword"], taken["id"]);
    EXPECT_EQ(taken["held"], 1);
    EXPECT_EQ(taken["used"], 1);
    EXPECT_EQ(taken["image_index"], 0);
    EXPECT_EQ(lying["held"], 0);
    EXPECT_EQ(lying["used"], 0);
    EXPECT_EQ(lying["image_index"], 1);
    EXPECT_EQ(num(lying, "depth"), num(r.frame(1)["player"], "depth") - 1);
    // Walked away, the hero still carries the first one.
    EXPECT_EQ(r.frame(30)["player"]["holdingsword"], taken["id"]);
    EXPECT_EQ(nth(r, 30, "sword", 0)["held"], 1);
    EXPECT_EQ(nth(r, 30, "sword", 1)["used"], 0);
}

TEST(Gate, TouchingItStartsTheEndScreenWithoutARecording) {
    scenario::Map m = floor_with_hero(1400);
    m.add("gate", 1400, kGround);
    auto r = scenario::Run().room("world1_level1", m).start("world1_level1").frames(2).go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // The hero starts on the gate, yet frame 1 is still traced in the level; the room changes on
    // the frame after.
    EXPECT_EQ(r.frame(1)["room"], "world1_level1");
    EXPECT_EQ(r.frame(2)["room"], "end_screen");
    EXPECT_FALSE(r.has_file("world1_level1.ini"));
}

TEST(Barrel, WalkingIntoItMovesTheHeroBehindOrInFrontForThatFrame) {
    scenario::Map m = floor_with_hero(1000);
    m.add("barrel2", 1300, kGround);
    // Walk right into the barrel, then back out and in again.
    auto r = scenario::Run()
                 .room("world1_level1", m)
                 .start("world1_level1")
                 .input(
                     "1 pad0 connect\n2 pad0 dpright 1\n6 pad0 dpright 0\n6 pad0 dpleft 1\n10 pad0 dpleft 0\n"
                     "10 pad0 dpright 1\n")
                 .frames(14)
                 .trace_kinds("barrel2")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    int entries = 0;
    // Starts at 2 because an entry is found by comparing with the frame before.
    for (long long f = 2; f <= 14; ++f) {
        const json& barrel = nth(r, f, "barrel2");
        const bool entered = barrel["touching"] == 1 && nth(r, f - 1, "barrel2")["touching"] == 0;
        // Depth -3 puts the hero further back than its usual -5. It holds just for the frame on
        // which contact begins; while contact lasts, the depth is -5 again.
        EXPECT_EQ(r.frame(f)["player"]["depth"], entered ? -3 : -5) << "frame " << f;
        entries += entered ? 1 : 0;
    }
    // Without this count the loop would also pass if the hero never reached the barrel.
    EXPECT_EQ(entries, 2);
}

}  // namespace
