// Tile objects: a room may place a kind as a tile of the kinds tileset
// (assets/tiled/kinds.tsj), so that Tiled shows each instance with its sprite.
// Each tile's image is the kind's first frame with the sprite's origin at its
// centre and the tileset aligns objects by their centre, so the object's
// position is the instance's origin, its size over the image's size is the
// instance's scale, and a flipped tile is a negative scale.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/json_read.h"

namespace rt {

struct TileKind {
    std::string kind;
    double width = 0, height = 0;  // of the tile's image
};

// What a tile object says about its instance.
struct TilePlacement {
    const TileKind* tile = nullptr;
    double xscale = 1, yscale = 1;
};

class TileKinds {
public:
    // Reads the map's tilesets; an external one is looked for beside the room
    // file first, then under its own name in `game_tiles_dir` (a pack's rooms
    // may name the game's own tileset).
    TileKinds(const JsonFields& map, const std::string& room_file, const std::string& game_tiles_dir);
    bool empty() const { return sets_.empty(); }
    // The tile of a tile object and its scale; throws ContentError naming `obj`'s place.
    TilePlacement place(const JsonFields& obj) const;

private:
    struct Set {
        std::uint32_t first_gid = 1;
        std::vector<std::pair<std::uint32_t, TileKind>> tiles;  // tile id and kind
        std::string place;
    };
    Set read_set(const nlohmann::json& entry, std::size_t index, const std::string& room_file,
                 const std::string& game_tiles_dir) const;
    std::vector<Set> sets_;
};

}  // namespace rt
