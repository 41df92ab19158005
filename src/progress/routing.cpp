/*
 * Turns the room being left and the door's colour into a road and a next level by scanning one
 * ordered table. The next level is saved as unlocked and the route goes into the globals, which
 * the map walker reads once the world map opens. A static initialiser hooks this into
 * door_routes(), so the door code needs no direct call to it.
 */
#include "progress/routing.h"

#include <array>

#include "progress/save_files.h"
#include "replay/doors.h"
#include "runtime/save_dir.h"
#include "shell/globals.h"
#include "shell/rooms.h"

namespace game {

namespace {

struct RouteRow {
    Room block;
    bool any_colour;
    rt::Color colour;
    int path;
    int reversed;
    Room next;
};

using namespace rt::colors;

// One ordered list, in blocks by room. A colour that a room's own block lacks
// falls through to the first later row with that colour.
constexpr std::array<RouteRow, 25> kRows = {{
    {Main_Screen, true, white, 1, 0, world1_level1},       {world1_level1, false, red, 0, 0, world1_level2},
    {world1_level2, false, blue, 2, 0, world1_level3},     {world1_level2, false, yellow, 3, 0, world1_level4},
    {world1_level2, false, green, 4, 0, world1_level5},    {world1_level2, false, red, 0, 1, world1_level1},
    {world1_level3, false, blue, 2, 1, world1_level2},     {world1_level4, false, yellow, 3, 1, world1_level2},
    {world1_level5, false, blue, 5, 0, world1_level6},     {world1_level5, false, green, 4, 1, world1_level2},
    {world1_level5, false, red, 7, 0, world1_level7},      {world1_level5, false, purple, 5, 1, world1_level6},
    {world1_level6, false, purple, 6, 0, world1_level5a},  {world1_level6, false, blue, 5, 0, world1_level5},
    {world1_level5a, false, red, 7, 0, world1_level7},     {world1_level5a, false, purple, 6, 1, world1_level6},
    {world1_level5a, false, blue, 5, 0, world1_level6},    {world1_level7, false, blue, 8, 0, world1_level8},
    {world1_level7, false, red, 7, 1, world1_level5},      {world1_level7, false, green, 9, 1, world1_level8},
    {world1_level7a, false, orange, 10, 0, world1_level9}, {world1_level7a, false, red, 7, 1, world1_level5},
    {world1_level7a, false, blue, 8, 0, world1_level8},    {world1_level8, false, green, 9, 0, world1_level7a},
    {world1_level8, false, blue, 8, 1, world1_level7},
}};

}  // namespace

// The room only fixes where the scan starts; from there the first row with the door's colour wins,
// whichever room it belongs to. Red in world1_level3 finds no red row there or in world1_level4
// and lands on world1_level5's: path 7, next world1_level7. Moving or inserting a row can
// therefore change the routes of earlier rooms. When the result is false, out is left untouched.
bool find_route(int room_index, rt::Color door_color, Route& out) {
    std::size_t start = kRows.size();
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].block == room_index) {
            start = i;
            break;
        }
    // world1_level9 has no row of its own, so no colour gives it a route.
    if (start == kRows.size()) return false;
    for (std::size_t i = start; i < kRows.size(); ++i) {
        const RouteRow& row = kRows[i];
        if (row.any_colour || row.colour == door_color) {
            out = Route{row.path, row.reversed, row.next};
            return true;
        }
    }
    return false;
}

void send_player_to_map(rt::World& w, rt::Color door_color) {
    Route route;
    if (!find_route(w.room_index(), door_color, route)) return;
    play_cue(w, Cue::door);
    const std::string& next_name = room_names()[static_cast<std::size_t>(route.next_room)];
    // Progress that cannot be saved still lets the player go on to the map.
    update_save_file(rt::save_path(kUnlockedFile),
                     [&](rt::IniFile& ini) { ini.write_real(kUnlockedSection, next_name, 1); });
    // Set before the room change: map_walker takes path and pathreversed when it is created, and
    // next when the player confirms.
    Globals& g = globals(w);
    g.path = route.path;
    g.pathreversed = route.reversed;
    g.next.index = route.next_room;
    game_of(w).clock.level_left_by_door(w);
    w.goto_room(world1_map);
}

namespace {
// The assignment runs during static initialisation; the comma expression then yields true for the
// constant.
[[maybe_unused]] const bool kDoorsRouteByColour = (door_routes().to_map = send_player_to_map, true);
}  // namespace

}  // namespace game
