// The level-pack checker (--check-rooms DIR): loads every room of a pack and
// reports every problem it finds, with file and object, instead of stopping
// at the first as the game does when it starts.
#pragma once
#include <string>
#include <vector>

#include "runtime/app.h"

namespace rt {

// Every problem of the pack in `dir`, one line each ("file: object 7 (hero): ...").
// Throws ContentError when `dir` is no folder.
std::vector<std::string> check_room_pack(const std::string& dir, const GameDefinition& game,
                                         const std::string& asset_dir);

// Prints the problems and a summary line; the exit status: 0 when there are none, 1 otherwise.
int report_room_pack(const std::string& dir, const GameDefinition& game);

}  // namespace rt
