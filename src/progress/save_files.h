// The player's progress: "LevelsUnlocked.ini" (unlocked world-1 levels) and
// "Stars.ini" (stars taken), in the save folder (runtime/save_dir.h).
//
// These files are the player's only record of their progress, so a damaged
// one is read for whatever can be read (the rest takes the defaults) and is
// never replaced by a file that lost what the game did not mean to change.
#pragma once
#include <functional>
#include <string>

#include "runtime/ini.h"
#include "runtime/world.h"

namespace game {

inline constexpr const char* kUnlockedFile = "LevelsUnlocked.ini";
inline constexpr const char* kStarsFile = "Stars.ini";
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

// Opens a save file for reading; what could not be read is reported on
// standard error, naming the file and the line.
rt::IniFile open_save_file(const std::string& name);

// Reads the save file, lets `change` edit it and saves it atomically. Every
// key and section that `change` leaves alone is written back as it was read.
// A file that exists but cannot be read at all (unreadable, not a regular
// file, too large) is left untouched and false is returned. A file with
// damaged lines is first copied to "<name>.bak", so that lines the reader had
// to skip are not lost when the repaired file replaces it.
bool update_save_file(const std::string& name, const std::function<void(rt::IniFile&)>& change);
// The same for a change that may find nothing to do: `change` tells whether
// it changed anything, and a file it did not change is neither copied nor
// saved (a missing one stays missing). True when nothing failed.
bool update_save_file_if_changed(const std::string& name, const std::function<bool(rt::IniFile&)>& change);

// The room whose star a room shows: the four base rooms show their "a" room's.
std::string star_room(const std::string& room);

}  // namespace game
