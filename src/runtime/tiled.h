// Rooms from Tiled JSON maps (.tmj). The map's size, properties, object
// layers (placed instances), image layers (backgrounds) and polylines (paths)
// become a RoomData; anything wrong is a ContentError naming file and object.
#pragma once
#include <string>
#include <vector>

#include "runtime/room.h"
#include "runtime/sprite.h"

namespace rt {

RoomData load_tiled_room(const std::string& file, const SpriteBank& sprites, const std::vector<std::string>& room_names);

// Loads every room of the order: from `override_dir` first when it has the
// file, else from `base_dir`.
std::vector<RoomData> load_rooms(const std::vector<std::string>& names, const std::string& override_dir,
                                 const std::string& base_dir, const SpriteBank& sprites);

}  // namespace rt
