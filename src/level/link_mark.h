// The badge that tells which switch drives which barrier: a barrier and every
// lever or plate linked to it wear the same number on the same colour, so a
// player sees what a switch will move before throwing it. Drawing only.
#pragma once
#include "runtime/instance.h"
#include "runtime/types.h"

namespace game {

// The badge's colour for a link number; numbers past the palette go round it.
rt::Color link_mark_color(double identifier);

// Draws the badge of `identifier` centred on (x, y), in the world tint of
// `self`; nothing for a number below 1 (no link to show).
void draw_link_mark(rt::Instance& self, double identifier, double x, double y);

}  // namespace game
