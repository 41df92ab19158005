// Which animation the hero plays and how its frames step, where a carried
// key sits in its hand, ladders, and the restart ring's geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hero_rooms.h"
#include "player/indicators.h"

namespace {

using hero_test::floor_room;
using hero_test::hero;
using hero_test::kFloor;

std::string sprite_of(const scenario::Result& r, long long f) { return r.frame(f)["player"]["sprite"]; }

// The script gives three stages: running on frames 1 to 5, standing on 6 and 7, and a one-frame
// tap of space on 8. The checks end at frame 17, well inside the 22 frames run.
TEST(HeroAnimation, StandsRunsAndSteadiesItsJumpFrame) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    // Run for 5 frames, stop, then jump from standing on frame 8.
    auto r = hero_test::run(m, "1 key d 1\n6 key d 0\n8 key space 1\n9 key space 0\n", 22);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    for (long long f = 1; f <= 5; ++f) {
        EXPECT_EQ(sprite_of(r, f), "player_run") << f;
        // The index steps by one a frame and has already stepped on the frame the run begins, so
        // it equals the frame number.
        EXPECT_EQ(hero(r, f, "image_index"), f) << f;
    }
    EXPECT_EQ(sprite_of(r, 6), "player_stand");
    EXPECT_EQ(hero(r, 8, "image_index"), 0) << "a jump restarts the animation";
    // From frame 9 it ends its frames over 100 px up: the jump climbs to its last frame and holds it.
    for (long long f = 9; f <= 17; ++f) {
        EXPECT_EQ(sprite_of(r, f), "player_jump") << f;
        // Counted from the restart at frame 8: frame 9 shows 1, frame 15 shows 7, and 16 and 17
        // still show 7.
        EXPECT_EQ(hero(r, f, "image_index"), std::min<double>(static_cast<double>(f - 8), 7)) << f;
    }
}

TEST(HeroAnimation, RunningFramesWrapAfterTheLastOfTwentySeven) {
    scenario::Map m = floor_room();
    m.add("player", 200, kFloor);
    // The run lasts 28 frames so that it passes the wrap: index 26 on frame 26, 0 on 27, then 1,
    // which shows that stepping goes on.
    auto r = hero_test::run(m, "1 key d 1\n", 28);
    EXPECT_EQ(hero(r, 26, "image_index"), 26);
    EXPECT_EQ(hero(r, 27, "image_index"), 0);
    EXPECT_EQ(hero(r, 28, "image_index"), 1);
}

// A ladder from the floor up to y = 512, the hero at its foot.
scenario::Map ladder_room(nlohmann::json ladder2_props = nullptr) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    // The null default places the plain ladder. Passing properties places ladder2 at the same spot
    // instead, with those properties.
    if (ladder2_props.is_null()) m.add("ladder", 1000, kFloor - 512);
    else m.add("ladder2", 1000, kFloor - 512, ladder2_props);
    return m;
}

TEST(HeroLadders, ClimbingUpPlaysTheClimbBackwardAtHalfSpeedAndStopsWhereTheLadderEnds) {
    auto r = hero_test::run(ladder_room(), "1 key w 1\n", 12);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(hero(r, 1, "y"), kFloor - 60);
    EXPECT_EQ(sprite_of(r, 2), "player_climb");
    EXPECT_EQ(hero(r, 2, "onladder"), 1);
    // The climb has eight frames, so 0 - 0.5 + 8 = 7.5, and the next half step back gives 7.
    EXPECT_EQ(hero(r, 2, "image_index"), 7.5) << "0.5 back from frame 0 wraps to the last frame";
    EXPECT_EQ(hero(r, 3, "image_index"), 7);
    EXPECT_EQ(hero(r, 3, "y"), kFloor - 180);
    // Up is refused once the top of the box would leave the ladder: its top
    // (y - 256) must stay at or below the ladder's top at 512.
    EXPECT_EQ(hero(r, 12, "y"), hero(r, 11, "y"));
    // The bound allows one 60 px step past the ladder's top. Four steps from the floor put the
    // box's top at 528 and a fifth at 468, both above the limit of 452; a sixth, at 408, would
    // fail.
    EXPECT_GE(hero(r, 12, "y") - 256, kFloor - 512 - 60);
    EXPECT_EQ(hero(r, 12, "vsp"), 0);
}

TEST(HeroLadders, SidewaysOrJumpLetsGoWithoutAJump) {
    for (const char* key : {"d", "space"}) {
        // Frames 1 to 3 climb, 4 holds on, 5 presses the key under test and 6 shows the fall, so a
        // change to one event's frame shifts the checks below.
        const std::string script = std::string("1 key w 1\n4 key w 0\n5 key ") + key + " 1\n";
        auto r = hero_test::run(ladder_room(), script, 6);
        EXPECT_EQ(hero(r, 4, "onladder"), 1) << key << ": stays on the ladder without climbing";
        EXPECT_EQ(hero(r, 4, "y"), hero(r, 3, "y")) << key;
        EXPECT_EQ(hero(r, 5, "onladder"), 0) << key;
        EXPECT_EQ(hero(r, 5, "y"), hero(r, 4, "y")) << key << ": lets go, neither jumping nor falling yet";
        // y grows downward, so a larger y is a fall. The climb has left the hero well above the
        // floor, with room to drop.
        EXPECT_GT(hero(r, 6, "y"), hero(r, 5, "y")) << key << ": then falls";
    }
}

TEST(HeroLadders, ARisingLadderCarriesTheHeroOnePixelAFrameOnTopOfItsClimb) {
    // The extending ladder's reach comes from its own box: it rises up to 512
    // px above its origin.
    struct Case {
        int powered;
        double per_frame_still;  // y change per frame while holding on without climbing
    };
    for (const Case c : {Case{1, -1}, Case{0, 0}}) {
        auto r = hero_test::run(ladder_room({{"powered", c.powered}}), "1 key w 1\n4 key w 0\n", 12, "ladder");
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        // Up is released on frame 4. The first difference compares frames 5 and 6, so no climbing
        // step gets into it.
        for (long long f = 6; f <= 12; ++f)
            EXPECT_EQ(hero(r, f, "y") - hero(r, f - 1, "y"), c.per_frame_still)
                << "powered " << c.powered << ", frame " << f;
        if (c.powered) {
            // The 60 px climb and the ladder's 1 px rise add up within one frame; upward is
            // negative.
            EXPECT_EQ(hero(r, 3, "y") - hero(r, 2, "y"), -61) << "climbing and carried";
        }
    }
}

// The carried-item table for the running animation, from the hand's loop.
constexpr double kRunDx[27] = {-179, -173, -169, -164, -145, -137, -128, -110, -74,  -48,  -17,  -1,   0,   0,
                               52,   60,   50,   -11,  -40,  -36,  -75,  -111, -133, -163, -174, -175, -183};
// Offsets down from the top of the hero's box, which is y - 256. Unlike kRunDx and kRunR they are
// not multiplied by the facing.
constexpr double kRunDy[27] = {25, 27, 41, 45,  64,  81,  80,  92,  108, 108, 92, 81, 81, 81,
                               65, 70, 72, 100, 103, 113, 112, 105, 96,  64,  41, 42, 28};
constexpr double kRunR[27] = {-150, -140, -130, -120, -110, -90, -90,  -70,  -60,  -50,  -40,  -30,  -20, -1,
                              0,    0,    0,    -40,  -60,  -90, -100, -110, -120, -130, -130, -130, -130};

TEST(HeroCarrying, AKeyFollowsTheHandFrameByFrameMirroredByFacing) {
    scenario::Map m = floor_room();
    m.add("player", 1500, kFloor);
    m.add("key", 1500, kFloor - 40);
    // Run right, then left, then stand, then jump.
    auto r =
        hero_test::run(m, "1 key d 1\n31 key d 0\n31 key a 1\n36 key a 0\n40 key space 1\n41 key space 0\n", 48, "key");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    for (long long f = 1; f <= 48; ++f) {
        const auto& hero_j = r.frame(f)["player"];
        const auto& key = r.frame(f)["instances"]["key"].at(0);
        const double hx = hero_j["x"], hy = hero_j["y"], dir = hero_j["dir"];
        const std::string anim = hero_j["sprite"];
        double dx = 0, dy = 0, rot = 0;
        if (anim == "player_run") {
            // The row is the index rounded to the nearest frame. The remainder keeps it inside the
            // table: 26.5 rounds to 27, one past the last row, and becomes row 0.
            const int row = static_cast<int>(std::floor(hero_j["image_index"].get<double>() + 0.5)) % 27;
            dx = kRunDx[row], dy = kRunDy[row], rot = kRunR[row];
        } else if (anim == "player_stand") {
            dx = -110, dy = 123, rot = -90;
        } else if (anim == "player_jump") {
            dx = -155, dy = 72, rot = -120;
        } else {
            ADD_FAILURE() << "frame " << f << ": unexpected animation " << anim;
            // Without this the key would also be compared with the zero offsets, adding misleading
            // failures to the one just recorded.
            continue;
        }
        EXPECT_EQ(key["held"], 1) << f;
        EXPECT_EQ(key["image_index"], 0) << f << ": the carried frame";
        EXPECT_EQ(key["image_xscale"], dir) << f;
        // Example for the standing row, dx -110 and rotation -90: facing right the key is at hx -
        // 110 and angle -90, facing left at hx + 110 and angle 90.
        EXPECT_EQ(key["x"].get<double>(), hx + dx * dir) << f << " " << anim;
        EXPECT_EQ(key["y"].get<double>(), hy - 256 + dy) << f << " " << anim;
        EXPECT_EQ(key["image_angle"].get<double>(), rot * dir) << f << " " << anim;
    }
    // These three checks prove that the script really reached the left run, the stand and the
    // jump; the loop would pass without them if a stage never came.
    EXPECT_EQ(r.frame(35)["player"]["dir"], -1);
    EXPECT_EQ(r.frame(38)["player"]["sprite"], "player_stand");
    EXPECT_EQ(r.frame(44)["player"]["sprite"], "player_jump");
}

TEST(HeroCarrying, OnlyOneKeyAtATimeAndAUsedKeyIsNeverTakenAgain) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    m.add("key", 1000, kFloor - 40);
    m.add("key", 1010, kFloor - 40, {{"used", 1}});
    m.add("key", 1020, kFloor - 40);
    auto r = hero_test::run(m, "", 2, "key");
    const auto& keys = r.frame(2)["instances"]["key"];
    // Guards the indexing below, which counts on the trace listing the keys in the order they were
    // added.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0]["held"], 1);
    EXPECT_EQ(keys[1]["held"], 0);
    EXPECT_EQ(keys[2]["held"], 0);
    EXPECT_EQ(keys[2]["image_index"], 1) << "lying";
    // The hero stores the id of the key it carries, not just a flag.
    EXPECT_EQ(r.frame(2)["player"]["holdingkey"], keys[0]["id"]);
}

TEST(HeroSword, TheAttackHidesTheSwordAndLeavesTheKeyWhereItWas) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    m.add("key", 1000, kFloor - 40);
    m.add("sword", 1000, kFloor - 40);
    auto r = hero_test::run(m, "5 key left ctrl 1\n6 key left ctrl 0\n", 12, "key,sword");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    auto key = [&](long long f) { return r.frame(f)["instances"]["key"].at(0); };
    auto sword = [&](long long f) { return r.frame(f)["instances"]["sword"].at(0); };
    // Frame 4 is the last before the press. It has to show the sword in hand already, and it is
    // the reference for the key's place during the stroke.
    ASSERT_EQ(sword(4)["held"], 1);
    EXPECT_EQ(sword(4)["visible"], 1);
    EXPECT_EQ(sword(4)["image_angle"], -90 + 90) << "standing row, holding angle 90 facing right";
    long long attack_frames = 0;
    for (long long f = 5; f <= 12; ++f) {
        if (sprite_of(r, f) != "player_attack") continue;
        ++attack_frames;
        EXPECT_EQ(sword(f)["visible"], 0) << f;
        EXPECT_EQ(key(f)["x"], key(4)["x"]) << f;
        EXPECT_EQ(key(f)["y"], key(4)["y"]) << f;
        EXPECT_EQ(key(f)["image_angle"], key(4)["image_angle"]) << f;
    }
    // The index steps by 3, filling frames 5 to 8, and the hero stands again on 9. The count also
    // keeps the loop above from passing with no attack frame seen.
    EXPECT_EQ(attack_frames, 4) << "0, 3, 6, 9 and at 12 it ends";
    EXPECT_EQ(sprite_of(r, 9), "player_stand");
    EXPECT_EQ(sword(9)["visible"], 1);
    EXPECT_EQ(hero(r, 9, "attacking"), 0);
}

TEST(HeroSword, TheStrokeKillsThePastSelfOnlyWithin256PixelsInFront) {
    struct Case {
        double self_offset;  // where the past self stands, from the hero
        int want_life;
    };
    // One target in front within reach, one equally far behind, and one in front but beyond 256. A
    // lifestate of 0 means killed.
    for (const Case c : {Case{200, 0}, Case{-200, 1}, Case{340, 1}}) {
        scenario::Map m = floor_room();
        // The two swap places: the hero ends at 1000, its past self at 1000 + offset.
        m.add("player", 1000 + c.self_offset, kFloor);
        m.add("clone1", 1000, kFloor);
        // The sword lies where the hero ends up after the swap, not where the map places it.
        m.add("sword", 1000, kFloor - 40);
        // Built by hand because hero_test::run has no way to add a file to the run.
        scenario::Run run;
        run.room("world1_level5a", m).start("world1_level5a").frames(3).input("2 key left ctrl 1\n");
        run.file("world1_level5.ini", "[abutton]\n1=0\n");
        auto r = run.go();
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        EXPECT_EQ(hero(r, 2, "attacking"), 1);
        EXPECT_EQ(r.frame(2)["clone1"]["lifestate"], c.want_life) << "past self at " << c.self_offset;
    }
}

// The angle a strip reaches: its last vertex seen from the centre, counted
// counterclockwise from the start angle.
double covered(const std::vector<rt::Vertex>& strip, double cx, double cy, double start) {
    const rt::Vertex& last = strip.back();
    // Screen y grows downward, so it is negated to count counterclockwise. The loop below brings
    // the result into the range above 0 up to 360; a full ring ends at its start angle, and its
    // difference of -360 must read as 360, not 0. The strip must not be empty.
    double a = std::atan2(-(last.y - cy), last.x - cx) * 180 / rt::kPi - start;
    while (a <= 0) a += 360;
    return a;
}

TEST(RestartRing, CoversStepsOf1Point8DegreesAndAShortLastStep) {
    struct Case {
        double value;
        double degrees;
        std::size_t vertices;
    };
    // The middle term of each vertex count is the number of full 1.8 degree steps, two per unit of
    // value. Value 1 takes 2 steps to 3.6 degrees and a short one of 0.3; 50 takes 100 to 180 and
    // 45/101 more; 100 takes 200 and lands on 360 exactly.
    const Case cases[] = {
        {1, 3.9, 3 + 2 + 2},
        {50, 180 + 45.0 / 101, 3 + 100 + 2},
        {100, 360, 3 + 200 + 2},
    };
    for (const Case& c : cases) {
        const auto strip = game::ring_strip(640, 360, 100, 270, c.value, 24);
        // Fatal, because the checks below index the strip and read its last vertex.
        ASSERT_EQ(strip.size(), c.vertices) << c.value;
        EXPECT_NEAR(covered(strip, 640, 360, 270), c.degrees, 1e-9) << c.value;
        // The first two vertices span the ring at the bottom of the circle.
        EXPECT_NEAR(strip[0].x, 640, 1e-9);
        // The band is 24 wide and centred on radius 100, so its edges lie at 100 - 12 = 88 and 100
        // + 12 = 112. Start angle 270 points down the screen, hence the plus.
        EXPECT_NEAR(strip[0].y, 360 + 88, 1e-9) << "inner side";
        EXPECT_NEAR(strip[1].y, 360 + 112, 1e-9) << "outer side";
        EXPECT_EQ(strip[0].u, 0);
        EXPECT_EQ(strip[1].u, 1);
        // The strip alternates sides all the way, closing with one of each.
        for (std::size_t i = 0; i + 1 < strip.size(); ++i)
            EXPECT_NE(strip[i].u, strip[i + 1].u) << "value " << c.value << ", vertex " << i;
    }
    EXPECT_GT(covered(game::ring_strip(0, 0, 100, 270, 50, 24), 0, 0, 270), 180);
}

TEST(RestartRing, NothingIsDrawnAtZeroOrBelow) {
    // NaN compares false with everything, so a test for "zero or below" alone would let it
    // through; it must give an empty strip too.
    for (double v : {0.0, -2.0, -26.0, std::nan("")}) EXPECT_TRUE(game::ring_strip(0, 0, 100, 270, v, 24).empty()) << v;
}

}  // namespace
