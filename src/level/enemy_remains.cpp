/*
 * Sets up and ages what dead creatures leave behind. One kind plays its animation and destroys
 * itself on a timer; the other is a still image with no timer.
 */
#include "level/enemy_remains.h"

#include "level/creature_physics.h"
#include "runtime/world.h"

namespace game {

RT_KIND(enemy4dead, "enemy4dead", "")
RT_KIND(enemy3dead, "enemy3dead", "")

namespace {

constexpr double kLastPuffImage = 3;

}  // namespace

void enemy4dead::on_create() {
    set_sprite("enemy4dead");
    image_speed = 0.5;
    timer = 2 * world().room_speed();
}

void enemy4dead::on_step() {
    timer -= 1;
    // At a room speed of 30 the timer starts at 60 and drops below 0 on step 61.
    if (timer < 0) destroy();
}

void enemy4dead::on_end_step() {
    if (image_index >= kLastPuffImage) {
        image_index = kLastPuffImage;
        image_speed = 0;
    }
}

void enemy4dead::on_draw() { draw_remains(*this); }

void enemy4dead::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, timer);
}

void enemy3dead::on_create() {
    set_sprite("enemy3dead");
    image_speed = 0;
}

void enemy3dead::on_draw() { draw_remains(*this); }

}  // namespace game
