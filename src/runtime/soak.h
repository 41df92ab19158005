// Random play for soak runs: every frame random buttons, sticks and keys,
// now and then a gamepad plugged in or pulled, and a jump to a random room;
// when the game ends it starts again elsewhere. Seeded, so a failing soak
// can be replayed exactly.
#pragma once
#include <cstdint>

#include "runtime/random.h"

namespace rt {

class World;

class SoakInput {
public:
    explicit SoakInput(std::uint64_t seed) : random_(seed * 7919 + 17) {}
    // Before the frame: device state and room jumps.
    void apply(long long frame, World& w);
    // After the frame: a game that ended goes on in another room.
    void keep_going(World& w);
    long long room_jumps = 0, restarts = 0, plugs = 0;

private:
    void press_randomly(World& w);
    Random random_;
};

// Resident memory of this process in kilobytes (0 where unknown).
long resident_kb();

}  // namespace rt
