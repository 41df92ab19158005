// The room order and the program's definition of the game.
#pragma once
#include <string>
#include <vector>

#include "runtime/app.h"

namespace game {

// Room indices of the order; several parts store rooms as these numbers.
enum Room : int {
    Controller_Message,
    Initialize_Variables,
    Main_Screen,
    More_Levels,
    world1_map,
    world1_level1,
    world1_level2,
    world1_level3,
    world1_level4,
    world1_level5,
    world1_level5a,
    world1_level6,
    world1_level7,
    world1_level7a,
    world1_level8,
    world1_level9,
    About_Game,
    end_screen,
    world2_level1,
    world2_level2,
    world2_level3,
    world2_level3a,
    world2_level4,
    world2_level5,
    world2_level5a,
    world1_secret1,
    level_bonus,
    level_bonusa,
};

// The most heroes (and past selves, each counted apart) one room may place.
inline constexpr std::size_t kMaxHeroesPerRoom = 16;

const std::vector<std::string>& room_names();
rt::GameDefinition definition();

}  // namespace game
