// Tile objects: a room may place a kind as a tile of the kinds tileset
// (assets/tiled/kinds.tsj), so that Tiled shows each instance with its sprite.
// Each tile's image is the kind's first frame with the sprite's origin at its
// centre and the tileset aligns objects by their centre, so the object's
// position is the instance's origin, its size over the image's size is the
// instance's scale, and a flipped tile is a negative scale.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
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

// Where rooms find their external tilesets: beside the room file first, then
// under its own name in the game's own tileset folder (a pack's rooms may name
// the game's tileset). Each file is read and parsed once however many rooms
// name it, as every shipped room names the kinds tileset.
class TilesetShelf {
public:
    explicit TilesetShelf(std::string game_tiles_dir = {}) : game_tiles_dir_(std::move(game_tiles_dir)) {}
    struct Found {
        const nlohmann::json& body;
        const std::string& file;
    };
    // Throws ContentError naming the tileset file when it cannot be read.
    Found open(const std::string& source, const std::string& room_file);

private:
    std::string find(const std::string& source, const std::string& room_file) const;
    std::string game_tiles_dir_;
    std::map<std::string, nlohmann::json> read_;  // by the file's path
};

class TileKinds {
public:
    // Reads the map's tilesets, the external ones from `shelf`.
    TileKinds(const JsonFields& map, const std::string& room_file, TilesetShelf& shelf);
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
                 TilesetShelf& shelf) const;
    std::vector<Set> sets_;
};

}  // namespace rt
