// Falling leaves and snow, the background leaf and the clouds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace {

// Alive ground at y 600 and dead ground at y 1200, both spanning x 400..656;
// the hero hovers far to the right in the given life state.
scenario::Map two_grounds(double hero_lifestate) {
    scenario::Map m;
    m.add("player", 3000, 1000, {{"grav", 0}, {"lifestate", hero_lifestate}});
    // The dead ground lies below the alive one, so a leaf of the dead world has to fall past the
    // alive ground to reach it. Leaves that are meant to land need an x well within 400..656.
    m.add("alive_mask", 400, 600).add("dead_mask", 400, 1200);
    return m;
}

// The kinds must name whatever the test looks up later, as the checks read instances from the
// trace.
scenario::Result run_level(const scenario::Map& m, long long frames, const std::string& kinds) {
    return scenario::Run().room("world1_level1", m).start("world1_level1").frames(frames).trace_kinds(kinds).go();
}

// A leaf that falls straight (its scales stay put) at 10 pixels a frame.
nlohmann::json steady(nlohmann::json props = nlohmann::json::object()) {
    props["sp"] = 5;  // doubled on the first frame
    props["spin_x_speed"] = 0;
    props["spin_y_speed"] = 0;
    props["image_xscale"] = 1;
    // The one value a caller may choose; the other properties set here overwrite what was passed
    // in.
    if (!props.contains("image_yscale")) props["image_yscale"] = 1;
    return props;
}

// Returns a reference into the result, so r has to outlive it. If no instance of the kind is left
// in that frame, at(0) throws and the test fails.
const nlohmann::json& first_of(const scenario::Result& r, long long f, const std::string& kind) {
    return r.frame(f)["instances"][kind].at(0);
}

TEST(FallingLeaf, LandsOnTheGroundOfTheWorldItWasBornIn) {
    struct Case {
        double lifestate;
        double land_y;  // the first y, in steps of 10 from 100, at which its box (y +-12) meets the ground
        double frame_shown;
    };
    // At y 580 the box ends at 592, above the ground at 600; at 590 it ends at 602 and meets it.
    // That is frame 49, as (590 - 100) / 10 = 49. The dead ground is reached the same way at 1190
    // on frame 109, so 130 frames cover both.
    for (const Case& c : {Case{1, 590, 0}, Case{0, 1190, 1}}) {
        auto r = run_level(two_grounds(c.lifestate).add("fallingleaf", 500, 100, steady()), 130, "fallingleaf");
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        const auto& leaf = first_of(r, 130, "fallingleaf");
        EXPECT_EQ(leaf["lifestate"], c.lifestate);
        EXPECT_EQ(leaf["falling"], 0) << "lifestate " << c.lifestate;
        EXPECT_EQ(leaf["y"], c.land_y) << "lifestate " << c.lifestate;
        EXPECT_EQ(leaf["image_index"], c.frame_shown) << "lifestate " << c.lifestate;
        // Still 10 at the end of the run, so the doubling of sp happens once and not on each
        // frame.
        EXPECT_EQ(leaf["sp"], 10);
    }
}

TEST(FallingLeaf, FlattensToJustAboveFourTenthsOnceLanded) {
    auto r = run_level(two_grounds(1)
                           .add("fallingleaf", 450, 100, steady({{"image_yscale", 0.45}}))
                           .add("fallingleaf", 550, 100, steady()),
                       80, "fallingleaf");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // Both land on frame 49 (y 590); the flat one keeps its scale, the other loses 0.1 a frame.
    for (long long f = 50; f <= 80; ++f) {
        // Instances come in the order they were added, so 0 is the flat leaf. One step of 0.1
        // would take it from 0.45 to 0.35, below the limit, so it must not be taken.
        const auto& flat = r.frame(f)["instances"]["fallingleaf"].at(0);
        ASSERT_EQ(flat["falling"], 0);
        EXPECT_NEAR(flat["image_yscale"].get<double>(), 0.45, 1e-9) << "frame " << f;
        EXPECT_EQ(flat["image_angle"], 0);
    }
    const auto& upright = r.frame(50)["instances"]["fallingleaf"].at(1);
    EXPECT_NEAR(upright["image_yscale"].get<double>(), 0.9, 1e-9);
    // From 0.9 on frame 50 the scale reaches 0.5 on frame 54, so by frame 56 flattening must have
    // ended. The band leaves room for the rounding of repeated steps of 0.1, while one step too
    // many would fall below 0.4.
    for (long long f = 56; f <= 80; ++f) {
        double ys = r.frame(f)["instances"]["fallingleaf"].at(1)["image_yscale"].get<double>();
        EXPECT_GT(ys, 0.4) << "frame " << f;
        EXPECT_LE(ys, 0.5 + 1e-9) << "frame " << f;
    }
}

TEST(FallingParticles, WaitFiveSecondsThenFadeAtTheirOwnPace) {
    struct Case {
        std::string kind;
        double fade;  // opacity lost per frame after the wait
    };
    for (const Case& c : {Case{"fallingleaf", 0.05}, Case{"fallingsnow", 0.00005}}) {
        // 49 frames to fall, 150 to wait and 30 to watch the fade.
        auto r = run_level(two_grounds(1).add(c.kind, 500, 100, steady()), 49 + 150 + 30, c.kind);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        const long long landed = 49;
        ASSERT_EQ(first_of(r, landed, c.kind)["falling"], 0) << c.kind;
        // The count starts at 150 and loses its first one on the frame after landing. It runs out
        // on frame 199, where the opacity is still full, and frame 200 shows the first loss.
        EXPECT_EQ(first_of(r, landed + 1, c.kind)["timer"], 149) << c.kind;
        EXPECT_EQ(first_of(r, landed + 150, c.kind)["image_alpha"], 1) << c.kind;
        EXPECT_NEAR(first_of(r, landed + 151, c.kind)["image_alpha"].get<double>(), 1 - c.fade, 1e-12) << c.kind;
        EXPECT_NEAR(first_of(r, landed + 152, c.kind)["image_alpha"].get<double>(), 1 - 2 * c.fade, 1e-12) << c.kind;
        // By frame 224 there have been 25 fading frames. A leaf needs only 20 of them, as 20 *
        // 0.05 = 1, and is gone; snow has lost just 0.00125 and must still be there.
        const bool gone = r.frame(landed + 150 + 25)["instances"][c.kind].empty();
        EXPECT_EQ(gone, c.kind == "fallingleaf") << c.kind;
    }
}

TEST(FallingParticles, FallThroughTheRoomBottomAndAreRemoved) {
    struct Case {
        std::string kind;
    };
    for (const Case& c : {Case{"fallingleaf"}, Case{"fallingsnow"}, Case{"fallingleafBG"}}) {
        scenario::Map m;
        // A low room without any ground, so nothing can stop the fall. At 10 a frame a leaf
        // starting at 900 passes 1024 on frame 13, long before frame 40.
        m.height = 1024;
        m.add("player", 3000, 500, {{"grav", 0}}).add(c.kind, 200, 900, steady());
        auto r = run_level(m, 40, c.kind);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        // Shows that the particle existed at first, so that its absence later means removal.
        EXPECT_EQ(r.frame(1)["instances"][c.kind].size(), 1u) << c.kind;
        EXPECT_TRUE(r.frame(40)["instances"][c.kind].empty()) << c.kind;
    }
}

TEST(FallingSnow, FallsStraightWithoutTurning) {
    // The spin speeds are not zeroed as steady would do, so the snow has to keep still by itself.
    auto r = run_level(two_grounds(1).add("fallingsnow", 500, 100, {{"sp", 5}}), 10, "fallingsnow");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const auto& start = first_of(r, 1, "fallingsnow");
    const auto& later = first_of(r, 10, "fallingsnow");
    EXPECT_EQ(later["image_angle"], start["image_angle"]);
    EXPECT_EQ(later["image_xscale"], start["image_xscale"]);
    EXPECT_EQ(later["image_yscale"], start["image_yscale"]);
    EXPECT_EQ(later["image_index"], 0);
    // The sp of 5 is doubled to 10 on the first frame, and nine frames lie between frame 1 and
    // frame 10.
    EXPECT_EQ(later["y"].get<double>() - start["y"].get<double>(), 90);
}

TEST(FallingLeaf, RollsItsLooksWithinTheirRanges) {
    scenario::Map m = two_grounds(1);
    // Twenty leaves give twenty random rolls to check. They start left of both grounds, so none
    // can land.
    for (int k = 0; k < 20; ++k) m.add("fallingleaf", 100 + 10 * k, 50);
    auto r = run_level(m, 1, "fallingleaf");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    for (const auto& leaf : r.frame(1)["instances"]["fallingleaf"]) {
        // After the first frame: speed and size doubled.
        EXPECT_GE(leaf["sp"].get<double>(), 10);
        // Before doubling, the speed was rolled within 5..25 and the size within 0.8..1.2.
        EXPECT_LE(leaf["sp"].get<double>(), 50);
        EXPECT_GE(leaf["size"].get<double>(), 1.6);
        EXPECT_LE(leaf["size"].get<double>(), 2.4);
        EXPECT_LE(std::fabs(leaf["rotate_speed"].get<double>()), 10);
        // The direction is a sign, either 1 or -1.
        EXPECT_EQ(std::fabs(leaf["X_dir"].get<double>()), 1);
        EXPECT_EQ(std::fabs(leaf["Y_dir"].get<double>()), 1);
        // The wait has not begun to run down, since the leaf is still falling.
        EXPECT_EQ(leaf["timer"], 150);
    }
}

TEST(FallingLeaf, SettlesAmongTheBarriersAtTheFirstOnesDepth) {
    struct Case {
        std::vector<double> barrier_depths;  // in creation order
        double leaf_depth;
    };
    // Without barriers the depth is 0. With two, the first one made decides: 25 is taken although
    // -40 is the lower value.
    for (const Case& c : {Case{{}, 0}, Case{{-40}, -40}, Case{{25, -40}, 25}}) {
        scenario::Map m = two_grounds(1);
        // The barriers are added before the particles and stand far to their right, so the depth
        // comes from a barrier being in the room and not from touching it.
        for (std::size_t k = 0; k < c.barrier_depths.size(); ++k)
            m.add("barrier", 1500 + 200 * k, 1000, {{"depth", c.barrier_depths[k]}});
        m.add("fallingleaf", 500, 100).add("fallingsnow", 550, 100);
        auto r = run_level(m, 1, "fallingleaf,fallingsnow");
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        EXPECT_EQ(first_of(r, 1, "fallingleaf")["depth"], c.leaf_depth) << c.barrier_depths.size() << " barriers";
        EXPECT_EQ(first_of(r, 1, "fallingsnow")["depth"], c.leaf_depth) << c.barrier_depths.size() << " barriers";
    }
}

TEST(Clouds, DriftLeftAndComeBackFromTheRightAtAWanderingHeight) {
    struct Case {
        std::string kind;
        double speed, width;
    };
    for (const Case& c : {Case{"cloud1", 2, 512}, Case{"cloud2", 3, 640}, Case{"cloud3", 1, 384}}) {
        scenario::Map m;
        m.add("player", 3000, 1000, {{"grav", 0}});
        // Its right edge reaches x 0 on frame 3 and passes it on frame 4.
        m.add(c.kind, -c.width / 2 + 3 * c.speed, 500);
        auto r = run_level(m, 6, c.kind);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        // With cloud1 the start is -256 + 6 = -250, then -252 on frame 1 and -256 on frame 3,
        // where its right edge is exactly at 0. Touching the edge is not yet enough to be
        // replaced.
        EXPECT_DOUBLE_EQ(first_of(r, 1, c.kind)["x"].get<double>(), -c.width / 2 + 2 * c.speed) << c.kind;
        EXPECT_DOUBLE_EQ(first_of(r, 3, c.kind)["x"].get<double>(), -c.width / 2) << c.kind;
        ASSERT_EQ(r.frame(4)["instances"][c.kind].size(), 1u) << c.kind;
        const auto& back = first_of(r, 4, c.kind);
        // The cloud is not moved back: a new one with its own id takes its place, and the old one
        // is gone in the same frame.
        EXPECT_NE(back["id"], first_of(r, 3, c.kind)["id"]) << c.kind;
        // The new cloud starts just outside the right edge, so it drifts in rather than popping up
        // in sight.
        EXPECT_DOUBLE_EQ(back["x"].get<double>(), m.width + c.width / 2) << c.kind;
        // The height is rolled anew, at most 200 from the old one.
        EXPECT_LE(std::fabs(back["y"].get<double>() - 500), 200) << c.kind;
        // Two steps in two frames: the new cloud does not move on the frame it appears, and then
        // drifts at the same speed.
        EXPECT_DOUBLE_EQ(first_of(r, 6, c.kind)["x"].get<double>(), m.width + c.width / 2 - 2 * c.speed) << c.kind;
    }
}

}  // namespace
