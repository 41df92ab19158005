// The hero's life: dying on spikes, reviving with a bone, the death marker
// and the revival sparks, and collecting bones.
#include <gtest/gtest.h>

#include <vector>

#include "hero_rooms.h"
#include "player/indicators.h"

namespace {

using hero_test::floor_room;
using hero_test::hero;
using hero_test::kFloor;

// The key goes down in frame 2, so frame 1 serves as the control that the hero is still dead.
// Revival costs one bone and throws 200 sparks. When it is refused, the count of bones must stay
// as it was: the hero inside the alive piece keeps both of its 2.
TEST(HeroRevival, XRevivesOnlyADeadHeroWithABoneOutsideAliveGround) {
    struct Case {
        const char* name;
        int bones;
        bool inside_alive_piece;
        int want_life, want_bones, want_sparks;
    };
    const Case cases[] = {
        {"dead with a bone", 1, false, 1, 0, 200},
        {"dead without a bone", 0, false, 0, 0, 0},
        {"dead inside alive ground", 2, true, 0, 2, 0},
    };
    for (const Case& c : cases) {
        scenario::Map m = floor_room();
        m.add("player", 1000, kFloor, {{"lifestate", 0}, {"boneinv", c.bones}});
        // The oval covers the hero's box, which spans 950 to 1050 across and 256 px up from the
        // floor.
        if (c.inside_alive_piece) m.add("ground_oval_right_alive", 900, kFloor - 200);
        auto r = hero_test::run(m, "2 key left shift 1\n", 3);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        EXPECT_EQ(hero(r, 1, "lifestate"), 0) << c.name;
        EXPECT_EQ(hero(r, 2, "lifestate"), c.want_life) << c.name;
        EXPECT_EQ(hero(r, 2, "boneinv"), c.want_bones) << c.name;
        EXPECT_EQ(hero_test::count_effects(r, 2, "spark"), c.want_sparks) << c.name;
        // Alpha is read one frame after the key press, because a change of life can reach it a
        // frame late. It is 1 for a living hero and 0.5 for a dead one.
        EXPECT_EQ(hero(r, 3, "alpha"), c.want_life == 1 ? 1 : 0.5) << c.name;
    }
}

// The hero's box is 100 px wide around x 1000 and 256 px tall above its feet. The ranges are half
// open: a spark may lie on the left or top edge but not on the right or bottom one.
TEST(HeroRevival, SparksFallInsideTheHerosBoxInTheFourColours) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor, {{"lifestate", 0}, {"boneinv", 1}});
    auto r = hero_test::run(m, "1 key left shift 1\n", 1);
    const auto& effects = r.frame(1)["effects"];
    // Checked before the loop, which would pass without testing anything if the list were empty.
    ASSERT_EQ(effects.size(), 200u);
    for (const auto& e : effects) {
        EXPECT_EQ(e["size"], "large");
        EXPECT_GE(e["x"].get<double>(), 950);
        EXPECT_LT(e["x"].get<double>(), 1050);
        EXPECT_GE(e["y"].get<double>(), kFloor - 256);
        EXPECT_LT(e["y"].get<double>(), kFloor);
        const std::string col = e["color"];
        EXPECT_TRUE(col == "#FFFFFF" || col == "#FFFF00" || col == "#C0C0C0" || col == "#00FFFF") << col;
    }
}

// The hero is moved before the spikes are tested: one step of 60 px takes it from 1000 to 1060,
// and the marker of the same frame stands at 1060.
TEST(HeroDeath, SpikesKillAndLeaveAMarkerThatGoesWhenTheHeroLivesAgain) {
    scenario::Map m = floor_room();
    // The bone is spent on the revival in frame 6.
    m.add("player", 1000, kFloor, {{"boneinv", 1}});
    m.add("spikes", 900, kFloor);
    // Four frames of walking take it clear of the spikes.
    auto r = hero_test::run(m, "1 key d 1\n5 key d 0\n6 key left shift 1\n", 7, "playerdead");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(hero(r, 1, "lifestate"), 0);
    EXPECT_EQ(r.frame(1)["log"], nlohmann::json::array({"dead"}));
    const auto& markers = r.frame(1)["instances"]["playerdead"];
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]["x"], 1060);
    EXPECT_EQ(markers[0]["y"], kFloor - 50);
    ASSERT_EQ(r.frame(1)["effects"].size(), 1u);
    EXPECT_EQ(r.frame(1)["effects"][0]["type"], "explosion");
    // The explosion sits 300 px above the marker.
    EXPECT_EQ(r.frame(1)["effects"][0]["y"], kFloor - 350);
    EXPECT_EQ(r.frame(2)["instances"]["playerdead"].size(), 1u) << "dead heroes pass through the spikes";
    // Revived on frame 6; the marker's own frame handler, later in the same frame, sees it.
    EXPECT_EQ(hero(r, 6, "lifestate"), 1);
    EXPECT_EQ(hero_test::count_effects(r, 6, "spark"), 200);
    // Frame 5 shows that the marker lasted right up to the revival, so its absence in frame 6 is
    // due to that and not to an earlier end.
    EXPECT_EQ(r.frame(5)["instances"]["playerdead"].size(), 1u);
    EXPECT_TRUE(r.frame(6)["instances"]["playerdead"].empty());
}

// The hero starts dead, so with spikes it is revived and killed again within frame 2. The case
// without spikes proves that the same key press does revive.
TEST(HeroDeath, DyingAndRevivingInOneFrameShowsNeitherMarkerNorSparks) {
    struct Case {
        bool spikes;
        int want_sparks;
    };
    for (const Case c : {Case{true, 0}, Case{false, 200}}) {
        scenario::Map m = floor_room();
        m.add("player", 1000, kFloor, {{"lifestate", 0}, {"boneinv", 1}});
        if (c.spikes) m.add("spikes", 900, kFloor);
        auto r = hero_test::run(m, "2 key left shift 1\n", 2, "playerdead");
        // The spent bone is the proof that a revival took place; with spikes, the life state alone
        // would look the same as if nothing had happened.
        EXPECT_EQ(hero(r, 2, "boneinv"), 0) << "spikes " << c.spikes;
        EXPECT_EQ(hero(r, 2, "lifestate"), c.spikes ? 0 : 1);
        EXPECT_EQ(hero_test::count_effects(r, 2, "spark"), c.want_sparks) << "spikes " << c.spikes;
        EXPECT_TRUE(r.frame(2)["instances"]["playerdead"].empty()) << "spikes " << c.spikes;
        EXPECT_TRUE(r.frame(2)["log"].empty()) << "spikes " << c.spikes;
    }
}

TEST(HeroDeath, TheMarkerFallsUntilItRestsOnAliveOrSolidGroundOrLeavesTheRoom) {
    // The hero walks off a ledge into spikes hanging over a gap; what lies at
    // the bottom of the gap decides where its marker ends.
    struct Case {
        const char* name;
        const char* floor;  // kind of the ground at the bottom of the gap
        bool lands;
    };
    const Case cases[] = {{"solid floor", "ground_wall_solid", true},
                          {"alive floor", "ground_wall_alive", true},
                          {"dead floor", "ground_wall_dead", false}};
    // The ground in the gap lies well above the room's bottom at 3072, which leaves the marker
    // space to fall on past it.
    const double bottom = 1800;
    for (const Case& c : cases) {
        scenario::Map m;
        m.height = 3072;
        m.add("ground_wall_solid", 0, 1024, {{"image_xscale", 4}});
        m.add("player", 900, 1024);
        m.add("spikes", 1300, 1200);
        // Sixteen pieces of 256 px reach to x 4096. The walk key stays down, and 50 frames of 60
        // px take the hero from 900 to 3900 at most, so it cannot walk off the end.
        m.add(c.floor, 0, bottom, {{"image_xscale", 16}});
        // A dead hero falls through the alive floor. Without this second ground it would leave the
        // room and restart it, and the marker would be lost with the old room.
        m.add("ground_wall_dead", 0, 2600, {{"image_xscale", 16}});  // where the dead hero comes to rest
        auto r = hero_test::run(m, "1 key d 1\n", 50, "playerdead");
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        // Zero means not dead yet; the first frame that lists a marker ends the search.
        long long died = 0;
        for (long long f = 1; f <= 50 && !died; ++f)
            if (!r.frame(f)["instances"]["playerdead"].empty()) died = f;
        ASSERT_GT(died, 0) << c.name;
        EXPECT_EQ(hero(r, died, "lifestate"), 0) << c.name;
        std::vector<double> ys;
        for (long long f = died; f <= 50; ++f) {
            const auto& list = r.frame(f)["instances"]["playerdead"];
            if (list.empty()) break;
            ys.push_back(list[0]["y"].get<double>());
        }
        // Two differences need three samples, and stopping here keeps the indexing below within
        // the vector.
        ASSERT_GE(ys.size(), 3u) << c.name;
        // The fall has a constant speed of 56 px a frame from the start, with no acceleration.
        EXPECT_EQ(ys[1] - ys[0], 56) << c.name;
        EXPECT_EQ(ys[2] - ys[1], 56) << c.name;
        if (c.lands) {
            // There is one sample a frame, so this sum is the last frame in which the marker was
            // seen. A death in frame 10 with 41 samples gives 10 + 41 - 1 = 50.
            EXPECT_EQ(died + static_cast<long long>(ys.size()) - 1, 50) << c.name << ": still there";
            EXPECT_EQ(ys.back(), ys[ys.size() - 2]) << c.name << ": at rest";
            EXPECT_GE(ys.back(), bottom) << c.name;
            // The marker is not pulled back to the surface, so it may rest up to one step below
            // it: a step from 1790 to 1846 would pass.
            EXPECT_LT(ys.back(), bottom + 56) << c.name << ": stops in the first frame it reaches the ground";
        } else {
            EXPECT_LT(died + static_cast<long long>(ys.size()) - 1, 50) << c.name << ": gone once it left the room";
            // The next step would have put y - 192 below the room's height, so the last y seen
            // must be above 3072 + 192 - 56 = 2936.
            EXPECT_GT(ys.back() + 56 - 192, 3072) << c.name;
            // The hero's pos is one more than the frames it has lived. A restart would have
            // brought a fresh hero with a small count.
            EXPECT_EQ(hero(r, 50, "pos"), 51) << c.name << ": the room went on";
        }
    }
}

// Both bones overlap the hero's box at once, and one frame must take both rather than one a frame.
TEST(HeroBones, TouchingABoneCollectsItInEitherWorld) {
    for (int life : {1, 0}) {
        scenario::Map m = floor_room();
        m.add("player", 1000, kFloor, {{"lifestate", life}});
        m.add("bone", 1000, kFloor - 100);
        m.add("bone", 1020, kFloor - 100);
        auto r = hero_test::run(m, "", 2, "bone");
        EXPECT_EQ(hero(r, 1, "boneinv"), 2) << "life " << life;
        EXPECT_TRUE(r.frame(1)["instances"]["bone"].empty()) << "life " << life;
    }
}

// Icons stand 30 px apart, starting at 30. Five or more bones give an empty list, as do zero and a
// negative count.
TEST(HeroBones, OneToFourBonesShowThatManyIconsAndMoreShowNone) {
    struct Case {
        double bones;
        std::vector<double> xs;
    };
    const Case cases[] = {
        {0, {}}, {1, {30}}, {3, {30, 60, 90}}, {4, {30, 60, 90, 120}}, {5, {}}, {12, {}}, {-1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(game::bone_icon_xs(c.bones), c.xs) << c.bones << " bones";
}

}  // namespace
