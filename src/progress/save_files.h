// The player's progress: "LevelsUnlocked.ini" (unlocked world-1 levels) and
// "Stars.ini" (stars taken), in the working directory.
#pragma once
#include "runtime/world.h"

namespace game {

inline constexpr const char* kUnlockedFile = "LevelsUnlocked.ini";
inline constexpr const char* kStarsFile = "Stars.ini";

// Sets the globals W1L1 … W1L9 from the save file (missing keys read as defaults).
void read_unlocked_levels(rt::World& w);
// Stores "1" under the current room's name in "Stars.ini".
void write_stars(rt::World& w);
// State of the current room's star, 0 or 1 (the four base rooms read their "a" room).
double read_star(rt::World& w);
// Number of the seven counted stars taken, 0 to 7; logs "Stars" and the seven values.
int read_stars(rt::World& w);

}  // namespace game
