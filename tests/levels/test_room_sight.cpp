// What a player can see in every shipped room, frame by frame while its
// committed solution plays (or a short while where a room has none).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "player/player.h"
#include "shell/signs.h"
#include "shell/textbox.h"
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
    const auto must_see = shipped::kinds({"player",     "clone1",     "clone1old",  "door",
                                          "doorcolor",  "doordirect", "doorexit",   "door_to_level_1",
                                          "doorfake",   "key",        "lever",      "levelbarrier",
                                          "leverreset", "star",       "starsign",   "sign1",
                                          "sign2",      "sign3",      "tourguide",  "textbox",
                                          "textbox2",   "enemy_new",  "enemy2_new", "enemy3",
                                          "enemy4",     "enemy5",     "cannon",     "cannonball",
                                          "bone",       "spikes",     "barrier",    "pressureplate_barrier",
                                          "sword",      "gate",       "cratealive", "bounceplatform",
                                          "tripod"});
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

// ---------------------------------------------------------------- texts

constexpr long long kSettleFrames = 200;  // a start shot eases back, zoom zones and the camera settle
constexpr double kReadingReach = 600;     // within a sign's range of 700, whatever the hero's size

std::string box_place(const rt::Instance& box, const rt::View& v) {
    const auto& t = static_cast<const game::typed_text&>(box);
    std::ostringstream s;
    s << "box (" << double(t.x) << ", " << double(t.y) << ") to (" << t.x + t.boxwidth << ", " << t.y + t.boxheight
      << "), view (" << v.x << ", " << v.y << ") to (" << v.x + v.w << ", " << v.y + v.h << ")";
    return s.str();
}

bool inside_view(const rt::Instance& box, const rt::View& v) {
    const auto& t = static_cast<const game::typed_text&>(box);
    return t.x >= v.x && t.y >= v.y && t.x + t.boxwidth <= v.x + v.w && t.y + t.boxheight <= v.y + v.h;
}

// The signs that pop up a box (sign_base itself is no kind of its own).
std::vector<game::sign_base*> signs_in(rt::World& w) {
    static const auto kinds = shipped::kinds({"sign1", "sign2", "sign3", "tourguide"});
    std::vector<game::sign_base*> out;
    for (const auto& i : w.instances())
        if (i->active() && shipped::is_any(*i, kinds)) out.push_back(static_cast<game::sign_base*>(i.get()));
    return out;
}

// The hero stands under each sign of the room in turn, and where it first
// comes within range from either side, as a player reading it would, until
// the camera has settled; the sign's box is then wholly in view.
TEST_P(RoomSight, EverySignsBoxIsWhollyInViewWhereTheHeroReadsIt) {
    const std::size_t count = [&] {
        shipped::Run run(GetParam());
        run.frame();
        return signs_in(run.world()).size();
    }();
    for (std::size_t k = 0; k < count; ++k)
        for (double offset : {-kReadingReach, 0.0, kReadingReach}) {
            shipped::Run run(GetParam());
            run.frame();
            rt::World& w = run.world();
            game::sign_base* sign = signs_in(w)[k];
            auto* hero = w.first<game::player>();
            if (!hero) GTEST_SKIP() << "no hero to read the signs";
            hero->x = sign->x + offset;
            hero->y = sign->bbox_top();
            for (int i = 0; i < kSettleFrames && run.frame(); ++i) {}
            ASSERT_EQ(signs_in(w).size(), count) << "the room restarted under the hero at sign " << k;
            sign = signs_in(w)[k];
            const std::string text = sign->text.substr(0, 24);
            const auto& boxes = w.all<game::textbox>();
            // A side where the hero cannot stand within reach (it fell away) is no reading place.
            if (offset != 0 && !rt::truthy(sign->touching)) continue;
            sign->prevtouching = 0;  // its own box again, should a nearer sign have taken over
            run.frame();
            ASSERT_EQ(boxes.size(), 1u) << "the sign \"" << text << "\" shows no box";
            EXPECT_TRUE(inside_view(*boxes[0], w.view()))
                << "\"" << text << "\", hero at " << offset << " from it: " << box_place(*boxes[0], w.view());
        }
}

// A box without a sign (the end screen's message) is in view from the start.
TEST_P(RoomSight, EveryUnboxedTextIsWhollyInView) {
    shipped::Run run(GetParam());
    for (int i = 0; i < 3 && run.frame(); ++i) {}
    for (rt::Instance* box : run.world().all<game::textbox2>())
        EXPECT_TRUE(inside_view(*box, run.world().view())) << box_place(*box, run.world().view());
}

// The board painted on each kind of sign, in its image's pixels: the sign's
// own text is centred on it.
struct Board {
    const char* sprite;
    double width, height;
};
constexpr Board kBoards[] = {{"sign1", 312, 140}, {"sign2", 272, 96}, {"sign3", 336, 176}};

TEST_P(RoomSight, EverySignsOwnTextFitsItsBoard) {
    shipped::Run run(GetParam());
    run.frame();
    rt::World& w = run.world();
    const rt::Font& font = w.font("font2");
    for (const game::sign_base* sign : signs_in(w)) {
        for (const Board& b : kBoards) {
            if (!sign->sprite() || sign->sprite()->name != b.sprite) continue;
            const auto [tw, th] = w.draw().measure(font, sign->text);
            EXPECT_LE(tw, b.width * std::abs(double(sign->image_xscale)))
                << "\"" << sign->text << "\" is wider than its board";
            EXPECT_LE(th, b.height * std::abs(double(sign->image_yscale)))
                << "\"" << sign->text << "\" is taller than its board";
        }
    }
}

// ---------------------------------------------------------------- the past self explained

// The rooms whose exits lead to the first "a" level of a route: each shows the
// guide's text about the past self on the way there.
struct Explanation {
    const char* room;
    bool read_on_the_move;  // the text stays in view from its first letter on, and the solution never
                            // stands still while it is up
};

void PrintTo(const Explanation& e, std::ostream* os) { *os << e.room; }

constexpr long long kReadingFrames = 60;  // the whole text on screen, 2 s, before the hero leaves
constexpr int kLongestStop = 2;           // a frame or two at a ladder's foot or a door is no wait

bool explains_the_past_self(const game::typed_text& box) {
    return box.text.rfind("You are about to travel back", 0) == 0;
}

class PastSelfExplained : public ::testing::TestWithParam<Explanation> {};

// Played by its solution, the room writes the whole explanation out where the
// player sees all of it, and keeps it there a while before the hero leaves.
TEST_P(PastSelfExplained, TheWholeTextIsInViewBeforeTheHeroLeaves) {
    const Explanation& e = GetParam();
    long long typed_in_view = 0, shown = 0;
    int still = 0, longest_still = 0, out_of_sight = 0;
    play_in(e.room, [&](shipped::Run& run) {
        rt::World& w = run.world();
        const game::typed_text* box = nullptr;
        for (rt::Instance* b : w.all<game::textbox>())
            if (explains_the_past_self(static_cast<const game::typed_text&>(*b)))
                box = static_cast<const game::typed_text*>(b);
        if (!box) {
            typed_in_view = 0;  // gone: a later sign took over, the reading so far is lost
            return;
        }
        ++shown;
        if (!inside_view(*box, w.view())) {
            if (e.read_on_the_move && out_of_sight++ < 3)
                ADD_FAILURE() << e.room << ", frame " << run.frames_run() << ": " << box_place(*box, w.view());
            typed_in_view = 0;
            return;
        }
        if (box->time >= box->text_length) ++typed_in_view;
        const auto* hero = w.first<game::player>();
        const bool stands = hero && hero->hsp == 0 && hero->vsp == 0;
        still = stands ? still + 1 : 0;
        longest_still = std::max(longest_still, still);
    });
    EXPECT_GT(shown, 0) << e.room << " never shows the explanation";
    EXPECT_GE(typed_in_view, kReadingFrames) << e.room << ": the whole text was in view for too short a time";
    if (e.read_on_the_move) {
        EXPECT_LE(longest_still, kLongestStop) << e.room << ": the hero stood still for " << longest_still
                                               << " frames while the text was up";
    }
}

INSTANTIATE_TEST_SUITE_P(BeforeTheFirstALevels, PastSelfExplained,
                         ::testing::Values(Explanation{"world1_level6", true}, Explanation{"world1_level8", false}),
                         [](const ::testing::TestParamInfo<Explanation>& p) { return std::string(p.param.room); });

INSTANTIATE_TEST_SUITE_P(EveryRoom, RoomSight, ::testing::ValuesIn(shipped::all_rooms()), room_name);

}  // namespace
