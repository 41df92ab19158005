// The broad phase against a brute-force search: in a small room crowded with
// instances of a group's two member kinds and of a kind outside it, made,
// moved (across cells, far off, beyond the room, to nowhere and back),
// resized, turned and destroyed at random, also in the middle of a frame,
// every query answers exactly what testing every instance answers, and the
// collision pass meets exactly the pairs that touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

class bp_group : public rt::Instance {};
class bp_wall : public bp_group {
public:
    void on_create() override { set_sprite(&world().sprite("block")); }
};
class bp_ledge : public bp_group {
public:
    void on_create() override { set_sprite(&world().sprite("small")); }
};
class bp_walker : public rt::Instance {
public:
    void on_create() override { set_sprite(&world().sprite("small")); }
};
// Meets the group and walkers, and notes whom.
class bp_seeker : public rt::Instance {
public:
    void on_create() override { set_sprite(&world().sprite("block")); }
    void on_collision(rt::Instance& other) override { met.push_back(&other); }
    std::vector<rt::Instance*> met;
};
// Runs the test's own code in the middle of the frame, among the frame handlers.
class bp_probe : public rt::Instance {
public:
    void on_step() override {
        if (during_step) during_step();
    }
    std::function<void()> during_step;
};
RT_KIND(bp_group, "bp_group", "")
RT_KIND(bp_wall, "bp_wall", "bp_group")
RT_KIND(bp_ledge, "bp_ledge", "bp_group")
RT_KIND(bp_walker, "bp_walker", "")
RT_KIND(bp_seeker, "bp_seeker", "", {"bp_group", "bp_walker"})
RT_KIND(bp_probe, "bp_probe", "")

constexpr double kRoomW = 1536, kRoomH = 1024;  // six cells by four, and the ring around them

const rt::KindInfo& kind_at(int n) {
    static const rt::KindInfo* const kinds[] = {&rt::kind_of<bp_group>(), &rt::kind_of<bp_wall>(),
                                                &rt::kind_of<bp_ledge>(), &rt::kind_of<bp_walker>(),
                                                &rt::kind_of<bp_seeker>()};
    return *kinds[n];
}

// Every listed instance of the kind that passes the test, oldest first: what
// the queries must answer.
std::vector<rt::Instance*> brute(rt::World& w, const rt::KindInfo& k, const rt::Instance* notme,
                                 const std::function<bool(const rt::Box&)>& test) {
    std::vector<rt::Instance*> out;
    for (const auto& owned : w.instances()) {
        rt::Instance* i = owned.get();
        if (i != notme && i->active() && i->has_box() && i->is(k) && test(i->box())) out.push_back(i);
    }
    std::sort(out.begin(), out.end(), [](rt::Instance* a, rt::Instance* b) { return a->id() < b->id(); });
    return out;
}
rt::Instance* oldest(const std::vector<rt::Instance*>& v) { return v.empty() ? nullptr : v.front(); }

class Crowd {
public:
    explicit Crowd(unsigned seed) : rng_(seed) {
        world().start(0);
        for (int i = 0; i < 70; ++i) make();
        probe_ = &world().create<bp_probe>(0, 0);
        for (int i = 0; i < 3; ++i) {
            seekers_.push_back(&world().create<bp_seeker>(0, 0));
            seekers_.back()->image_xscale = seekers_.back()->image_yscale = 4;  // over several cells
        }
        probe_->during_step = [this] {
            for (int i = 0; i < 6; ++i) {
                change();
                ask();
            }
        };
    }
    rt::World& world() { return *t_.world; }

    // One frame: changes and queries before it, changes and queries inside it
    // (what is destroyed there stays listed until the frame ends), and the
    // pairs the collision pass met.
    void frame() {
        for (int i = 0; i < 10; ++i) change();
        ask();
        for (bp_seeker* s : seekers_) {
            place(*s);
            s->met.clear();
        }
        t_.frame();
        ++frames_;
        for (bp_seeker* s : seekers_) check_pairs(*s);
        ask();
    }
    int found() const { return found_; }  // box queries that found something

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // On an 8-pixel lattice, so that edges meet exactly; a little beyond the room on every side.
    double coord(double extent) { return 8.0 * pick(static_cast<int>((extent + 600) / 8)) - 300; }
    double scale() {
        static const double scales[] = {0.5, 1, 1, 2, 3, 5, 9, -1, -2.5};
        return scales[pick(9)];
    }

    void make() {
        const int which = pick(3);
        rt::Instance& i = which == 0   ? static_cast<rt::Instance&>(world().create<bp_wall>(coord(kRoomW), coord(kRoomH)))
                          : which == 1 ? static_cast<rt::Instance&>(world().create<bp_ledge>(coord(kRoomW), coord(kRoomH)))
                                       : static_cast<rt::Instance&>(world().create<bp_walker>(coord(kRoomW), coord(kRoomH)));
        i.image_xscale = scale();
        i.image_yscale = scale();
        live_.push_back(&i);
    }

    void place(rt::Instance& i) {
        i.x = coord(kRoomW);
        i.y = coord(kRoomH);
    }

    // One change to the crowd, picked at random.
    void change() {
        if (live_.empty()) return make();
        rt::Instance& i = *live_[pick(static_cast<int>(live_.size()))];
        switch (pick(9)) {
            case 0: i.x += 8 * (pick(9) - 4); break;  // a step, now and then over a cell's edge
            case 1: place(i); break;
            case 2: i.x = pick(2) ? -40000.0 : 40000.0; break;  // far outside the room
            case 3: i.x = std::numeric_limits<double>::quiet_NaN(); break;  // nowhere, until it is moved again
            case 4: i.image_xscale = scale(); break;
            case 5: i.image_angle = 45.0 * pick(8); break;
            case 6: make(); break;
            case 7:
                i.destroy();
                live_.erase(std::find(live_.begin(), live_.end(), &i));
                break;
            default: i.y += 8 * (pick(9) - 4); break;
        }
    }

    // Queries of every shape against every kind, each compared with the search over every instance.
    void ask() {
        for (int n = 0; n < 5; ++n) {
            const rt::KindInfo& k = kind_at(n);
            rt::Instance* notme = live_.empty() || pick(2) ? nullptr : live_[pick(static_cast<int>(live_.size()))];
            const std::string what = "frame " + std::to_string(frames_) + ", kind " + k.name;
            const double x = coord(kRoomW), y = coord(kRoomH), w = 8.0 * pick(80), h = 8.0 * pick(80);
            const rt::Box b{x, y, x + w, y + h};
            auto meets = [&](const rt::Box& o) { return o.overlaps(b); };
            std::vector<rt::Instance*> all;
            world().all_meeting(b, k, notme, all);
            EXPECT_EQ(all, brute(world(), k, notme, meets)) << what << ": all meeting a box";
            EXPECT_EQ(world().collision_rectangle(b, k, notme), oldest(brute(world(), k, notme, meets))) << what;
            EXPECT_EQ(world().collision_point(x, y, k, notme),
                      oldest(brute(world(), k, notme, [&](const rt::Box& o) { return o.contains(x, y); })))
                << what << ": point";
            const double r = 4.0 * pick(60);
            EXPECT_EQ(world().collision_circle(x, y, r, k, notme),
                      oldest(brute(world(), k, notme, [&](const rt::Box& o) { return rt::box_meets_circle(o, x, y, r); })))
                << what << ": circle";
            EXPECT_EQ(world().collision_line(x, y, x + w - h, y + h - w, k, notme),
                      oldest(brute(world(), k, notme,
                                   [&](const rt::Box& o) { return rt::box_meets_segment(o, x, y, x + w - h, y + h - w); })))
                << what << ": line";
            if (notme && notme->active()) {
                const double dx = 8.0 * (pick(9) - 4), dy = 8.0 * (pick(9) - 4);
                const rt::Box moved = notme->box_at(notme->x + dx, notme->y + dy);
                EXPECT_EQ(world().instance_place(*notme, dx, dy, k),
                          oldest(brute(world(), k, notme, [&](const rt::Box& o) { return o.overlaps(moved); })))
                    << what << ": place";
            }
            if (!all.empty()) ++found_;
        }
    }

    // The collision pass met every partner touching the seeker, kind by kind, oldest first.
    void check_pairs(bp_seeker& s) {
        const rt::Box b = s.box();
        auto meets = [&](const rt::Box& o) { return o.overlaps(b); };
        std::vector<rt::Instance*> want = brute(world(), rt::kind_of<bp_group>(), &s, meets);
        for (rt::Instance* i : brute(world(), rt::kind_of<bp_walker>(), &s, meets)) want.push_back(i);
        EXPECT_EQ(s.met, want) << "frame " << frames_ << ": pairs met";
        pairs_ += static_cast<int>(want.size());
    }

    TestWorld t_{{testing_support::empty_room("crowd", kRoomW, kRoomH)}};
    std::mt19937 rng_;
    std::vector<rt::Instance*> live_;
    std::vector<bp_seeker*> seekers_;
    bp_probe* probe_ = nullptr;
    int frames_ = 0, found_ = 0;

public:
    int pairs_ = 0;
};

TEST(BroadPhase, AnswersAsASearchOfEveryInstanceWhileACrowdMovesComesAndGoes) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        Crowd crowd(seed);
        for (int f = 0; f < 100 && !HasFailure(); ++f) crowd.frame();
        EXPECT_GT(crowd.pairs_, 100) << "seed " << seed << ": the seekers met partners";
        EXPECT_GT(crowd.found(), 500) << "seed " << seed << ": the box queries found instances";
    }
}

}  // namespace
