// The files of the save folder (runtime/save_dir.h) and the one safe way to
// change them.
//
// These files are the player's only record of their progress and choices, so
// a damaged one is read for whatever can be read (the rest takes the
// defaults) and is never replaced by a file that lost what the game did not
// mean to change.
#pragma once
#include <functional>
#include <string>

#include "runtime/ini.h"

namespace game {

// The player's progress, read and written by the progress folder.
inline constexpr const char* kUnlockedFile = "LevelsUnlocked.ini";
inline constexpr const char* kStarsFile = "Stars.ini";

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

// A problem with a save file, on standard error.
void report_save_problem(const std::string& message);

}  // namespace game
