/*
 * Registers the bone kind and draws it in the world tint.
 */
#include "player/bone.h"

#include "player/dual_world.h"

namespace game {

RT_KIND(bone, "bone", "")

void bone::on_draw() { draw_with_world_tint(*this); }

}  // namespace game
