/*
 * Keeps a group of things in view by fitting view 0 around the active trackers on every step. The
 * trackers are invisible helpers as far as framing goes: only their origins count. Some place
 * themselves from the past self at the start of a step, before the controller's step reads them;
 * the others steer towards a figure by speed and direction.
 */
#include "replay/group_camera.h"

#include <algorithm>
#include <cmath>

#include "player/player.h"
#include "replay/past_self.h"
#include "shell/globals.h"

namespace game {

RT_KIND(oControl, "oControl", "")
RT_KIND(oObjectToTrack, "oObjectToTrack", "")
RT_KIND(clonetracker, "clonetracker", "oObjectToTrack")
RT_KIND(trackinglevel2a, "trackinglevel2a", "oObjectToTrack")
RT_KIND(tracker_player, "tracker_player", "oObjectToTrack")
RT_KIND(tracker_clone, "tracker_clone", "oObjectToTrack")

void track_object_type(rt::World& w, const rt::KindInfo& kind, double min_size) {
    const auto& framed = w.instances_of(kind);
    double sum_x = 0, sum_y = 0, n = 0;
    for (const rt::Instance* i : framed) {
        if (!i->active()) continue;
        sum_x += i->x;
        sum_y += i->y;
        n += 1;
    }
    // Leaves the view and the shared bounds as they were, and avoids dividing by zero.
    if (n == 0) return;
    const double mean_x = sum_x / n, mean_y = sum_y / n;
    Globals& g = globals(w);
    g.VMinX = g.VMaxX = mean_x;
    g.VMinY = g.VMaxY = mean_y;
    for (const rt::Instance* i : framed) {
        if (!i->active()) continue;
        g.VMinX = std::min(g.VMinX, double(i->x));
        g.VMaxX = std::max(g.VMaxX, double(i->x));
        g.VMinY = std::min(g.VMinY, double(i->y));
        g.VMaxY = std::max(g.VMaxY, double(i->y));
    }
    rt::View& v = w.view();
    const double ratio = static_cast<double>(v.port_w) / std::max(1, v.port_h);
    // The size becomes the height. With a port ratio of 2, a minimum of 400 and a box 1000 wide
    // and 300 high, it is the largest of 400, 1000 and 600, giving a view 2000 by 1000.
    const double size = std::max({min_size, g.VMaxX - g.VMinX, (g.VMaxY - g.VMinY) * ratio});
    v.h = size;
    v.w = size * ratio;
    // Centred on the mean, not the middle of the box: origins at x 0, 0 and 300 centre on 100.
    v.x = mean_x - v.w / 2;
    v.y = mean_y - v.h / 2;
}

double minimum_view_height(const std::string& room_name) {
    if (room_name == "world1_secret1" || room_name == "level_bonus" || room_name == "world1_level1") return 500;
    // A minimum of 1 leaves the size to the spread of the trackers, yet stays above zero when
    // there is just one.
    if (room_name == "level_bonusa") return 1;
    return 400;
}

void oControl::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, mini);
}

void oControl::on_step() { track_object_type(world(), rt::kind_of<oObjectToTrack>(), mini); }

void oObjectToTrack::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, tracking);
}

void clonetracker::on_begin_step() {
    const clone1* self = world().first<clone1>();
    if (!self) {
        destroy();
        return;
    }
    x = double(self->x);
    y = self->y - 150;
}

void trackinglevel2a::on_begin_step() {
    rt::World& w = world();
    // The axes are set separately, so if one source is missing that coordinate keeps its last
    // value.
    if (const rt::Instance* t = w.find(tracking)) x = double(t->x);
    if (const clone1* self = w.first<clone1>()) y = self->y - 100;
}

void tracker_base::head_for(const rt::Instance& target) {
    const double dx = target.x - x, dy = target.y - y;
    // Speed and direction are left alone here, so the tracker coasts on through the target.
    if (std::hypot(dx, dy) <= kReach) return;
    // Screen y grows downwards, hence the minus: a target straight above gives 90 degrees.
    direction = std::atan2(-dy, dx) * 180 / rt::kPi;
    speed = kSpeed;
}

void tracker_player::on_step() {
    if (const player* hero = world().first<player>()) head_for(*hero);
}

void tracker_clone::on_step() {
    if (const clone1* self = world().first<clone1>()) head_for(*self);
}

}  // namespace game
