// The group-framing camera and the followers of the hero and the past self.
#include <gtest/gtest.h>

#include <cmath>

#include "../player/hero_rooms.h"
#include "replay/group_camera.h"

namespace {

using hero_test::floor_room;
using hero_test::kFloor;
using hero_test::num;

// The view keeps this shape at any size, so its width is its height times this ratio.
constexpr double kRatio = 1280.0 / 720.0;  // the fixture rooms' view port

// Runs two frames of a room that holds only the camera object and the given marks. The default
// room has a minimum height of 400, which the expected sizes below rely on.
scenario::Result framed(const std::vector<std::pair<double, double>>& marks,
                        const std::string& room = "world1_level2") {
    scenario::Map m;
    m.add("oControl", 0, 0);
    for (auto [x, y] : marks) m.add("oObjectToTrack", x, y);
    return hero_test::run(m, "", 2, "oControl", room);
}

TEST(GroupCamera, FramesTheMeanOfTheMarksAndTheirSpreadAtLeastTheMinimumTall) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> marks;
        double height, centre_x, centre_y;
    };
    // A horizontal spread of 1000 gives a height of 1000, while the same spread vertically gives
    // 1000 * 16 / 9, about 1778. A single mark has no spread and falls back to the minimum of 400.
    // In the last row the spread is 1900 - 1000 = 900 and the mean is 4000 / 3, about 1333,
    // whereas the middle of the box would be 1450.
    const Case cases[] = {
        {"one mark", {{2000, 1000}}, 400, 2000, 1000},
        {"two side by side 1000 apart", {{1500, 1000}, {2500, 1000}}, 1000, 2000, 1000},
        {"two stacked 1000 apart", {{2000, 500}, {2000, 1500}}, 1000 * kRatio, 2000, 1000},
        {"centred on the mean, not the box", {{1000, 1000}, {1100, 1000}, {1900, 1000}}, 900, 4000.0 / 3, 1000},
    };
    for (const Case& c : cases) {
        auto r = framed(c.marks);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        const auto& v = r.frame(1)["view"];
        EXPECT_DOUBLE_EQ(v["h"].get<double>(), c.height) << c.name;
        EXPECT_DOUBLE_EQ(v["w"].get<double>(), c.height * kRatio) << c.name;
        EXPECT_NEAR(v["x"].get<double>() + v["w"].get<double>() / 2, c.centre_x, 1e-9) << c.name;
        EXPECT_NEAR(v["y"].get<double>() + v["h"].get<double>() / 2, c.centre_y, 1e-9) << c.name;
    }
    // The marks differ on both axes, so a swapped axis or a swapped minimum and maximum would show
    // in one of the four globals.
    auto two = framed({{1500, 900}, {2500, 1100}});
    EXPECT_EQ(two.frame(1)["globals"]["VMinX"], 1500);
    EXPECT_EQ(two.frame(1)["globals"]["VMaxX"], 2500);
    EXPECT_EQ(two.frame(1)["globals"]["VMinY"], 900);
    EXPECT_EQ(two.frame(1)["globals"]["VMaxY"], 1100);
}

// The minimum height does not apply without marks: the view keeps its 1280 by 720 and does not
// shrink to the room's 400.
TEST(GroupCamera, WithNothingToFrameTheViewStaysWhereItWas) {
    auto r = framed({});
    EXPECT_EQ(r.frame(2)["view"], r.frame(1)["view"]);
    EXPECT_EQ(r.frame(1)["view"]["w"], 1280);
    EXPECT_EQ(r.frame(1)["view"]["h"], 720);
}

TEST(GroupCamera, TheMinimumHeightDependsOnTheRoom) {
    struct Case {
        const char* room;
        double mini;
    };
    const Case cases[] = {{"world1_level2", 400}, {"world1_level1", 500}, {"world1_secret1", 500},
                          {"level_bonus", 500},   {"level_bonusa", 1},    {"world2_level5a", 400}};
    for (const Case& c : cases) EXPECT_EQ(game::minimum_view_height(c.room), c.mini) << c.room;
    // Ties the table to the running camera: a single mark has no spread, so the height of the view
    // is the room's minimum itself.
    auto r = framed({{2000, 1000}}, "world1_level1");
    EXPECT_EQ(r.frame(1)["instances"]["oControl"][0]["mini"], 500);
    EXPECT_EQ(r.frame(1)["view"]["h"], 500);
}

// The tracker moves 3 px a frame. From a point within 20 px of the hero, one step can take it to
// 20 + 3 = 23 px at most, which is the upper limit checked here; it must turn back from there.
TEST(Trackers, ATrackerThatReachedAStandingHeroSwingsThroughItWithin23Pixels) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    m.add("tracker_player", 1090, kFloor - 40);
    auto r = hero_test::run(m, "", 200, "tracker_player");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    auto distance = [&](long long f) {
        const auto& t = r.frame(f)["instances"]["tracker_player"].at(0);
        return std::hypot(t["x"].get<double>() - 1000, t["y"].get<double>() - kFloor);
    };
    // An `arrived` of 0 means not yet. The ASSERT below stops the test in that case, because the
    // next loop would otherwise begin at frame 0.
    long long arrived = 0;
    for (long long f = 1; f <= 200 && !arrived; ++f)
        if (distance(f) <= 20) arrived = f;
    ASSERT_GT(arrived, 0);
    double closest = 1e9, farthest = 0;
    for (long long f = arrived; f <= 200; ++f) {
        closest = std::min(closest, distance(f));
        farthest = std::max(farthest, distance(f));
    }
    EXPECT_LE(farthest, 23);
    EXPECT_GT(farthest, 20) << "it overshoots before it turns";
    EXPECT_LT(closest, 3) << "it passes through the hero's origin";
    EXPECT_EQ(r.frame(200)["instances"]["tracker_player"][0]["speed"], 3) << "it never stops";
}

TEST(Trackers, CloneFollowersRideAboveThePastSelfAndTheFirstLeavesWithIt) {
    scenario::Map with_self = floor_room();
    with_self.add("player", 1000, kFloor);
    with_self.add("clone1", 3000, kFloor);
    with_self.add("clonetracker", 0, 0);
    // Its x of 500 differs from the past self's 1000, so the result can show that it follows in
    // height only. The clonetracker starts at 0 and must take over both coordinates.
    with_self.add("trackinglevel2a", 500, 0);
    auto r = hero_test::run(with_self, "", 2, "clonetracker,trackinglevel2a", "world1_level5a");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const auto& ct = r.frame(2)["instances"]["clonetracker"].at(0);
    const auto& tl = r.frame(2)["instances"]["trackinglevel2a"].at(0);
    // They move before the past self does: to where it ended the frame before.
    const double self_y = num(r.frame(1)["clone1"], "y");
    EXPECT_EQ(ct["x"], 1000);
    EXPECT_EQ(ct["y"].get<double>(), self_y - 150);
    EXPECT_EQ(tl["x"], 500) << "it tracks nothing";
    EXPECT_EQ(tl["y"].get<double>(), self_y - 100);

    // With no past self in the room, the clonetracker must be gone within the first frame.
    scenario::Map alone = floor_room();
    alone.add("player", 1000, kFloor);
    alone.add("clonetracker", 0, 0);
    auto gone = hero_test::run(alone, "", 1, "clonetracker");
    EXPECT_TRUE(gone.frame(1)["instances"]["clonetracker"].empty());
}

}  // namespace
