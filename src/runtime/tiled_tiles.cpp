/*
 * Resolves the tile number of a Tiled object to the kind it stands for and the scale it is drawn
 * at. TilesetShelf finds and caches parsed tileset files; TileKinds reads a map's tilesets through
 * it once, on construction, and place() then searches those sets for an object's tile.
 */
#include "runtime/tiled_tiles.h"

#include <filesystem>

#include "runtime/errors.h"

namespace rt {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Tiled keeps these flags in the top four bits of a gid. First gids and tile ids are held below
// the lowest of them, so a number and its flags can't overlap.
constexpr std::uint32_t kFlipX = 0x80000000u, kFlipY = 0x40000000u, kFlipDiagonal = 0x20000000u, kTurnHex = 0x10000000u;
constexpr std::size_t kMaxTilesetBytes = 1u << 20;

}  // namespace

// A file beside the room wins over one of the same name in the game's folder, where the source's
// own folders are dropped. If neither exists the path beside the room is returned, so the reading
// error names the place the map asked for.
std::string TilesetShelf::find(const std::string& source, const std::string& room_file) const {
    std::error_code ec;
    const fs::path beside = fs::path(room_file).parent_path() / source;
    if (fs::is_regular_file(beside, ec) || game_tiles_dir_.empty()) return beside.string();
    const fs::path game_own = fs::path(game_tiles_dir_) / fs::path(source).filename();
    return fs::is_regular_file(game_own, ec) ? game_own.string() : beside.string();
}

TilesetShelf::Found TilesetShelf::open(const std::string& source, const std::string& room_file) {
    const std::string file = find(source, room_file);
    auto it = read_.find(file);
    if (it == read_.end()) {
        std::string text;
        read_json_file(file, kMaxTilesetBytes, text);
        // Parsed before it is stored, so a file that fails leaves no entry in the cache.
        it = read_.emplace(file, parse_json_document(text, file)).first;
    }
    return {it->second, it->first};
}

TileKinds::TileKinds(const JsonFields& map, const std::string& room_file, TilesetShelf& shelf) {
    const json* list = map.optional_list("tilesets");
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        try {
            sets_.push_back(read_set((*list)[i], i, room_file, shelf));
        } catch (const ContentError& e) {
            // A fault of a tileset file is still the room's: its message starts with the room.
            const std::string what = e.what();
            // Faults in an embedded tileset already start with the room's name; those from a
            // separate file start with that file's and get the room and tileset number put in
            // front.
            if (what.rfind(room_file + ": ", 0) == 0) throw;
            throw ContentError(room_file + ": tileset " + std::to_string(i + 1) + ": " + what);
        }
    }
}

// The first gid comes from the map's entry, the tiles from the separate file if a source is named,
// else from the entry itself.
TileKinds::Set TileKinds::read_set(const json& entry, std::size_t index, const std::string& room_file,
                                   TilesetShelf& shelf) const {
    const JsonFields ref(entry, room_file + ": tileset " + std::to_string(index + 1));
    Set set;
    set.first_gid = static_cast<std::uint32_t>(ref.whole("firstgid", 1, kTurnHex - 1));
    const json* body = &entry;
    if (ref.has("source")) {
        const TilesetShelf::Found found = shelf.open(ref.text("source"), room_file);
        body = &found.body;
        set.place = found.file;
    } else {
        set.place = ref.place();
    }
    const JsonFields ts(*body, set.place);
    const json* tiles = ts.optional_list("tiles");
    // A tileset without a tile list skips the alignment check and stays in the set with no kinds;
    // place() refuses objects that use its tiles.
    if (!tiles) return set;
    // Only a tileset whose images hold the origin at their centre tells where an instance stands.
    const std::string alignment = ts.text("objectalignment", "unspecified");
    if (alignment != "center")
        throw ContentError(set.place +
                           ": 'objectalignment' should be \"center\" (tiles with the kind's origin at "
                           "their centre), got \"" +
                           short_text(alignment) + "\"");
    for (std::size_t t = 0; t < tiles->size(); ++t) {
        const JsonFields tile((*tiles)[t], set.place + ": tile number " + std::to_string(t + 1));
        TileKind kind;
        kind.kind = tile.text("type", tile.text("class", std::string()));
        // A minimum of 1 keeps zero out of the divisions in place().
        kind.width = tile.whole("imagewidth", 1, 1 << 20);
        kind.height = tile.whole("imageheight", 1, 1 << 20);
        set.tiles.emplace_back(static_cast<std::uint32_t>(tile.whole("id", 0, kTurnHex - 1)), kind);
    }
    return set;
}

// Strips the flip bits, then picks the set with the highest first gid not above the number. With
// sets starting at 1 and 10, gid 12 is id 2 of the second. The result points into sets_, so it
// must not outlive this object.
TilePlacement TileKinds::place(const JsonFields& obj) const {
    const auto gid = static_cast<std::uint32_t>(obj.whole("gid", 1, 0xFFFFFFFFll));
    if (gid & (kFlipDiagonal | kTurnHex)) obj.wrong("gid", "a tile flipped at most sideways or upside down");
    const std::uint32_t plain = gid & ~(kFlipX | kFlipY);
    const Set* set = nullptr;
    for (const Set& s : sets_)
        if (s.first_gid <= plain && (!set || s.first_gid > set->first_gid)) set = &s;
    TilePlacement p;
    if (set)
        for (const auto& [id, kind] : set->tiles)
            if (set->first_gid + id == plain) p.tile = &kind;
    if (!p.tile) obj.wrong("gid", "a tile of the map's tilesets");
    // An object 96 wide showing a flipped image 64 wide gets -1.5; without a width the scale is 1
    // or -1.
    p.xscale = obj.number("width", p.tile->width) / p.tile->width * ((gid & kFlipX) ? -1 : 1);
    p.yscale = obj.number("height", p.tile->height) / p.tile->height * ((gid & kFlipY) ? -1 : 1);
    return p;
}

}  // namespace rt
