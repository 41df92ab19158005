// The player's progress: "LevelsUnlocked.ini" (unlocked world-1 levels) and
// "Stars.ini" (stars taken), in the save folder (runtime/save_dir.h).
// They are read and written the safe way of shell/save_io.h.
#pragma once
#include <string>

#include "runtime/world.h"
#include "shell/save_io.h"

namespace game {

inline constexpr const char* kUnlockedSection = "unlocked";
inline constexpr const char* kStarsSection = "stars";

// Sets the globals W1L1 … W1L9 from the save file (missing keys read as defaults).
void read_unlocked_levels(rt::World& w);
// Stores "1" under the current room's name in "Stars.ini".
void write_stars(rt::World& w);
// State of the current room's star, 0 or 1 (the four base rooms read their "a" room).
double read_star(rt::World& w);
// Number of the seven counted stars taken, 0 to 7; logs "Stars" and the seven values.
int read_stars(rt::World& w);

// The room whose star a room shows: the four base rooms show their "a" room's.
std::string star_room(const std::string& room);

}  // namespace game
