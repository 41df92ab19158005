// Routing by door colour: which road of the world map the hero takes and
// which level comes next, for the room being left and the door's colour.
#pragma once
#include "runtime/types.h"
#include "runtime/world.h"

namespace game {

struct Route {
    int path = 0;
    int reversed = 0;
    int next_room = -1;  // room index
};

// The route for (room, colour), by the ordered routing rows and the
// fall-through rule; false when there is none.
bool find_route(int room_index, rt::Color door_color, Route& out);

// Unlocks the next level in "LevelsUnlocked.ini", sets the globals path,
// pathreversed and next, and goes to the world map. Without a route nothing
// is written and the hero stays in the room.
void send_player_to_map(rt::World& w, rt::Color door_color);

}  // namespace game
