// Parallax layers placed by similar triangles, and the demonstration of it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scenery/camera.h"
#include "scenery/parallax.h"
#include "scenery_world.h"

namespace {

// Checks the geometry behind parallax, then the objects that apply it, in a world built in process
// by SceneryWorld. similar_triangle_x finds where a line crosses a given height; the handler tests
// set the view, run one frame and read the layer positions back. Creating a camera also creates
// the navigator and the handler, while the other tests create just the object they need.
TEST(SimilarTriangle, FindsThePointOnTheLineAtAGivenHeight) {
    struct Case {
        double x1, y1, y2, x3, y3, expected;
    };
    const std::vector<Case> cases = {
        {0, 0, -1000, 500, -1000, 500},             // the screen plane itself: ratio 1
        {0, 0, -1000, 500, -2000, 250},             // twice as far: half the distance
        {0, 0, -1000, -640, -4000, -160},           // a quarter, to the left
        {100, 500, 400, 300, 300, 200},             // halfway up a slanted line
        {10, 5, 0, 20, 5, 10 + 10 * 5 / 0.000001},  // level line: the tiny divisor, no failure
    };
    for (const Case& c : cases) {
        double x = game::similar_triangle_x(c.x1, c.y1, c.y2, c.x3, c.y3);
        EXPECT_TRUE(std::isfinite(x));
        // The tolerance grows with the result: about 50 for the level line, but 0.000001 for
        // results up to 1.
        EXPECT_NEAR(x, c.expected, 1e-6 * std::max(1.0, std::fabs(c.expected)))
            << "(" << c.x1 << "," << c.y1 << ") to (" << c.x3 << "," << c.y3 << ") at " << c.y2;
    }
}

TEST(ParallaxHandler, PlacesEachLayerByItsDistanceBehindTheScreen) {
    struct Case {
        double view_x, view_y;
    };
    for (const Case& c : {Case{0, 0}, Case{640, 360}, Case{1234.5, -200}}) {
        scenery_test::SceneryWorld sw({"hills_world1", "hills_world2", "hills_world1"});
        rt::World& w = *sw.world;
        auto& handler = w.create<game::parallax_handler>(0, 0);
        // Entries belong to layers by position in the list.
        handler.backPos = {-1000, -2000};  // the third layer has no entry
        // The view is set before the frame runs, since the handler places the layers from it
        // during that frame. A view x of 1234.5 puts the second layer at 617.25.
        w.view().x = c.view_x;
        w.view().y = c.view_y;
        sw.frame();
        const auto& layers = w.layers();
        EXPECT_DOUBLE_EQ(layers[0].x, c.view_x) << "at -1000 the layer stands still on screen";
        EXPECT_DOUBLE_EQ(layers[0].y, c.view_y);
        EXPECT_DOUBLE_EQ(layers[1].x, c.view_x * 0.5) << "at -2000 it scrolls at half speed";
        EXPECT_DOUBLE_EQ(layers[1].y, c.view_y * 0.5);
        EXPECT_EQ(layers[2].x, 11) << "a layer without an entry stays where the room put it";
        EXPECT_EQ(layers[2].y, 22);
    }
}

TEST(ParallaxHandler, ComesWithEveryCameraAndMovesOnlyTheLayersThatExist) {
    scenery_test::SceneryWorld sw;  // a room without background layers
    rt::World& w = *sw.world;
    w.create<game::camera>(300, 400);
    // Counted before any frame has run, so both must be made while the camera is being created.
    ASSERT_EQ(w.count<game::navigator>(), 1);
    ASSERT_EQ(w.count<game::parallax_handler>(), 1);
    auto* handler = w.first<game::parallax_handler>();
    // The default list has one entry although this room has no layer for it, the reverse of a
    // layer without an entry.
    EXPECT_EQ(handler->backPos, std::vector<double>{-1000});
    EXPECT_EQ(handler->focusY, -1000);
    EXPECT_EQ(handler->x, 300);
    sw.frame();  // nothing to move, nothing broken
    EXPECT_TRUE(w.layers().empty());
}

TEST(ParallaxDemonstration, TheFarEndFollowsTheNavigatorAndTheMiddlePointStaysOnTheLine) {
    scenery_test::SceneryWorld sw;
    rt::World& w = *sw.world;
    // The navigator has to exist first, because the demonstration takes its x already at creation.
    auto& nav = w.create<game::navigator>(300, 0);
    auto& demo = w.create<game::parallax_test>(100, 500);
    EXPECT_EQ(demo.farX, 300);
    EXPECT_EQ(demo.farY, 300);
    // Halfway between the demonstration's y of 500 and the far end's 300; tweenX is then halfway
    // between 100 and 300.
    EXPECT_EQ(demo.tweenY, 400);
    EXPECT_EQ(demo.tweenX, 200);
    for (double nx : {500.0, 900.0, -100.0}) {
        nav.x = nx;
        sw.frame();
        EXPECT_EQ(demo.farX, nx);
        EXPECT_EQ(demo.tweenY, 400) << "the middle height is fixed at creation";
        EXPECT_DOUBLE_EQ(demo.tweenX, (100 + nx) / 2) << "navigator at " << nx;
    }
}

}  // namespace
