#include "level/barrier.h"

#include "level/link_mark.h"
#include "level/switches.h"
#include "player/hero.h"
#include "shell/event_sounds.h"

namespace game {

RT_KIND(barrier, "barrier", "")

namespace {
[[maybe_unused]] const bool kHeroesMeetBarriers = (hero_links().barrier = &rt::kind_of<barrier>, true);
constexpr double kBarrierSpeed = 40;
// Low on the barrier, above its striped foot: at the hero's eye height while
// it is closed, still in sight when it has risen.
constexpr double kBadgeAboveFoot = 150;
}  // namespace

void barrier::on_create() {
    set_sprite("barrier");
    image_speed = 0;
    depth = 1;  // just behind the ground, which hides the foot of a closed barrier
    remember_ends();
}

// A level may stretch a barrier after it was created; the ends are taken
// again once the room's settings are in.
void barrier::on_room_start() {
    if (ends_from_settings_) return;
    ends_from_settings_ = true;
    remember_ends();
}

// The reference point is the bottom edge, so a powered barrier lifts itself
// clear by its own height and an unpowered one stands 40 pixels lower than placed.
void barrier::remember_ends() {
    open = bbox_top();
    closed = bbox_bottom();
}

void barrier::on_step() {
    const bool was_moving = vsp != 0;
    if (rt::truthy(powered)) vsp = y > open ? -kBarrierSpeed : 0;
    else vsp = y <= closed ? kBarrierSpeed : 0;
    y += vsp;
    sound_start_of_move(was_moving);
}

// A barrier is heard when it sets off from rest, not while it settles into
// place as the room begins.
void barrier::sound_start_of_move(bool was_moving) {
    if (vsp == 0) {
        has_rested_ = true;
        return;
    }
    if (!was_moving && has_rested_) play_cue_near_view(world(), Cue::barrier, x, y);
}

void barrier::on_draw() {
    draw_with_world_tint(*this);
    if (driven_) draw_link_mark(*this, identifier, x, y - kBadgeAboveFoot);
}

void barrier::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, open, closed, powered, vsp, identifier);
}

rt::Ref<barrier> find_barrier(rt::World& w, double identifier) {
    rt::Ref<barrier> found;
    for (rt::Instance* b : w.all<barrier>())
        if (static_cast<barrier*>(b)->identifier == identifier) found = b->handle();
    return found;
}

barrier* linked_barrier(rt::World& w, double identifier, rt::Ref<barrier>& device, bool& linked) {
    if (!linked) {
        device = find_barrier(w, identifier);
        linked = true;
        if (barrier* b = w.get(device)) b->mark_as_driven();
    }
    return w.get(device);
}

}  // namespace game
