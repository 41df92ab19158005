// Collision queries: boxes from sprites (scaled, mirrored), groups through
// parents, shapes, and the broad phase keeping up with moving instances.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

class test_group : public rt::Instance {};
class test_solid : public test_group {
public:
    void on_create() override { set_sprite(&world().sprite("block")); }
};
class test_mover : public rt::Instance {
public:
    void on_create() override { set_sprite(&world().sprite("small")); }
};
// Meets solids, and a kind that may be missing from the game (it is here).
class test_seeker : public rt::Instance {
public:
    void on_create() override { set_sprite(&world().sprite("small")); }
    void on_collision(rt::Instance& other) override { met.push_back(&other); }
    std::vector<rt::Instance*> met;
};
// A second member of the group, listed in a grid of its own.
class test_ledge : public test_group {
public:
    void on_create() override { set_sprite(&world().sprite("block")); }
};
// Meets ledges, then solids; a ledge it meets puts it off solids.
class test_picky : public rt::Instance {
public:
    bool heeds_solids = true;
    std::vector<rt::Instance*> met;
    void on_create() override { set_sprite(&world().sprite("small")); }
    bool heeds_collision(const rt::KindInfo& target) const override {
        return heeds_solids || !target.is(rt::kind_of<test_solid>());
    }
    void on_collision(rt::Instance& other) override {
        met.push_back(&other);
        if (other.is<test_ledge>()) heeds_solids = false;
    }
};
RT_KIND(test_group, "test_group", "")
RT_KIND(test_solid, "test_solid", "test_group")
RT_KIND(test_ledge, "test_ledge", "test_group")
RT_KIND(test_mover, "test_mover", "")
RT_KIND(test_seeker, "test_seeker", "", {"?test_kind_nobody_made", "test_group"})
RT_KIND(test_picky, "test_picky", "", {"test_ledge", "test_solid"})

struct CollisionTest : ::testing::Test {
    TestWorld t{{testing_support::empty_room("big", 8192, 4096)}};
    void SetUp() override { t.world->start(0); }
    rt::World& w() { return *t.world; }
};

TEST_F(CollisionTest, BoxesAreHalfOpenSoTouchingEdgesDoNotOverlap) {
    w().create<test_solid>(100, 100);           // covers [100, 164)
    auto& m = w().create<test_mover>(84, 100);  // [84, 100): touches the left edge
    const auto& group = rt::kind_of<test_group>();
    struct Case {
        double dx, dy;
        bool hit;
    };
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{79, 0, true}, Case{80, 0, false},
                          Case{1, -16, false}, Case{1, -15, true}, Case{1, 63, true}, Case{1, 64, false}}) {
        EXPECT_EQ(w().place_meeting(m, c.dx, c.dy, group), c.hit) << c.dx << "," << c.dy;
    }
}

TEST_F(CollisionTest, QueriesAgainstAGroupCoverItsMembersAndReturnTheOldestMatch) {
    auto& first = w().create<test_solid>(0, 0);
    w().create<test_solid>(32, 0);
    EXPECT_EQ(w().collision_point(40, 10, rt::kind_of<test_group>()), &first);
    EXPECT_EQ(w().collision_point(40, 10, rt::kind_of<test_mover>()), nullptr);
    EXPECT_EQ(w().collision_point(70, 10, rt::kind_of<test_group>())->x, 32);
}

TEST_F(CollisionTest, ScaleStretchesAndNegativeScaleMirrorsAboutTheOrigin) {
    rt::Sprite centred = testing_support::box_sprite("centred", 64, 16, 64);  // origin left of centre, at the feet
    t.assets.sprites.add(centred);
    auto& m = w().create<test_mover>(500, 500);
    m.set_sprite(&w().sprite("centred"));
    rt::Box b = m.box();
    EXPECT_EQ(b.left, 484);
    EXPECT_EQ(b.right, 548);
    EXPECT_EQ(b.bottom, 500);
    m.image_xscale = -1;
    b = m.box();
    EXPECT_EQ(b.left, 452);
    EXPECT_EQ(b.right, 516);
    m.image_xscale = 3;
    m.image_yscale = 2;
    b = m.box();
    EXPECT_EQ(b.left, 452);
    EXPECT_EQ(b.right, 644);
    EXPECT_EQ(b.top, 372);
}

// The box relative to the origin is kept between changes: every change of
// angle, scale, mask or sprite must show in the next query.
TEST_F(CollisionTest, TheBoxFollowsEveryChangeOfAngleScaleMaskAndSprite) {
    t.assets.sprites.add(testing_support::box_sprite("wide", 32));
    auto& m = w().create<test_mover>(500, 500);  // "small": 16 pixels from its top-left corner
    struct Step {
        const char* what;
        std::function<void()> change;
        rt::Box want;
    };
    const Step steps[] = {
        {"as made", [] {}, {500, 500, 516, 516}},
        {"a quarter turn counterclockwise", [&] { m.image_angle = 90; }, {500, 484, 516, 500}},
        {"a larger mask, still turned", [&] { m.set_mask(&w().sprite("block")); }, {500, 436, 564, 500}},
        {"a new sprite under a mask", [&] { m.set_sprite(&w().sprite("wide")); }, {500, 436, 564, 500}},
        {"upright again", [&] { m.image_angle = 0; }, {500, 500, 564, 564}},
        {"no mask: the sprite's own box", [&] { m.set_mask(nullptr); }, {500, 500, 532, 532}},
        {"stretched", [&] { m.image_xscale = 2; }, {500, 500, 564, 532}},
        {"moved", [&] { m.x = 600; }, {600, 500, 664, 532}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        const rt::Box b = m.box();
        EXPECT_NEAR(b.left, s.want.left, 1e-9);
        EXPECT_NEAR(b.top, s.want.top, 1e-9);
        EXPECT_NEAR(b.right, s.want.right, 1e-9);
        EXPECT_NEAR(b.bottom, s.want.bottom, 1e-9);
        const double cx = (s.want.left + s.want.right) / 2, cy = (s.want.top + s.want.bottom) / 2;
        EXPECT_EQ(w().collision_point(cx, cy, rt::kind_of<test_mover>()), &m);
        EXPECT_EQ(w().collision_point(s.want.right + 1, cy, rt::kind_of<test_mover>()), nullptr);
    }
}

TEST_F(CollisionTest, AnOptionalPartnerMissingFromTheGameIsSkipped) {
    const auto& seeker_kind = rt::kind_of<test_seeker>();
    ASSERT_EQ(seeker_kind.collides_with.size(), 1u);
    EXPECT_EQ(seeker_kind.collides_with[0], rt::kind_of<test_group>().id);
    auto& seeker = w().create<test_seeker>(100, 100);
    auto& solid = w().create<test_solid>(90, 90);
    w().create<test_solid>(300, 300);  // out of reach
    t.frame();
    EXPECT_EQ(seeker.met, std::vector<rt::Instance*>{&solid});
}

// The world does not look for partners of a kind the instance does not heed,
// and asks again before each kind, after the handlers for the kinds before.
TEST_F(CollisionTest, PartnersOfAKindNotHeededAreNotMet) {
    struct Case {
        bool ledge, heeds_solids;
        bool meets_ledge, meets_solid;
    };
    for (const Case& c : {Case{false, true, false, true}, Case{false, false, false, false},
                          Case{true, true, true, false}, Case{true, false, true, false}}) {
        TestWorld fresh{{testing_support::empty_room("big", 8192, 4096)}};
        rt::World& world = *fresh.world;
        world.start(0);
        auto& picky = world.create<test_picky>(100, 100);
        picky.heeds_solids = c.heeds_solids;
        rt::Instance* solid = &world.create<test_solid>(90, 90);
        rt::Instance* ledge = c.ledge ? &world.create<test_ledge>(90, 90) : nullptr;
        fresh.frame();
        std::vector<rt::Instance*> want;
        if (c.meets_ledge) want.push_back(ledge);
        if (c.meets_solid) want.push_back(solid);
        EXPECT_EQ(picky.met, want) << "ledge " << c.ledge << ", heeding solids " << c.heeds_solids;
    }
}

TEST_F(CollisionTest, ShapeQueries) {
    w().create<test_solid>(1000, 1000);
    const auto& k = rt::kind_of<test_solid>();
    EXPECT_NE(w().collision_line(900, 1032, 1100, 1032, k), nullptr);
    EXPECT_EQ(w().collision_line(900, 900, 1100, 990, k), nullptr);
    EXPECT_NE(w().collision_line(990, 990, 1010, 1010, k), nullptr);  // diagonal entering the corner
    EXPECT_NE(w().collision_circle(1100, 1032, 37, k), nullptr);
    EXPECT_EQ(w().collision_circle(1100, 1032, 35, k), nullptr);
    EXPECT_NE(w().collision_rectangle({1063, 1063, 2000, 2000}, k), nullptr);
    EXPECT_EQ(w().collision_rectangle({1064, 1064, 2000, 2000}, k), nullptr);
}

TEST_F(CollisionTest, TheBroadPhaseFollowsInstancesThatMoveFarAndBeyondTheRoom) {
    // Enough instances that queries go through the grid, not a direct scan.
    for (int i = 0; i < 40; ++i) w().create<test_solid>(64.0 * i, 3000);
    auto& far = w().create<test_solid>(0, 0);
    const auto& k = rt::kind_of<test_solid>();
    EXPECT_EQ(w().collision_point(5000, 100, k), nullptr);
    far.x = 5000;
    far.y = 80;
    EXPECT_EQ(w().collision_point(5010, 100, k), &far);
    EXPECT_EQ(w().collision_point(10, 10, k), nullptr);
    far.x = -9000;  // outside the room: still found
    EXPECT_EQ(w().collision_point(-8990, 100, k), &far);
    far.destroy();
    EXPECT_EQ(w().collision_point(-8990, 100, k), nullptr);
}

TEST_F(CollisionTest, AllMeetingListsEveryPartnerInCreationOrder) {
    std::vector<rt::Instance*> made;
    for (int i = 0; i < 20; ++i) made.push_back(&w().create<test_solid>(10.0 * i, 0));
    std::vector<rt::Instance*> out;
    w().all_meeting({0, 0, 65, 1}, rt::kind_of<test_group>(), nullptr, out);
    ASSERT_EQ(out.size(), 7u);
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], made[i]);
}

TEST_F(CollisionTest, PartnersInDifferentGridCellsStillComeInCreationOrder) {
    // Made right to left and bottom up, many cells apart: the grid holds them
    // in another order than they were made.
    std::vector<rt::Instance*> made;
    for (int i = 0; i < 20; ++i)
        made.push_back(&w().create<test_solid>(300.0 * (19 - i) + 10, 700.0 * (2 - i % 3) + 10));
    t.assets.sprites.add(testing_support::box_sprite("whole_room", 8192));
    auto& seeker = w().create<test_seeker>(0, 0);
    seeker.set_sprite("whole_room");
    t.frame();
    EXPECT_EQ(seeker.met, made) << "collision handlers meet partners in creation order";
    std::vector<rt::Instance*> out;
    w().all_meeting({0, 0, 8192, 4096}, rt::kind_of<test_group>(), nullptr, out);
    EXPECT_EQ(out, made);
    EXPECT_EQ(w().collision_rectangle({0, 0, 8192, 4096}, rt::kind_of<test_group>()), made.front());
}

// Each kind has its own grid: a query against the group gathers its members
// from all of them and still answers in creation order, and a query against
// one member kind sees nothing of the others standing in the same cells.
TEST_F(CollisionTest, GroupMembersFromSeveralGridsComeInCreationOrder) {
    std::vector<rt::Instance*> made, solids, ledges;
    for (int i = 0; i < 30; ++i) {
        const double x = 270.0 * ((i * 7) % 30) + 10, y = 1000.0 * (i % 4) + 10;  // scattered over many cells
        rt::Instance* one = i % 3 == 0 ? static_cast<rt::Instance*>(&w().create<test_ledge>(x, y))
                                       : static_cast<rt::Instance*>(&w().create<test_solid>(x, y));
        (i % 3 == 0 ? ledges : solids).push_back(one);
        made.push_back(one);
        w().create<test_mover>(x, y);  // a non-member in every cell a member is in
    }
    t.assets.sprites.add(testing_support::box_sprite("whole_room", 8192));
    auto& seeker = w().create<test_seeker>(0, 0);
    seeker.set_sprite("whole_room");
    t.frame();
    EXPECT_EQ(seeker.met, made) << "collision handlers meet partners in creation order";
    const rt::Box room{0, 0, 8192, 4096};
    std::vector<rt::Instance*> out;
    w().all_meeting(room, rt::kind_of<test_solid>(), nullptr, out);
    EXPECT_EQ(out, solids);
    w().all_meeting(room, rt::kind_of<test_ledge>(), nullptr, out);
    EXPECT_EQ(out, ledges);
    EXPECT_EQ(w().collision_rectangle(room, rt::kind_of<test_group>()), made.front());
    EXPECT_EQ(w().collision_rectangle(room, rt::kind_of<test_solid>()), solids.front());
    // Once the oldest is gone, the next oldest of either kind answers.
    made.front()->destroy();
    EXPECT_EQ(w().collision_rectangle(room, rt::kind_of<test_group>()), made[1]);
}

}  // namespace
