// The hero's movement: walking with step-up, jumping and falling, the
// landing sound, falling out of the room, the world flip on overlap and the
// hold-to-restart timer.
#include <gtest/gtest.h>

#include <algorithm>

#include "hero_rooms.h"

namespace {

using hero_test::floor_room;
using hero_test::hero;
using hero_test::kFloor;

TEST(HeroWalking, StepsUpLedgesUpTo64PixelsAndStopsFlushAgainstHigherOnes) {
    struct Case {
        double ledge;
        double want_x, want_y;  // after the first frame of walking right
    };
    const double edge = 1200;  // the ledge's left side; the hero starts 30 px short of touching it
    const Case cases[] = {
        {64, 1150 - 30 + 60, kFloor - 64},
        {40, 1150 - 30 + 60, kFloor - 40},
        {65, edge - 50, kFloor},
        {200, edge - 50, kFloor},
    };
    for (const Case& c : cases) {
        scenario::Map m = floor_room();
        m.add("player", edge - 50 - 30, kFloor);
        m.add("ground_wall_solid", edge, kFloor - c.ledge);
        auto r = hero_test::run(m, "1 key d 1\n", 3);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        EXPECT_EQ(hero(r, 1, "x"), c.want_x) << "ledge " << c.ledge;
        EXPECT_EQ(hero(r, 1, "y"), c.want_y) << "ledge " << c.ledge;
        EXPECT_EQ(hero(r, 3, "y"), c.want_y) << "ledge " << c.ledge << ": stays on its level";
    }
}

TEST(HeroWalking, LeftAndRightTogetherStandStill) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    auto r = hero_test::run(m, "1 key d 1\n1 key a 1\n", 2);
    EXPECT_EQ(hero(r, 2, "x"), 1000);
    EXPECT_EQ(hero(r, 2, "hsp"), 0);
    EXPECT_EQ(hero(r, 2, "dir"), 1);
}

TEST(HeroWalking, AimingACannonStopsTheWalkButTheHeroStillTurns) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor, {{"movingcannon", 1}});
    auto r = hero_test::run(m, "1 key a 1\n", 3);
    EXPECT_EQ(hero(r, 3, "x"), 1000);
    EXPECT_EQ(hero(r, 3, "hsp"), 0);
    EXPECT_EQ(hero(r, 3, "dir"), -1);
}

TEST(HeroJumping, AJumpRises468PixelsOver12Frames) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    auto r = hero_test::run(m, "2 key space 1\n3 key space 0\n", 30);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(hero(r, 1, "y"), kFloor);
    EXPECT_EQ(hero(r, 2, "y"), kFloor - 72);
    EXPECT_EQ(hero(r, 12, "y"), kFloor - 462);
    EXPECT_EQ(hero(r, 13, "y"), kFloor - 468);
    double highest = kFloor;
    for (long long f = 1; f <= 30; ++f) highest = std::min(highest, hero(r, f, "y"));
    EXPECT_EQ(highest, kFloor - 468);
    EXPECT_EQ(hero(r, 26, "y"), kFloor) << "back on the ground";
    EXPECT_EQ(hero_test::count_sound(r, 2, "sound_jump"), 1);
}

TEST(HeroJumping, ASecondPressJumpsOnlyWithin100PixelsAboveTheGround) {
    // Falling back from the first jump, the hero starts frame 25 at 138 px and
    // frame 26 at 72 px above the floor.
    struct Case {
        long long press;
        double want_y;
    };
    const Case cases[] = {{25, kFloor - 72}, {26, kFloor - 144}};
    for (const Case& c : cases) {
        scenario::Map m = floor_room();
        m.add("player", 1000, kFloor);
        const std::string script = "2 key space 1\n3 key space 0\n" + std::to_string(c.press) + " key space 1\n" +
                                   std::to_string(c.press + 1) + " key space 0\n";
        auto r = hero_test::run(m, script, c.press);
        EXPECT_EQ(hero(r, c.press, "y"), c.want_y) << "pressed in frame " << c.press;
    }
}

// The window for a jump in the air counts the ground of the hero's world
// and always-solid ground, but not barriers, which still hold the hero up.
TEST(HeroJumping, TheJumpWindowAboveTheGroundIgnoresBarriers) {
    struct Case {
        const char* below;  // 50 px under the hovering hero's feet
        double want_vsp;
    };
    const Case cases[] = {{"ground_wall_dead", -72}, {"barrier", 0}, {"", 0}};
    for (const Case& c : cases) {
        scenario::Map m;
        // Dead and weightless, so it neither drops onto ground at creation nor falls.
        m.add("player", 1000, 1000, {{"grav", 0}, {"lifestate", 0}, {"prevlifestate", 0}});
        const std::string below = c.below;
        if (below == "ground_wall_dead") m.add(below, 900, 1050);
        // A barrier sinks 40 px on its first frame and rests; its box is 512 px tall.
        if (below == "barrier") m.add(below, 1000, 1050 + 512 - 40);
        auto r = hero_test::run(m, "3 key space 1\n4 key space 0\n", 3, "barrier");
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        EXPECT_EQ(hero(r, 3, "vsp"), c.want_vsp) << "over " << (*c.below ? c.below : "nothing");
        EXPECT_EQ(hero(r, 2, "vsp"), 0) << "hovering, over " << c.below;
        if (below == "barrier") {
            EXPECT_EQ(r.frame(2)["instances"]["barrier"][0]["y"], 1050 + 512) << "resting with its top at 1050";
        }
    }
}

TEST(HeroLanding, TheSoundNeedsAFrameWithNoGroundWithin300PixelsAndNeverPlaysInTheFirstFrame) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    auto standing = hero_test::run(m, "", 10);
    for (long long f = 1; f <= 10; ++f) EXPECT_EQ(hero_test::count_sound(standing, f, "sound_land"), 0) << f;
    EXPECT_EQ(hero(standing, 1, "landed"), 1);

    auto jumping = hero_test::run(m, "2 key space 1\n3 key space 0\n", 30);
    std::vector<long long> landings;
    for (long long f = 1; f <= 30; ++f)
        if (hero_test::count_sound(jumping, f, "sound_land") > 0) landings.push_back(f);
    // Frame 22 starts exactly 300 px up (the box only touches the floor); frame 23 is closer.
    EXPECT_EQ(landings, std::vector<long long>{23});
}

// The drop onto the ground at the start goes one pixel at a time; a hero
// placed absurdly far above the room must still start on the ground at once,
// on the same spot as one placed just above it, also on ground that lies
// above the room's top edge.
TEST(HeroFalling, AHeroPlacedFarAboveTheRoomStartsOnTheGroundBelowIt) {
    struct Case {
        double start_y;
        bool ledge_above_the_room;  // a piece of ground at y = -2000 under the hero
        double near_y;              // a start just above the same ground
    };
    const Case cases[] = {
        {-1e17, false, 500}, {-1e12, false, 500}, {-3000, false, 500}, {-1e17, true, -2500}, {-1e9, true, -2500},
    };
    for (const Case& c : cases) {
        auto room = [&](double y) {
            scenario::Map m = hero_test::floor_room();
            if (c.ledge_above_the_room) m.add("ground_wall_solid", 0, -2000);
            m.add("player", 100, y);
            return m;
        };
        auto far = hero_test::run(room(c.start_y), "", 2);
        auto near = hero_test::run(room(c.near_y), "", 2);
        ASSERT_EQ(far.exit_code, 0) << c.start_y << ": " << far.stderr_text;
        for (long long f : {1, 2}) {
            EXPECT_EQ(hero(far, f, "y"), hero(near, f, "y")) << "start " << c.start_y << ", frame " << f;
            EXPECT_EQ(hero(far, f, "landed"), 1) << "start " << c.start_y << ", frame " << f;
        }
    }
}

TEST(HeroFalling, FallingBelowTheRoomRestartsIt) {
    scenario::Map m;  // no ground at all: the hero stays where it is placed, then falls
    m.add("player", 1000, 500);
    auto r = hero_test::run(m, "", 40);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    long long out = 0;
    for (long long f = 1; f <= 40 && out == 0; ++f)
        if (hero(r, f, "y") - 256 > 2048) out = f;
    ASSERT_GT(out, 0) << "the hero never left the room";
    EXPECT_EQ(hero(r, 1, "vsp"), 6);
    // The frame after it left sees it below the room and asks for the restart.
    EXPECT_GT(hero(r, out + 1, "y"), hero(r, out, "y"));
    EXPECT_EQ(hero(r, out + 2, "y"), 506) << "a fresh hero from the room's layout";
    EXPECT_EQ(hero(r, out + 2, "pos"), 2);
}

TEST(HeroFalling, FallingOutOfAPersistentRoomRebuildsItFromItsLayout) {
    scenario::Map m;
    m.prop("persistent", true);
    m.add("player", 1000, 500);
    m.add("bone", 1000, 1400);  // in the way of the fall: taken on the way down
    auto r = hero_test::run(m, "", 40, "bone");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    long long out = 0;
    for (long long f = 1; f <= 40 && out == 0; ++f)
        if (hero(r, f, "y") - 256 > 2048) out = f;
    ASSERT_GT(out, 0) << "the hero never left the room";
    EXPECT_EQ(hero(r, out, "boneinv"), 1);
    EXPECT_EQ(r.frame(out)["instances"]["bone"].size(), 0u);
    EXPECT_EQ(hero(r, out + 2, "y"), 506) << "a fresh hero from the room's layout";
    EXPECT_EQ(hero(r, out + 2, "boneinv"), 0);
    EXPECT_EQ(r.frame(out + 2)["instances"]["bone"].size(), 1u) << "the bone is back";
}

TEST(HeroWorlds, AnOverlapWithASolidOfItsOwnWorldFlipsTheWorld) {
    struct Case {
        const char* piece;
        int start_life;
        int after_frame_1;
        int after_frame_2;
    };
    const Case cases[] = {
        {"ground_oval_right_alive", 1, 0, 0},  // dead, it no longer meets the alive piece
        {"ground_oval_right_dead", 0, 1, 1},
        {"ground_oval_right_dead", 1, 1, 1},  // another world's piece is not there
        {"ground_oval_left_solid", 1, 0, 1},  // solid in both: flips while inside
    };
    for (const Case& c : cases) {
        scenario::Map m = floor_room();
        m.add("player", 1000, kFloor, {{"lifestate", c.start_life}, {"prevlifestate", c.start_life}});
        m.add(c.piece, 900, kFloor - 200);
        auto r = hero_test::run(m, "", 2);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        EXPECT_EQ(hero(r, 1, "lifestate"), c.after_frame_1) << c.piece << " from " << c.start_life;
        EXPECT_EQ(hero(r, 2, "lifestate"), c.after_frame_2) << c.piece << " from " << c.start_life;
        // The alpha was set before the flip: it follows a frame later.
        EXPECT_EQ(hero(r, 1, "alpha"), c.start_life == 1 ? 1 : 0.5) << c.piece;
        EXPECT_EQ(hero(r, 2, "alpha"), c.after_frame_1 == 1 ? 1 : 0.5) << c.piece;
    }
}

TEST(HeroRestart, Holding41FramesRunsBackAnd42RestartTheRoom) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    auto short_hold = hero_test::run(m, "1 key backspace 1\n42 key backspace 0\n", 90);
    EXPECT_EQ(hero(short_hold, 9, "restart_timer"), 1);
    EXPECT_EQ(hero(short_hold, 41, "restart_timer"), 97);
    EXPECT_EQ(hero(short_hold, 42, "restart_timer"), 94);
    EXPECT_EQ(hero(short_hold, 82, "restart_timer"), -26);
    EXPECT_EQ(hero(short_hold, 90, "restart_timer"), -26);
    EXPECT_EQ(hero(short_hold, 90, "pos"), 91) << "the same hero all along";

    auto long_hold = hero_test::run(m, "1 pad0 connect\n1 pad0 y 1\n44 pad0 y 0\n", 44);
    EXPECT_EQ(hero(long_hold, 42, "restart_timer"), 100);
    EXPECT_EQ(hero(long_hold, 43, "pos"), 2) << "a fresh hero";
    EXPECT_EQ(hero(long_hold, 43, "restart_timer"), -23) << "Y still held in its first frame";
}

TEST(HeroView, TheRightStickAndTheArrowKeysNudgeTheView) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    auto r = hero_test::run(m, "1 pad0 connect\n2 pad0 rightx 0.5\n3 pad0 rightx 0\n3 key down 1\n", 3);
    const double x1 = r.frame(1)["view"]["x"], y1 = r.frame(1)["view"]["y"];
    EXPECT_DOUBLE_EQ(r.frame(2)["view"]["x"].get<double>() - x1, 30);
    EXPECT_DOUBLE_EQ(r.frame(3)["view"]["y"].get<double>() - y1, 60);
}

}  // namespace
