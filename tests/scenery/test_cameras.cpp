// The trailing camera and the zones that shape the view: start shots, zoom
// zones, tilt zones and the fixed screen size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenery/smooth_approach.h"
#include "support/scenario.h"

namespace {

// Runs small made-up rooms and reads the view and the traced instances back frame by frame, to pin
// how cameras and zones move and resize the view. Most tests take a map from level_with_hero, add
// one or two zones, play it with run_level and read the width and height through view_w and
// view_h. The exit code is asserted before frames are read, so a failed run shows its stderr text
// instead of a confusing lookup error. The first test stands apart: it calls smooth_approach
// directly with a value, a target and a fraction of the gap.
TEST(SmoothApproach, CoversTheFractionOfTheGapAndSnapsWhenClose) {
    struct Case {
        double value, target, fraction, expected;
    };
    // With fraction 1 the whole gap is covered in one call, so -4 lands on 4. The last row starts
    // on its target and must stay there.
    const std::vector<Case> cases = {
        {0, 10, 0.5, 5},          {10, 0, 0.5, 5}, {-4, 4, 1, 4}, {9.9996, 10, 0.5, 10},  // under 0.0005 away: there
        {9.999, 10, 0.5, 9.9995},                                                         // 0.001 away: still eased
        {3, 3, 0.5, 3},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(game::smooth_approach(c.value, c.target, c.fraction), c.expected)
            << c.value << " toward " << c.target;
}

// The hero hovers (no gravity) at (1000, 1000); its box spans x 950..1050, y 744..1000.
scenario::Map level_with_hero(nlohmann::json hero_props = nlohmann::json::object()) {
    // Set after the caller's properties, so a grav passed in is overwritten. The parameter is a
    // copy, so the caller's object stays as it was.
    hero_props["grav"] = 0;
    scenario::Map m;
    m.add("player", 1000, 1000, hero_props);
    return m;
}

// Plays the map as world1_level1. Tests that read only the view leave kinds empty; those that look
// up instances must name their kinds here.
scenario::Result run_level(const scenario::Map& m, long long frames, const std::string& kinds = "") {
    scenario::Run run;
    run.room("world1_level1", m).start("world1_level1").frames(frames);
    if (!kinds.empty()) run.trace_kinds(kinds);
    return run.go();
}

// Frames count from 1, and f must lie within the frames that were run.
double view_w(const scenario::Result& r, long long f) { return r.frame(f)["view"]["w"].get<double>(); }
double view_h(const scenario::Result& r, long long f) { return r.frame(f)["view"]["h"].get<double>(); }

TEST(Camera, TrailsTheHeroByHalfTheGapAndTheNavigatorFollowsIt) {
    // The hero makes its camera where it stands, then drifts 10 px right per frame.
    scenario::Map m = level_with_hero({{"speed", 10}});
    auto r = run_level(m, 4, "camera,navigator,parallax_handler");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // The hero stands at 1000 + 10f and the camera closes half the gap each frame. Frame 1: from
    // 1000 toward 1010 gives 1005. Frame 2: from 1005 toward 1020 gives 1012.5. The remaining lag
    // grows 5, 7.5, 8.75, 9.375, toward 10.
    const double expected[] = {1005, 1012.5, 1021.25, 1030.625};
    for (long long f = 1; f <= 4; ++f) {
        const auto& cam = r.frame(f)["instances"]["camera"].at(0);
        EXPECT_DOUBLE_EQ(cam["x"].get<double>(), expected[f - 1]) << "frame " << f;
        EXPECT_DOUBLE_EQ(cam["y"].get<double>(), 1000) << "frame " << f;
        // Compared without tolerance and within the same frame: a navigator running one frame late
        // would still be at 1005 on frame 2.
        EXPECT_EQ(r.frame(f)["instances"]["navigator"].at(0)["x"], cam["x"]) << "frame " << f;
    }
    // The map holds only the hero, so these counts show that the camera and the handler come with
    // the hero and are made once.
    EXPECT_EQ(r.frame(1)["instances"]["camera"].size(), 1u);
    EXPECT_EQ(r.frame(1)["instances"]["parallax_handler"].size(), 1u);
}

TEST(ZoomZone, ScaledOneAndAHalfGrowsTheViewTo1920By1080In64Frames) {
    scenario::Map m = level_with_hero();
    m.add("dynamic_camera", 0, 0, {{"image_xscale", 1.5}, {"image_yscale", 1.5}});
    auto r = run_level(m, 70, "dynamic_camera");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.frame(1)["instances"]["dynamic_camera"].at(0)["ww"], 1920);
    // The width grows 10 a frame from 1280 to 1280 * 1.5 = 1920, which takes 640 / 10 = 64 frames.
    // The height follows at 9/16 of it: 1290 * 0.5625 = 725.625.
    EXPECT_DOUBLE_EQ(view_w(r, 1), 1290);
    EXPECT_DOUBLE_EQ(view_h(r, 1), 725.625);
    EXPECT_DOUBLE_EQ(view_w(r, 63), 1910);
    EXPECT_DOUBLE_EQ(view_w(r, 64), 1920);
    EXPECT_DOUBLE_EQ(view_h(r, 64), 1080);
    // Six frames after arrival the size is unchanged, so the zone neither overshoots nor keeps
    // growing.
    EXPECT_DOUBLE_EQ(view_w(r, 70), 1920);
    EXPECT_DOUBLE_EQ(view_h(r, 70), 1080);
}

// The last steps before a target: half a pixel of width for a zoom zone,
// except the shrink back to the room's width, and one pixel for a start camera.
TEST(ViewEasing, LastStepsBeforeTheTargetAreHalfOrWholePixels) {
    struct Case {
        std::string name;
        double view_start;  // the room's initial view width (16:9)
        std::string zone;
        double scale;  // of the zone
        bool hero_inside;
        double step;  // width change of each frame until the target
        int frames;   // frames to reach it
    };
    // Targets 5 pixels either side of 1280, less than the usual 10-pixel step, so only the small
    // last steps are at work: 5 pixels take 10 frames of 0.5 or 5 frames of 1.
    const double up = 1285.0 / 1280, down = 1275.0 / 1280;
    const std::vector<Case> cases = {
        {"zoom zone growing to its width", 1280, "dynamic_camera", up, true, 0.5, 10},
        {"zoom zone shrinking to its width", 1280, "dynamic_camera", down, true, -0.5, 10},
        {"outside a zoom zone, growing back", 1275, "dynamic_camera", 1, false, 0.5, 10},
        {"outside a zoom zone, shrinking back", 1285, "dynamic_camera", 1, false, -1, 5},
        {"start camera shrinking back", 1280, "camera_start", up, false, -1, 5},
        {"start camera growing back", 1280, "camera_start", down, false, 1, 5},
    };
    for (const Case& c : cases) {
        scenario::Map m = level_with_hero();
        // The height is set along with the width so that the view is 16:9 from the start; 1275
        // wide needs 717.1875.
        m.prop("view_w", c.view_start).prop("view_h", c.view_start * 0.5625);
        // At x 0 the zone reaches past the hero's box at 950..1050; at x 3000 it lies far to the
        // right of it.
        m.add(c.zone, c.hero_inside ? 0 : 3000, 500, {{"image_xscale", c.scale}, {"image_yscale", c.scale}});
        auto r = run_level(m, c.frames + 3);
        ASSERT_EQ(r.exit_code, 0) << c.name << ": " << r.stderr_text;
        // A start camera opens the view at its own width, so easing starts from there: 1285
        // becomes 1284 on frame 1. With a zoom zone it starts from the room's width.
        const double from = c.zone == "camera_start" ? 1280 * c.scale : c.view_start;
        for (int f = 1; f <= c.frames + 3; ++f) {
            // The minimum stops the change at the target. The three extra frames would show an
            // overshoot or a jitter around it.
            const double want = from + c.step * std::min(f, c.frames);
            EXPECT_DOUBLE_EQ(view_w(r, f), want) << c.name << ", frame " << f;
            // Near zero EXPECT_DOUBLE_EQ leaves almost no slack, so the ratio has to hold in each
            // frame and not only at the end.
            EXPECT_DOUBLE_EQ(view_h(r, f) - view_w(r, f) * 0.5625, 0) << c.name << ", frame " << f;
        }
    }
}

// Following the camera, the view never shows what lies beyond the room's
// edges: not at a corner, nor when the arrow keys nudge it outward.
TEST(Camera, TheViewItLeadsStaysInsideTheRoom) {
    struct Case {
        const char* where;
        double x, y;
        const char* nudge;  // arrow key held, "" for none
        double want_x, want_y;
    };
    // The view is 1280 by 720 in a room of 4096 by 2048, so its corner can reach 2816, 1328 at
    // most. Centred on a hero at x 300 it would start at -340 and is held at 0; in the middle
    // nothing is clipped and 2000 - 640 = 1360 stands.
    const Case cases[] = {
        {"top-left corner", 300, 300, "", 0, 0},
        {"top-left, nudged up", 300, 300, "up", 0, 0},
        {"bottom-right corner", 3900, 2000, "", 4096 - 1280, 2048 - 720},
        {"bottom-right, nudged right", 3900, 2000, "right", 4096 - 1280, 2048 - 720},
        {"middle", 2000, 1000, "", 2000 - 640, 1000 - 360},
    };
    for (const Case& c : cases) {
        // Built by hand because level_with_hero fixes the hero at (1000, 1000).
        scenario::Map m;
        m.prop("view_follow", "camera");
        m.add("player", c.x, c.y, {{"grav", 0}});
        scenario::Run run;
        run.room("world1_level1", m).start("world1_level1").frames(40);
        // The key goes down on frame 1 and no release follows, so it is held to the end of the
        // run.
        if (*c.nudge) run.input(std::string("1 key ") + c.nudge + " 1\n");
        auto r = run.go();
        ASSERT_EQ(r.exit_code, 0) << c.where << ": " << r.stderr_text;
        // The bounds must hold on the very first frame too, before the view has settled; the final
        // place is compared only on frame 40.
        for (long long f : {1LL, 40LL}) {
            EXPECT_GE(r.frame(f)["view"]["x"].get<double>(), 0) << c.where << ", frame " << f;
            EXPECT_GE(r.frame(f)["view"]["y"].get<double>(), 0) << c.where << ", frame " << f;
            EXPECT_LE(r.frame(f)["view"]["x"].get<double>(), 4096 - 1280) << c.where << ", frame " << f;
            EXPECT_LE(r.frame(f)["view"]["y"].get<double>(), 2048 - 720) << c.where << ", frame " << f;
        }
        EXPECT_NEAR(r.frame(40)["view"]["x"].get<double>(), c.want_x, 1) << c.where;
        EXPECT_NEAR(r.frame(40)["view"]["y"].get<double>(), c.want_y, 1) << c.where;
    }
}

TEST(StartCamera, OpensOnItsShotAndEasesBackOnceTheHeroHasLeft) {
    scenario::Map outside = level_with_hero();
    outside.add("camera_start", 2000, 300, {{"image_xscale", 1.5}, {"image_yscale", 1.5}});
    auto r = run_level(outside, 66, "camera_start");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.frame(1)["view"]["x"], 2000);
    EXPECT_EQ(r.frame(1)["view"]["y"], 300);
    // The shot is 1280 * 1.5 = 1920 wide and the first step back is already taken on frame 1,
    // hence 1910. At 10 a frame the room's 1280 is reached on frame 64.
    EXPECT_DOUBLE_EQ(view_w(r, 1), 1910);
    EXPECT_DOUBLE_EQ(view_h(r, 1), 1074.375);
    EXPECT_DOUBLE_EQ(view_w(r, 64), 1280);
    EXPECT_DOUBLE_EQ(view_h(r, 66), 720);
    // This is the width from before the shot took the view, not the shot's own 1920.
    EXPECT_EQ(r.frame(1)["globals"]["originww"], 1280);
    EXPECT_EQ(r.frame(1)["globals"]["starting"], 0);

    // While the hero stands in the shot, the view stays on it and zoom zones wait.
    scenario::Map inside = level_with_hero();
    inside.add("camera_start", 0, 300, {{"image_xscale", 1.5}, {"image_yscale", 1.5}});
    // This zone also covers the hero and would widen the view to 2560, so a width that stays at
    // 1920 shows that it waits.
    inside.add("dynamic_camera", 0, 0, {{"image_xscale", 2}, {"image_yscale", 2}});
    auto held = run_level(inside, 10, "camera_start");
    ASSERT_EQ(held.exit_code, 0) << held.stderr_text;
    for (long long f : {1, 10}) {
        EXPECT_DOUBLE_EQ(view_w(held, f), 1920) << "frame " << f;
        EXPECT_EQ(held.frame(f)["globals"]["starting"], 1) << "frame " << f;
        EXPECT_EQ(held.frame(f)["instances"]["camera_start"].at(0)["done"], 0) << "frame " << f;
        EXPECT_EQ(held.frame(f)["instances"]["camera_start"].at(0)["cancel"], 0) << "frame " << f;
    }
}

TEST(ZoomZone, CancelsTheStartCameraOnlyWhenItHasToChangeTheView) {
    struct Case {
        std::string name;
        double start_scale, zone_scale;
        double cancel;
        double width_after_3;
    };
    // In the first row both steps fall on frame 1: 1920 - 10 + 10 = 1920. With the start camera
    // cancelled only the growth is left, giving 1930 and then 1940. In the second row the view is
    // already 1280 wide, so the zone has nothing to change and cancels nothing.
    const std::vector<Case> cases = {
        // The shot shrinks by 10 on frame 1, then the zone takes over and grows by 10 a frame.
        {"a wider zone takes the view", 1.5, 2, 1, 1940},
        {"a zone of the current width leaves the start camera alone", 1, 1, 0, 1280},
    };
    for (const Case& c : cases) {
        scenario::Map m = level_with_hero();
        // The hero is outside this shot; were the hero inside, the start camera would hold the
        // view and the zone would wait.
        m.add("camera_start", 3000, 0, {{"image_xscale", c.start_scale}, {"image_yscale", c.start_scale}});
        m.add("dynamic_camera", 0, 0, {{"image_xscale", c.zone_scale}, {"image_yscale", c.zone_scale}});
        auto r = run_level(m, 3, "camera_start");
        ASSERT_EQ(r.exit_code, 0) << c.name << ": " << r.stderr_text;
        EXPECT_EQ(r.frame(3)["instances"]["camera_start"].at(0)["cancel"], c.cancel) << c.name;
        EXPECT_DOUBLE_EQ(view_w(r, 3), c.width_after_3) << c.name;
    }
}

TEST(ZoomZone, AZoneTheHeroIsNotInPullsBackAndEqualStepsCancel) {
    struct Case {
        double inner_sp;
        double growth_per_frame;
    };
    // The zone around the hero adds sp a frame and the far one takes 10 away, so 10 gives no
    // change and 20 gives 10. After 20 frames the width is 1480 at most, well short of 1920, so
    // the smaller last steps play no part.
    for (const Case& c : {Case{10, 0}, Case{20, 10}}) {
        scenario::Map m = level_with_hero();
        m.add("dynamic_camera", 0, 0, {{"image_xscale", 1.5}, {"image_yscale", 1.5}, {"sp", c.inner_sp}});
        m.add("dynamic_camera", 3000, 0, {{"image_xscale", 1.5}, {"image_yscale", 1.5}});
        auto r = run_level(m, 20);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        for (long long f : {1, 5, 20})
            EXPECT_DOUBLE_EQ(view_w(r, f), 1280 + c.growth_per_frame * f) << "sp " << c.inner_sp << ", frame " << f;
    }
}

TEST(TiltZone, JumpsToItsHeightWhenTouchedAndStaysThere) {
    struct Case {
        std::string name;
        double x, targety;
        double y_after;
    };
    // The hero's box spans y 744..1000. Heights 386 and 3000 leave it, so the zone must not spring
    // back once contact ends; 850 is still inside, so repeated contact must not move it again.
    const std::vector<Case> cases = {
        {"touched, jumps up out of reach", 900, 386, 386},
        {"touched, jumps down out of reach", 900, 3000, 3000},
        {"touched, lands still touching", 900, 850, 850},
        {"not touched", 2000, 386, 800},
    };
    for (const Case& c : cases) {
        scenario::Map m = level_with_hero();
        m.add("camera_tilt", c.x, 800, {{"targety", c.targety}});
        auto r = run_level(m, 10, "camera_tilt");
        ASSERT_EQ(r.exit_code, 0) << c.name << ": " << r.stderr_text;
        for (long long f : {1, 10})
            EXPECT_EQ(r.frame(f)["instances"]["camera_tilt"].at(0)["y"], c.y_after) << c.name << ", frame " << f;
        EXPECT_DOUBLE_EQ(view_w(r, 10), 1280) << c.name << ": a tilt zone resized the view";
    }
}

TEST(ScreenSize, SetsA16By9ViewFromItsHeight) {
    struct Case {
        double yscale, w, h;
    };
    // Only the vertical scale is given: 720 * 1.5 = 1080, and the width comes from that height,
    // 1080 * 16 / 9 = 1920.
    for (const Case& c : {Case{1.5, 1920, 1080}, Case{0.5, 640, 360}, Case{1, 1280, 720}}) {
        scenario::Map m = level_with_hero();
        // A square view matches none of the expected sizes, so a view left unchanged fails in
        // every case.
        m.prop("view_w", 1000).prop("view_h", 1000);
        m.add("screensize", 0, 0, {{"image_yscale", c.yscale}});
        auto r = run_level(m, 2);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        EXPECT_DOUBLE_EQ(view_h(r, 2), c.h) << "scale " << c.yscale;
        EXPECT_DOUBLE_EQ(view_w(r, 2), c.w) << "scale " << c.yscale;
    }
}

}  // namespace
