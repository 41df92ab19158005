// The world's drawing order is kept sorted between frames; whatever comes,
// goes or changes depth, and whenever, a frame must draw in exactly the order
// a fresh sort of the room's instances gives: deepest first, equal depths in
// the order the instances are listed in the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

struct Frame {
    std::vector<const rt::Instance*> want, drawn, gui;
    // An instance destroyed by a drawing handler before its own turn draws
    // nothing; it leaves `want` then.
    void destroyed(const rt::Instance& i) {
        if (drawn.empty() || std::find(drawn.begin(), drawn.end(), &i) != drawn.end()) return;
        want.erase(std::remove(want.begin(), want.end(), &i), want.end());
    }
};
Frame* g_frame = nullptr;

// What a frame should draw, worked out from scratch when its first drawing
// handler runs (no drawing handler has changed anything yet).
std::vector<const rt::Instance*> fresh_sort(const rt::World& w) {
    std::vector<const rt::Instance*> out;
    for (const auto& i : w.instances())
        if (i->active() && i->visible) out.push_back(i.get());
    auto key = [](const rt::Instance* i) {
        return std::isnan(i->depth) ? std::numeric_limits<double>::infinity() : double(i->depth);
    };
    std::stable_sort(out.begin(), out.end(),
                     [&](const rt::Instance* a, const rt::Instance* b) { return key(a) > key(b); });
    return out;
}

class probe_kind : public rt::Instance {
public:
    std::function<void(probe_kind&)> step, draw_begin, draw;  // what the test makes it do
    void on_step() override {
        if (step) step(*this);
    }
    void on_draw_begin() override {
        if (draw_begin) draw_begin(*this);
    }
    void on_draw() override {
        if (!g_frame) return;
        if (g_frame->drawn.empty()) g_frame->want = fresh_sort(world());
        g_frame->drawn.push_back(this);
        if (draw) draw(*this);
    }
    void on_draw_gui() override {
        if (g_frame) g_frame->gui.push_back(this);
    }
};
RT_KIND(probe_kind, "test_draw_probe", "")

// A long-lived probe, carried from room to room.
class lasting_probe_kind : public probe_kind {
public:
    void on_create() override { persistent = true; }
};
RT_KIND(lasting_probe_kind, "test_draw_lasting_probe", "test_draw_probe")

Frame run_frame(TestWorld& t) {
    Frame f;
    g_frame = &f;
    t.frame();
    g_frame = nullptr;
    return f;
}

std::vector<std::string> tags(const std::vector<const rt::Instance*>& v, const std::vector<probe_kind*>& named) {
    std::vector<std::string> out;
    for (const rt::Instance* i : v) {
        auto it = std::find(named.begin(), named.end(), i);
        out.push_back(it == named.end() ? "?" : std::string(1, static_cast<char>('a' + (it - named.begin()))));
    }
    return out;
}

// Each case sets up probes a, b, c, ... (created in that order) and says in
// which order the frame after set-up draws them.
struct Case {
    const char* name;
    std::vector<double> depths;
    std::function<void(TestWorld&, std::vector<probe_kind*>&)> arrange;
    std::vector<std::string> want;
};

TEST(DrawOrder, EqualDepthsKeepCreationOrderWhateverChangedAndWhen) {
    const double nan = std::nan("");
    const Case cases[] = {
        {"ties", {0, 0, 0}, nullptr, {"a", "b", "c"}},
        {"not a number is the deepest", {5, nan, 7}, nullptr, {"b", "c", "a"}},
        {"a depth changed to a tie goes back to its creation place",
         {0, 5, 0},
         [](TestWorld&, std::vector<probe_kind*>& p) { p[1]->step = [](probe_kind& s) { s.depth = 0; }; },
         {"a", "b", "c"}},
        {"changed and changed back in one frame",
         {0, 0, 0},
         [](TestWorld&, std::vector<probe_kind*>& p) {
             p[0]->step = [](probe_kind& s) { s.depth = -9; };
             p[0]->draw_begin = [](probe_kind& s) { s.depth = 0; };
         },
         {"a", "b", "c"}},
        {"changed in draw-begin counts in the same frame",
         {0, 0, 0},
         [](TestWorld&, std::vector<probe_kind*>& p) { p[2]->draw_begin = [](probe_kind& s) { s.depth = 1; }; },
         {"c", "a", "b"}},
        {"made during the frame joins behind older ties",
         {0, 0},
         [](TestWorld&, std::vector<probe_kind*>& p) {
             p[1]->step = [&p](probe_kind& s) {
                 if (p.size() == 2) p.push_back(&s.world().create<probe_kind>(0, 0));
             };
         },
         {"a", "b", "c"}},
        {"one drawn hides the next: still drawn this frame",
         {2, 1},
         [](TestWorld&, std::vector<probe_kind*>& p) {
             probe_kind* b = p[1];
             p[0]->draw = [b](probe_kind&) { b->visible = false; };
         },
         {"a", "b"}},
        {"hidden and destroyed ones are left out",
         {0, 0, 0, 0},
         [](TestWorld&, std::vector<probe_kind*>& p) {
             p[1]->visible = false;
             p[2]->destroy();
         },
         {"a", "d"}},
    };
    for (const Case& c : cases) {
        TestWorld t;
        t.world->start(0);
        std::vector<probe_kind*> probes;
        for (double d : c.depths) {
            probes.push_back(&t.world->create<probe_kind>(0, 0));
            probes.back()->depth = d;
        }
        run_frame(t);  // sorted once before the changes
        if (c.arrange) c.arrange(t, probes);
        const Frame f = run_frame(t);
        EXPECT_EQ(tags(f.drawn, probes), c.want) << c.name;
        EXPECT_EQ(f.gui, f.drawn) << c.name;
    }
}

// A change made while the frame draws shows from the next frame on.
TEST(DrawOrder, ADepthChangedWhileDrawingCountsFromTheNextFrame) {
    TestWorld t;
    t.world->start(0);
    auto& a = t.world->create<probe_kind>(0, 0);
    auto& b = t.world->create<probe_kind>(0, 0);
    a.draw = [](probe_kind& s) { s.depth = -1; };
    std::vector<probe_kind*> named{&a, &b};
    EXPECT_EQ(tags(run_frame(t).drawn, named), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(tags(run_frame(t).drawn, named), (std::vector<std::string>{"b", "a"}));
}

// A persistent room comes back after the long-lived instance that crossed
// into it: that one is listed first, so it wins every tie.
TEST(DrawOrder, APersistentRoomComesBackBehindTheInstanceThatCarriedOn) {
    rt::RoomData kept = testing_support::empty_room("kept");
    kept.persistent = true;
    TestWorld t({kept, testing_support::empty_room("elsewhere")});
    t.world->start(0);
    auto& a = t.world->create<probe_kind>(0, 0);
    auto& b = t.world->create<probe_kind>(0, 0);
    t.world->goto_room(1);
    t.world->apply_requests();
    auto& hero = t.world->create<lasting_probe_kind>(0, 0);
    run_frame(t);
    t.world->goto_room(0);
    t.world->apply_requests();
    const Frame f = run_frame(t);
    std::vector<probe_kind*> named{&a, &b, &hero};
    EXPECT_EQ(tags(f.drawn, named), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(f.drawn, f.want);
}

// Many frames of instances coming, going, hiding and changing depth among a
// few values (ties everywhere) in every phase: each frame draws in the order a
// fresh sort gives.
TEST(DrawOrder, EveryFrameOfAChurningRoomDrawsAsAFreshSortWould) {
    rt::RoomData kept = testing_support::empty_room("kept");
    kept.persistent = true;
    TestWorld t({kept, testing_support::empty_room("elsewhere")});
    t.world->start(0);
    std::mt19937 rng(7);
    const double depths[] = {-1, 0, 0, 1, 3, std::nan("")};
    auto pick = [&] { return depths[rng() % std::size(depths)]; };
    auto some = [&](rt::World& w) -> probe_kind* {
        const auto& all = w.all<probe_kind>();
        return all.empty() ? nullptr : static_cast<probe_kind*>(all[rng() % all.size()]);
    };
    // What a probe may do in one handler: mostly nothing.
    auto act = [&](probe_kind& self) {
        rt::World& w = self.world();
        switch (rng() % 12) {
            case 0: self.depth = pick(); break;
            case 1:
                if (probe_kind* o = some(w)) o->depth = pick();
                break;
            case 2: w.create<probe_kind>(0, 0).depth = pick(); break;
            case 3:
                if (probe_kind* o = some(w); o && o != &self) {
                    if (g_frame && o->active()) g_frame->destroyed(*o);
                    o->destroy();
                }
                break;
            case 4:
                if (probe_kind* o = some(w)) o->visible = !o->visible;
                break;
            default: break;
        }
    };
    auto equip = [&](probe_kind& p) { p.step = p.draw_begin = p.draw = act; };
    for (int n = 0; n < 12; ++n) t.world->create<probe_kind>(0, 0).depth = pick();
    t.world->create<lasting_probe_kind>(0, 0).depth = 0;
    int checked = 0;
    for (int frame = 0; frame < 300; ++frame) {
        for (rt::Instance* i : t.world->all<probe_kind>()) equip(static_cast<probe_kind&>(*i));
        if (t.world->count<probe_kind>() < 4)
            for (int n = 0; n < 8; ++n) t.world->create<probe_kind>(0, 0).depth = pick();
        if (frame % 50 == 49) t.world->goto_room(1 - t.world->room_index());
        const Frame f = run_frame(t);
        ASSERT_EQ(f.drawn, f.want) << "frame " << frame;
        if (f.drawn.size() > 3) ++checked;
    }
    EXPECT_GT(checked, 200) << "the room must stay busy for the check to mean something";
}

}  // namespace
