// The sky by the hero's life state, and the first leaf by platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/player.h"
#include "scenery/sky.h"
#include "scenery/weather.h"
#include "scenery_world.h"

namespace {

// Checks how the sky and the background leaf depend on the hero's life state, and how the sky's
// image and first leaf depend on the room, the platform and the pad. The tests create the objects
// by hand in a SceneryWorld and mostly call on_draw directly, since that is where the sky takes
// over the hero's state. What is chosen at creation, such as the image, the first leaf and a
// leaf's tint, needs its room, globals or hero in place beforehand.
TEST(Sky, TurnsTheRoomsClearColourWithTheHerosWorld) {
    struct Case {
        double lifestate;
        rt::Color clear;
    };
    for (const Case& c : {Case{1, rt::colors::aqua}, Case{0, rt::colors::grey}}) {
        scenery_test::SceneryWorld sw({}, "android");  // no leaf: only the sky
        rt::World& w = *sw.world;
        auto& sky = w.create<game::bg>(0, 0);
        EXPECT_EQ(sky.depth, 20000000000.0);
        EXPECT_EQ(w.background_color, rt::colors::black) << "black until the sky is first drawn";
        EXPECT_EQ(w.count<game::bg2>(), 1);
        auto& hero = w.create<game::player>(500, 500);
        hero.lifestate = c.lifestate;
        sky.on_draw();
        EXPECT_EQ(w.background_color, c.clear) << "lifestate " << c.lifestate;
        hero.lifestate = 1 - c.lifestate;
        sky.on_draw();
        EXPECT_NE(w.background_color, c.clear) << "the sky follows a change of world at once";
    }
}

// While paused only the room's own layers are drawn: its copy of the sky keeps
// the world's tint from the last frame the sky was drawn in.
TEST(Sky, TheRoomsCopyOfTheSkyTakesTheWorldsTint) {
    // The sky image is layer 0 and the hills are layer 1; the checks below rely on that order.
    scenery_test::SceneryWorld sw({"sky_world1", "hills_world1"}, "android");
    rt::World& w = *sw.world;
    // Both layers get the same setting, so only their image tells them apart.
    for (rt::ImageLayer& l : w.layers()) l.fill_view = true;
    auto& sky = w.create<game::bg>(0, 0);
    auto& hero = w.create<game::player>(500, 500);
    // Ending on 1 means that white has to be put back after grey, not merely left as it was.
    for (double lifestate : {0.0, 1.0}) {
        hero.lifestate = lifestate;
        sky.on_draw();
        EXPECT_EQ(w.layers()[0].tint, lifestate > 0.5 ? rt::colors::white : rt::colors::grey);
        EXPECT_EQ(w.layers()[1].tint, rt::colors::white) << "another image is not the sky";
    }
}

TEST(Sky, EachWorldHasItsOwnSkyImage) {
    scenery_test::SceneryWorld sw({}, "android");
    rt::World& w = *sw.world;
    EXPECT_EQ(w.create<game::bg>(0, 0).sprite()->name, "sky_world1");
    w.goto_room(game::world2_level1);
    // goto_room only asks for the change. Without this call the next sky would still be made in
    // the first room.
    w.apply_requests();
    EXPECT_EQ(w.create<game::bg>(0, 0).sprite()->name, "sky_world2");
}

TEST(Sky, TheFirstLeafFallsEverywhereButOnAndroidWithoutAnNvidiaPad) {
    struct Case {
        std::string os, pad;
        int leaves;
    };
    // On the other platforms the pad makes no difference. On Android the full maker's name must
    // appear: text after it does no harm, but a name cut one letter short is not enough.
    const std::vector<Case> cases = {
        {"linux", "NO CONTROLLER", 1},
        {"windows", "Xbox Wireless Controller", 1},
        {"android", "NO CONTROLLER", 0},
        {"android", "Xbox Wireless Controller", 0},
        {"android", "NVIDIA Controller v01.04", 1},
        {"android", "NVIDI", 0},
    };
    for (const Case& c : cases) {
        scenery_test::SceneryWorld sw({}, c.os);
        rt::World& w = *sw.world;
        // The pad and the view must be set before the sky is created, because the leaf is decided
        // on and placed at that moment.
        sw.globals().gamepaddesc = c.pad;
        w.view().x = 1000;
        w.view().y = 300;
        w.create<game::bg>(0, 0);
        ASSERT_EQ(w.count<game::fallingleaf>(), c.leaves) << c.os << " / " << c.pad;
        if (c.leaves == 0) continue;
        const auto* leaf = w.first<game::fallingleaf>();
        // The leaf's place is random within the view, whose right and bottom edges are excluded: x
        // from 1000 to below 2280, y from 300 to below 1020.
        EXPECT_GE(leaf->x, 1000);
        EXPECT_LT(leaf->x, 1000 + 1280);
        EXPECT_GE(leaf->y, 300);
        EXPECT_LT(leaf->y, 300 + 720);
        EXPECT_EQ(w.first<game::bg2>()->depth, 10000000000.0);
    }
}

TEST(BackgroundLeaf, TakesItsTintFromTheHerosWorldAtCreation) {
    struct Case {
        double lifestate;
        rt::Color tint;
    };
    for (const Case& c : {Case{1, rt::colors::white}, Case{0, rt::Color::rgb(0x994C00)}}) {
        scenery_test::SceneryWorld sw;
        rt::World& w = *sw.world;
        // The hero comes first, since the leaf reads the life state while it is being created.
        w.create<game::player>(500, 500).lifestate = c.lifestate;
        auto& leaf = w.create<game::fallingleafBG>(700, 100);
        EXPECT_EQ(leaf.tint, c.tint);
        // Size and turning speed are rolled at random, so only their ranges can be checked.
        EXPECT_GE(leaf.size, 0.4);
        EXPECT_LT(leaf.size, 0.6);
        EXPECT_LE(std::abs(leaf.rotate_speed), 20);
        // Switches the hero to the other world after the leaf is made; a tint worked out anew each
        // frame would change here.
        w.first<game::player>()->lifestate = 1 - c.lifestate;
        sw.frame();
        EXPECT_EQ(leaf.tint, c.tint) << "fixed once made";
    }
}

}  // namespace
