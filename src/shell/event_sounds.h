// The sounds of the game's events. Each is resolved once per world, so that
// nothing is looked up by name in the frame loop; a world without a sound
// (a test world) plays nothing for it. Playing never changes the simulation.
#pragma once
#include <array>

#include "runtime/world.h"

namespace game {

enum class Cue { death, revival, door, key, lever, cannon, explosion, pause, barrier, count };

struct CueSounds {
    bool resolved = false;
    std::array<const rt::Sound*, static_cast<std::size_t>(Cue::count)> sounds{};
};

// The sound's name, as the sound list has it.
const char* cue_sound_name(Cue c);

void play_cue(rt::World& w, Cue c);
// Only when (x, y) lies in the view or within half a view of it: a cannon or
// a barrier far off screen is not heard.
void play_cue_near_view(rt::World& w, Cue c, double x, double y);

}  // namespace game
