// Fixture rooms shared by the creature tests.
#pragma once
#include "support/scenario.h"

namespace creature_rooms {

constexpr double kFloor = 1024;  // top of the floor in the fixtures

// A floor 16 pieces wide (x 0 .. 4096).
inline scenario::Map floor_room() {
    scenario::Map m;
    m.add("ground_wall_solid", 0, kFloor, {{"image_xscale", 16}});
    return m;
}

// The hero stands at x 900 on a ledge that ends at x 1024; held right, it
// walks off at 60 pixels a frame and falls into a pit whose floor lies at
// y 1856, far below, so nothing resets the global bounce speed to the jump
// speed and the hero never falls out of the room.
inline scenario::Map pit_room(double hero_lifestate = 1) {
    scenario::Map m;
    m.width = 8192;
    m.add("player", 900, kFloor, {{"lifestate", hero_lifestate}});
    m.add("ground_wall_solid", 0, kFloor, {{"image_xscale", 4}});
    m.add("ground_wall_solid", 1024, 1856, {{"image_xscale", 28}});
    return m;
}

}  // namespace creature_rooms
