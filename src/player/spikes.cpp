/*
 * Registers spikes under par_hazard and draws them with the world tint.
 */
#include "player/spikes.h"

#include "player/dual_world.h"

namespace game {

RT_KIND(spikes, "spikes", "par_hazard")

void spikes::on_draw() { draw_with_world_tint(*this, 1); }

}  // namespace game
