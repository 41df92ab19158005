/*
 * Turns a directory of JSON manifests into one checked list of sprite definitions and works out
 * the grid of each sprite's sheet. load_manifests reads the files in sorted order, parse_manifest
 * splits each into entries, and parse_sprite checks an entry through a Reader, which carries the
 * file and sprite names for error messages. A rejected entry throws, so the caller gets no partial
 * list. The grid functions serve both the size limit here and the allocation in main, so the two
 * agree.
 */
#include "manifest.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "registry.h"

namespace art {

using nlohmann::json;

namespace {

constexpr int kMaxSide = 8192;
constexpr int kMaxFrames = 4096;
constexpr long long kMaxSheetPixels = 8192LL * 8192LL;

// Refers to the caller's file string, which must outlive it. The references returned by field and
// array point into the parsed document, so that must stay alive as well.
struct Reader {
    const std::string& file;
    std::string sprite;  // name, or "#index" while the name is unknown

    [[noreturn]] void fail(const std::string& problem) const {
        throw ManifestError("artgen: " + file + ": sprite '" + sprite + "': " + problem);
    }

    const json& field(const json& obj, const char* key) const {
        auto it = obj.find(key);
        if (it == obj.end()) fail(std::string("missing field '") + key + "'");
        return *it;
    }

    int integer(const json& v, const char* what, int lo, int hi) const {
        // A number written as 2.0 is refused too, since the JSON library stores it as floating
        // point.
        if (!v.is_number_integer()) fail(std::string("'") + what + "' must be a whole number");
        long long n = v.get<long long>();
        // Compared as long long before narrowing, so a value too big for int is reported instead
        // of wrapping into the range.
        if (n < lo || n > hi)
            fail(std::string("'") + what + "' is " + std::to_string(n) + ", expected " + std::to_string(lo) + " to " +
                 std::to_string(hi));
        return static_cast<int>(n);
    }

    // Checks only the shape; the elements still have to go through integer or number.
    const json& array(const json& v, const char* what, size_t count) const {
        if (!v.is_array() || v.size() != count)
            fail(std::string("'") + what + "' must be an array of " + std::to_string(count) + " numbers");
        return v;
    }

    double number(const json& v, const char* what) const {
        if (!v.is_number()) fail(std::string("'") + what + "' must hold numbers");
        double d = v.get<double>();
        if (!std::isfinite(d)) fail(std::string("'") + what + "' must be finite");
        return d;
    }
};

// main appends ".png" and ".frames" to the name inside the output directory, so separators and
// dots are refused: "hero_run" passes, "../hero" does not.
bool safe_file_name(const std::string& name) {
    if (name.empty() || name.size() > 100) return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
               ch == '-';
    });
}

SpriteDef parse_sprite(const json& obj, Reader& r) {
    if (!obj.is_object()) r.fail("entry must be an object");
    const json& name = r.field(obj, "name");
    if (!name.is_string()) r.fail("'name' must be a string");
    // Set before the name is checked, so from here on errors quote the name instead of the entry's
    // position.
    r.sprite = name.get<std::string>();
    if (!safe_file_name(r.sprite)) r.fail("'name' may hold only letters, digits, '_' and '-'");

    SpriteDef def;
    def.file = r.file;
    def.name = r.sprite;
    const json& size = r.array(r.field(obj, "size"), "size", 2);
    def.width = r.integer(size[0], "size", 1, kMaxSide);
    def.height = r.integer(size[1], "size", 1, kMaxSide);
    def.frames = r.integer(r.field(obj, "frames"), "frames", 1, kMaxFrames);
    const json& origin = r.array(r.field(obj, "origin"), "origin", 2);
    def.origin = {r.number(origin[0], "origin"), r.number(origin[1], "origin")};

    // Without a bbox the right and bottom edges are those of the frame, while left and top keep
    // SpriteDef's initial values.
    def.bbox[2] = def.width;
    def.bbox[3] = def.height;
    if (auto it = obj.find("bbox"); it != obj.end()) {
        const json& box = r.array(*it, "bbox", 4);
        def.bbox[0] = r.integer(box[0], "bbox left", 0, def.width - 1);
        def.bbox[1] = r.integer(box[1], "bbox top", 0, def.height - 1);
        // Right and bottom are exclusive and depend on the left and top read just before. With a
        // width of 64 and a left of 10, right may be 11 to 64, so the box is at least one pixel
        // wide.
        def.bbox[2] = r.integer(box[2], "bbox right", def.bbox[0] + 1, def.width);
        def.bbox[3] = r.integer(box[3], "bbox bottom", def.bbox[1] + 1, def.height);
    }

    if (auto it = obj.find("whole"); it != obj.end()) {
        if (!it->is_boolean()) r.fail("'whole' must be true or false");
        def.whole = it->get<bool>();
    }

    const json& routine = r.field(obj, "art");
    if (!routine.is_string()) r.fail("'art' must be a string");
    def.art = routine.get<std::string>();
    // Looked up while loading so that an unknown routine stops the run before any drawing starts.
    if (def.art != "none" && !find_art(def.art)) r.fail("unknown art '" + def.art + "'");

    // The leading 1LL makes the whole product long long, as the allowed sides and frame counts can
    // exceed int. A hundred frames of 1024 by 1024 make 4 columns and 25 rows, 104857600 pixels,
    // which is over the limit of 67108864.
    long long pixels = 1LL * sheet_columns(def) * def.width * sheet_rows(def) * def.height;
    if (pixels > kMaxSheetPixels) r.fail("sheet would be too large");
    return def;
}

}  // namespace

// A frame wider than 4096 divides to 0, and the outer max makes that one column. The width must be
// at least 1, which parse_sprite ensures before calling this.
int sheet_columns(const SpriteDef& def) { return std::max(1, std::min(def.frames, 4096 / def.width)); }

int sheet_rows(const SpriteDef& def) {
    int cols = sheet_columns(def);
    // Rounds up so that a partly filled last row counts: 20 frames in 16 columns give 35 / 16 = 2.
    return (def.frames + cols - 1) / cols;
}

std::vector<SpriteDef> parse_manifest(const std::string& text, const std::string& file) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw ManifestError("artgen: " + file + ": bad JSON: " + e.what());
    }
    // The order of the tests matters: on a non-const object, operator[] would insert a missing
    // key.
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array())
        throw ManifestError("artgen: " + file + ": expected an object with a \"sprites\" array");

    std::vector<SpriteDef> defs;
    const json& list = doc["sprites"];
    for (size_t i = 0; i < list.size(); ++i) {
        // Entries count from 1, so the first is "#1" until its name is read.
        Reader r{file, "#" + std::to_string(i + 1)};
        defs.push_back(parse_sprite(list[i], r));
    }
    return defs;
}

std::vector<SpriteDef> load_manifests(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw ManifestError("artgen: " + dir + ": not a directory");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    if (ec) throw ManifestError("artgen: " + dir + ": " + ec.message());
    // Directory order is unspecified; sorting keeps the sprite order, and which error comes first,
    // the same between runs.
    std::sort(files.begin(), files.end());

    std::vector<SpriteDef> all;
    std::map<std::string, std::string> seen;  // sprite name -> manifest
    for (const fs::path& path : files) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw ManifestError("artgen: " + path.string() + ": cannot be read");
        std::ostringstream text;
        // An empty file leaves text empty, which the parser then refuses as bad JSON.
        text << in.rdbuf();
        for (SpriteDef& def : parse_manifest(text.str(), path.string())) {
            // Names must be unique across all manifests because main names the output files after
            // them. On a clash emplace keeps the earlier entry, so it->second is the manifest that
            // used the name first.
            auto [it, fresh] = seen.emplace(def.name, def.file);
            if (!fresh)
                throw ManifestError("artgen: " + def.file + ": sprite '" + def.name + "': name already used in " +
                                    it->second);
            all.push_back(std::move(def));
        }
    }
    return all;
}

}  // namespace art
