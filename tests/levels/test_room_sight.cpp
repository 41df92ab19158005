// What a player can see in every shipped room, frame by frame while its
// committed solution plays (or a short while where a room has none).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/levels.h"
#include "support/recording_renderer.h"
#include "support/shipped_room.h"

namespace {

constexpr long long kFramesWithoutSolution = 60;
constexpr long long kMostFrames = 3000;

std::string room_name(const ::testing::TestParamInfo<std::string>& p) { return p.param; }

// Plays the room by its solution while the game stays in it, calling
// `look` after every frame.
template <class Look>
void play_in(const std::string& room, Look look) {
    const std::string script = levels::solution(room);
    shipped::Run run(room, script);
    const long long frames = script.empty() ? kFramesWithoutSolution : kMostFrames;
    const int index = run.world().room_index();
    while (run.frames_run() < frames && run.frame() && run.world().room_index() == index) look(run);
    // A solution that never left would leave most of the room unseen.
    const bool left = run.world().ended() || run.world().room_index() != index;
    if (!script.empty()) {
        EXPECT_TRUE(left) << "the solution of " << room << " never left it";
    }
}

std::string describe(const rt::Instance& i) {
    std::ostringstream s;
    s << i.kind().name << " at (" << double(i.x) << ", " << double(i.y) << ") depth " << i.depth;
    return s.str();
}

// ---------------------------------------------------------------- draw order

class RoomSight : public ::testing::TestWithParam<std::string> {};

// Lower depths are drawn later, in front.
TEST_P(RoomSight, WhatThePlayerMustSeeIsDrawnInFrontOfEveryScenery) {
    const auto scenery = shipped::kinds({"bg", "cloud1", "cloud2", "cloud3", "parallax_element"});
    const auto must_see = shipped::kinds(
        {"player", "clone1", "clone1old", "door", "doorcolor", "doordirect", "doorexit", "door_to_level_1",
         "doorfake", "key", "lever", "levelbarrier", "leverreset", "star", "starsign", "sign1", "sign2", "sign3",
         "tourguide", "textbox", "textbox2", "enemy_new", "enemy2_new", "enemy3", "enemy4", "enemy5", "cannon",
         "cannonball", "bone", "spikes", "barrier", "pressureplate_barrier", "sword", "gate", "cratealive",
         "bounceplatform", "tripod"});
    int faults = 0;
    play_in(GetParam(), [&](shipped::Run& run) {
        const rt::Instance* deepest_seen = nullptr;
        const rt::Instance* nearest_scenery = nullptr;
        for (const auto& owned : run.world().instances()) {
            const rt::Instance& i = *owned;
            if (!i.active() || !i.visible) continue;
            if (shipped::is_any(i, must_see) && (!deepest_seen || i.depth > deepest_seen->depth)) deepest_seen = &i;
            if (shipped::is_any(i, scenery) && (!nearest_scenery || i.depth < nearest_scenery->depth))
                nearest_scenery = &i;
        }
        if (deepest_seen && nearest_scenery && !(deepest_seen->depth < nearest_scenery->depth) && faults++ < 3)
            ADD_FAILURE() << "frame " << run.frames_run() << ": " << describe(*deepest_seen) << " is drawn behind "
                          << describe(*nearest_scenery);
    });
}

// A door never hides the hero or its past self standing in it.
TEST_P(RoomSight, DoorsAreDrawnBehindTheHeroAndThePastSelf) {
    const auto doors = shipped::kinds({"door", "doorcolor", "doordirect", "doorexit", "door_to_level_1", "doorfake"});
    const auto figures = shipped::kinds({"player", "clone1"});
    int faults = 0;
    play_in(GetParam(), [&](shipped::Run& run) {
        for (const auto& d : run.world().instances()) {
            if (!d->active() || !shipped::is_any(*d, doors)) continue;
            for (const auto& f : run.world().instances())
                if (f->active() && shipped::is_any(*f, figures) && !(f->depth < d->depth) && faults++ < 3)
                    ADD_FAILURE() << "frame " << run.frames_run() << ": " << describe(*f) << " is hidden by "
                                  << describe(*d);
        }
    });
}

// ---------------------------------------------------------------- scenery cover

bool is_hills(const recording::Drawn& d) {
    return !d.screen_space && d.sprite && d.sprite->name.rfind("hills_", 0) == 0;
}

// Where the distant hills of the frame leave the view uncovered below their
// top (the sky would show through there); "" when they cover it. A frame that
// draws no hills has nothing to cover.
std::string hills_gap(const recording::Renderer& r) {
    if (std::none_of(r.drawn.begin(), r.drawn.end(), is_hills)) return "";
    const rt::Box& v = r.view;
    for (double x = v.left + 1; x < v.right; x += 32) {
        std::vector<std::pair<double, double>> spans;
        for (const recording::Drawn& d : r.drawn)
            if (is_hills(d) && d.box.left <= x && x < d.box.right) spans.push_back({d.box.top, d.box.bottom});
        std::ostringstream s;
        if (spans.empty()) {
            s << "no hills at x " << x;
            return s.str();
        }
        std::sort(spans.begin(), spans.end());
        double reach = spans[0].first;
        for (auto [top, bottom] : spans) {
            if (top > reach + 1) break;
            reach = std::max(reach, bottom);
        }
        if (reach < v.bottom - 1) {
            s << "at x " << x << " the hills end at y " << reach << ", above the view's bottom at " << v.bottom;
            return s.str();
        }
    }
    return "";
}

// Every view the room can show: the frames of its solution, then the view
// stood at the room's bottom edge, from its left to its right end.
TEST_P(RoomSight, DistantHillsReachDownToTheBottomOfEveryView) {
    recording::Renderer picture;
    int faults = 0;
    auto check = [&](shipped::Run& run, const char* when) {
        const std::string gap = hills_gap(picture);
        if (!gap.empty() && faults++ < 3) ADD_FAILURE() << when << ", frame " << run.frames_run() << ": " << gap;
    };
    {
        shipped::Run run(GetParam(), levels::solution(GetParam()));
        run.world().draw().set_renderer(&picture);
        const int index = run.world().room_index();
        while (run.frames_run() < kMostFrames && run.frame() && run.world().room_index() == index)
            check(run, "in play");
    }
    shipped::Run run(GetParam());
    run.world().draw().set_renderer(&picture);
    run.frame();
    rt::World& w = run.world();
    rt::View& view = w.view();
    view.follow = nullptr;
    const double last_x = std::max(0.0, w.room_width() - view.w);
    for (double x = 0;; x = std::min(x + view.w / 2, last_x)) {
        view.x = x;
        view.y = std::max(0.0, w.room_height() - view.h);
        if (!run.frame()) break;
        check(run, "at the room's bottom");
        if (x >= last_x) break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRoom, RoomSight, ::testing::ValuesIn(shipped::all_rooms()), room_name);

}  // namespace
