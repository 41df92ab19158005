/*
 * Fills in the event handlers of the shell's small kinds. The controller forwards room starts and
 * frames to the run clock held by the game's globals, the splash counts down only once its
 * animation has ended and then leaves the room, and the title art fades in by an amount its
 * subclass overrides.
 */
#include "shell/shell_kinds.h"

#include "runtime/world.h"
#include "shell/globals.h"

namespace game {

RT_KIND(game_controller, "game_controller", "")
RT_KIND(logo, "logo", "")
RT_KIND(title, "title", "")
RT_KIND(title2, "title2", "")
RT_KIND(character, "character", "")
RT_KIND(object99, "object99", "")

void game_controller::on_create() {
    persistent = true;
    visible = false;
    world().draw().font = &world().font("font0");
}

void game_controller::on_room_start() {
    world().draw().font = &world().font("font0");
    game_of(world()).clock.room_started(world());
}

void game_controller::on_step() { game_of(world()).clock.tick(world()); }

void logo::on_create() { set_sprite("logo"); }

void logo::on_animation_end() {
    if (finished > 0.5) return;
    finished = 1;
    image_speed = 0;
    image_index = 43;
}

void logo::on_step() {
    if (finished < 0.5) return;
    counter -= 1;
    // Counting from 15, the sixteenth step brings the counter to -1 and leaves the room.
    if (counter < 0) world().next_room();
}

void logo::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, counter, finished);
}

void title::on_create() {
    // title2 inherits this handler, so the sprite is picked by kind here.
    set_sprite(is<title2>() ? "title2" : "title");
    image_alpha = 0;
}

void title::on_step() {
    if (image_alpha < 1) image_alpha += fade_step();
}

void character::on_create() {
    set_sprite("character");
    image_speed = 0.15;
}

void character::on_step() {
    x = world().mouse_x();
    y = world().mouse_y();
}

void object99::on_create() { set_sprite("object99"); }

void object99::on_draw() {
    draw_self();
    rt::Box b = box();
    world().draw().rect(b.left, b.top, b.right, b.bottom, true);
}

}  // namespace game
