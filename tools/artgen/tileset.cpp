/*
 * Builds a preview PNG for each kind that has a drawn sprite and lists the previews in one Tiled
 * tileset. The types file yields pairs of kind and sprite; the sprite name finds a definition, and
 * that definition's index picks its sheet, so `defs` and `sheets` must run in the same order. The
 * first frame is then copied onto a canvas centred on the origin, saved and added as a tile. The
 * tileset file is written last, once the largest preview size is known and no kind has failed.
 */
#include "tileset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace art {

namespace {

using nlohmann::json;

struct KindSprite {
    std::string kind;
    std::string sprite;
};

// Pairs come out in file order. A type without a `properties` list gets an empty default and so
// yields nothing, and a `sprite` property whose value is not a string is passed over. A parse
// failure is rethrown with the file name in front.
std::vector<KindSprite> kind_sprites(const std::string& types_file) {
    std::ifstream in(types_file);
    if (!in) throw std::runtime_error("artgen: " + types_file + ": cannot read the object types");
    std::stringstream text;
    text << in.rdbuf();
    json types;
    try {
        types = json::parse(text.str());
    } catch (const json::parse_error& e) {
        throw std::runtime_error("artgen: " + types_file + ": bad JSON: " + e.what());
    }
    std::vector<KindSprite> out;
    for (const json& t : types) {
        for (const json& p : t.value("properties", json::array()))
            if (p.value("name", "") == "sprite" && p.value("value", json()).is_string())
                out.push_back({t.value("name", ""), p["value"].get<std::string>()});
    }
    return out;
}

// Half the padded side: the farther of the two edges from the origin.
int half_side(double origin, int size) { return static_cast<int>(std::ceil(std::max(origin, size - origin))); }

// Puts the origin in the middle by making each side twice its longer half. For width 10 and origin
// x 3 the half is max(3, 7) = 7, the canvas is 14 wide and the shift is 7 - 3 = 4, so columns 0 to
// 9 land on 4 to 13 and column 3 on the centre, 7.
Image centred_first_frame(const SpriteDef& def, const Image& sheet) {
    // At least one pixel per half, so an empty sprite still gives a 2 by 2 transparent image.
    const int hw = std::max(1, half_side(def.origin.x, def.width));
    const int hh = std::max(1, half_side(def.origin.y, def.height));
    Image out;
    out.width = 2 * hw;
    out.height = 2 * hh;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    const int dx = hw - static_cast<int>(std::lround(def.origin.x));
    const int dy = hh - static_cast<int>(std::lround(def.origin.y));
    for (int y = 0; y < def.height; ++y) {
        const int ty = y + dy;
        // The memcpy below checks no bounds, so pixels off the canvas must be dropped here.
        if (ty < 0 || ty >= out.height) continue;
        for (int x = 0; x < def.width; ++x) {
            const int tx = x + dx;
            if (tx < 0 || tx >= out.width) continue;
            // Source rows are a whole sheet apart, not a frame apart, which makes this the frame
            // in the sheet's top-left corner.
            std::memcpy(&out.rgba[(static_cast<size_t>(ty) * out.width + tx) * 4],
                        &sheet.rgba[(static_cast<size_t>(y) * sheet.width + x) * 4], 4);
        }
    }
    return out;
}

}  // namespace

void write_kind_tileset(const std::string& types_file, const std::vector<SpriteDef>& defs,
                        const std::vector<Image>& sheets, const std::string& out_dir) {
    std::filesystem::create_directories(std::filesystem::path(out_dir) / "previews");
    json tiles = json::array();
    int max_w = 1, max_h = 1;
    for (const KindSprite& ks : kind_sprites(types_file)) {
        const auto def =
            std::find_if(defs.begin(), defs.end(), [&](const SpriteDef& d) { return d.name == ks.sprite; });
        if (def == defs.end())
            throw std::runtime_error("artgen: " + types_file + ": kind '" + ks.kind + "' has unknown sprite '" +
                                     ks.sprite + "'");
        if (def->art == "none") continue;  // a collision shape, never seen
        const Image preview = centred_first_frame(*def, sheets[static_cast<size_t>(def - defs.begin())]);
        const std::string image = "previews/" + ks.kind + ".png";
        save_png(preview, (std::filesystem::path(out_dir) / image).string());
        max_w = std::max(max_w, preview.width);
        max_h = std::max(max_h, preview.height);
        // The id is the tile count before the push, so ids run from 0 without gaps even when kinds
        // are skipped.
        tiles.push_back({{"id", tiles.size()},
                         {"image", image},
                         {"imagewidth", preview.width},
                         {"imageheight", preview.height},
                         {"type", ks.kind}});
    }
    // Previews differ in size, so the tile size given here is the largest width and the largest
    // height found.
    const json tileset = {{"columns", 0},
                          {"grid", {{"height", 1}, {"orientation", "orthogonal"}, {"width", 1}}},
                          {"margin", 0},
                          {"name", "kinds"},
                          {"objectalignment", "center"},
                          {"spacing", 0},
                          {"tilecount", tiles.size()},
                          {"tiledversion", "1.8.2"},
                          {"tileheight", max_h},
                          {"tilewidth", max_w},
                          {"tiles", tiles},
                          {"type", "tileset"},
                          {"version", "1.8"}};
    const std::string file = (std::filesystem::path(out_dir) / "kinds.tsj").string();
    std::ofstream out(file, std::ios::trunc);
    out << tileset.dump(1) << '\n';
    // Flushing first makes a failure in the buffered write show in the check that follows.
    out.flush();
    if (!out) throw std::runtime_error("artgen: cannot write " + file);
}

}  // namespace art
