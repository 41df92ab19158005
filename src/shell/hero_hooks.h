// What the shell's kinds ask of the hero. The hero's folder is built on the
// shell, so it fills these in when the program starts, and the shell never
// names the hero's kind or its world.
#pragma once
#include "runtime/kind.h"
#include "runtime/world.h"

namespace game {

struct HeroHooks {
    // The hero's kind: a sign notices it coming near.
    const rt::KindInfo& (*kind)() = nullptr;
    // Draws an instance's image in the tint of the hero's world.
    void (*draw_in_world_tint)(rt::Instance& self) = nullptr;
    // Forgets the hero's presses of this frame: a menu over the room took them.
    void (*drop_presses)(rt::World& w) = nullptr;
};

HeroHooks& hero_hooks();

}  // namespace game
