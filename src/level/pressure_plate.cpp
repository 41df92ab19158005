#include "level/pressure_plate.h"

#include "level/enemy_runner.h"
#include "level/link_mark.h"
#include "level/props.h"
#include "level/switches.h"
#include "player/player.h"
#include "replay/past_self.h"

namespace game {

RT_KIND(pressureplate_barrier, "pressureplate_barrier", "")

void pressureplate_barrier::on_create() {
    set_sprite("pressureplate");
    image_speed = 0;
}

// Whatever their life states: a dead hero presses a plate as well as a live one.
bool pressureplate_barrier::pressed_now() {
    static const rt::KindInfo* const kinds[] = {&rt::kind_of<player>(), &rt::kind_of<clone1>(),
                                                &rt::kind_of<enemy_new>(), &rt::kind_of<enemy2_new>(),
                                                &rt::kind_of<cratealive>()};
    for (const rt::KindInfo* k : kinds)
        if (world().place_meeting(*this, 0, 0, *k)) return true;
    return false;
}

void pressureplate_barrier::on_step() {
    depth = depth_in_front_of_hero(world(), depth);
    on = pressed_now() ? 1 : 0;
    image_index = on;
    if (barrier* target = linked_barrier(world(), identifier, device, linked_)) target->powered = on;
}

namespace {
// Just above the plate's middle, clear of whatever stands on it.
constexpr double kBadgeAbovePlate = 80;
}  // namespace

void pressureplate_barrier::on_draw() {
    draw_with_world_tint(*this);
    if (linked_ && world().get(device)) draw_link_mark(*this, identifier, x, y - kBadgeAbovePlate);
}

void pressureplate_barrier::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, on, identifier, device);
    v.var("linked", linked_);
}

}  // namespace game
