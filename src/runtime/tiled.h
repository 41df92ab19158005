// Rooms from Tiled JSON maps (.tmj). The map's size, properties, object
// layers (placed instances), image layers (backgrounds) and polylines (paths)
// become a RoomData; anything wrong is a ContentError naming file and object.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "runtime/room.h"
#include "runtime/sprite.h"

namespace rt {

class TilesetShelf;

// What one room file may hold. Each is far above what any room needs and low
// enough that a damaged or hostile file is refused in a moment instead of
// taking minutes or gigabytes.
inline constexpr std::size_t kMaxRoomFileBytes = 8u << 20;
inline constexpr std::size_t kMaxRoomObjects = 10000;  // placed instances and paths together
inline constexpr std::size_t kMaxSettingTextBytes = 64u << 10;
inline constexpr long long kMaxRoomPixels = 1 << 20;  // width and height each
inline constexpr long long kMaxTileSize = 4096;
inline constexpr long long kMaxPortSize = 16384;

// At most `most` placed instances of one kind in a room (the game's hero).
struct KindLimit {
    std::string kind;
    std::size_t most = 0;
};

// With `problems`, a bad object is noted there and the rest of the room is
// still read (the pack checker reports every one); without, it throws.
// The tilesets the room names come from `shelf` (without one, only from
// beside the room file).
RoomData load_tiled_room(const std::string& file, const SpriteBank& sprites, const std::vector<std::string>& room_names,
                         const std::vector<KindLimit>& kind_limits = {}, std::vector<std::string>* problems = nullptr,
                         TilesetShelf* shelf = nullptr);

// Loads every room of the order: from `override_dir` first when it has the
// file, else from `base_dir`.
std::vector<RoomData> load_rooms(const std::vector<std::string>& names, const std::string& override_dir,
                                 const std::string& base_dir, const SpriteBank& sprites,
                                 const std::vector<KindLimit>& kind_limits = {});

}  // namespace rt
