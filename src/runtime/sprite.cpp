/*
 * Turns JSON sprite manifests into Sprite records and looks them up by name. load_manifests reads
 * the files in sorted order, parse_sprite checks each entry and fills in defaults, and add puts it
 * in the bank. The bank owns its sprites through sprites_, while by_name_ only points into them,
 * so the two must change together.
 */
#include "runtime/sprite.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "runtime/errors.h"
#include "runtime/json_read.h"

namespace rt {

namespace {

constexpr std::size_t kMaxManifestBytes = 1u << 20;

// The same bounds as the art tool's: a frame side at most 8192 pixels.
constexpr long long kMaxFrameSide = 8192;
constexpr long long kMaxFrames = 8192;

// A list of exactly `n` numbers.
void read_numbers(const JsonFields& f, const char* key, std::size_t n, double* out) {
    const nlohmann::json& list = f.list(key);
    if (list.size() != n) f.wrong(key, "a list of " + std::to_string(n) + " numbers");
    for (std::size_t i = 0; i < n; ++i)
        out[i] = json_number(list[i], f.place(), "'" + std::string(key) + "' number " + std::to_string(i + 1));
}

Sprite parse_sprite(const nlohmann::json& j, const std::string& file, std::size_t index) {
    // Errors name the entry by its number, counted from 1, until a usable name is found; this
    // comes before the checks so that their messages can use it.
    std::string place = file + ": sprite number " + std::to_string(index + 1);
    if (j.is_object() && j.contains("name") && j["name"].is_string())
        place = file + ": sprite '" + short_text(j["name"].get<std::string>()) + "'";
    const JsonFields f(j, place);
    Sprite s;
    s.name = f.text("name");
    const nlohmann::json& size = f.list("size");
    if (size.size() != 2) f.wrong("size", "a list of 2 whole numbers");
    s.width = static_cast<int>(json_whole(size[0], 1, kMaxFrameSide, place, "'size' width"));
    s.height = static_cast<int>(json_whole(size[1], 1, kMaxFrameSide, place, "'size' height"));
    s.frames = static_cast<int>(f.whole("frames", 1, kMaxFrames, 1));
    if (f.has("origin")) {
        double origin[2];
        read_numbers(f, "origin", 2, origin);
        s.xorigin = origin[0];
        s.yorigin = origin[1];
    }
    // Without a "bbox" the collision box is the whole frame.
    s.bbox = Box{0, 0, double(s.width), double(s.height)};
    if (f.has("bbox")) {
        double b[4];
        read_numbers(f, "bbox", 4, b);
        s.bbox = Box{b[0], b[1], b[2], b[3]};
    }
    // Rows are at most 4096 pixels wide. With width 100, 4096 / 100 gives 40 columns, or 12 if
    // there are only 12 frames; with width 5000 the division gives 0 and max raises it to 1.
    s.columns = std::max(1, std::min(s.frames, 4096 / s.width));
    s.invisible = f.text("art", std::string()) == "none";
    return s;
}

}  // namespace

void SpriteBank::load_manifests(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw AssetError(dir + ": sprite manifest folder is missing");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified, and a later entry replaces an earlier one of the same name.
    // Sorting fixes the winner: b.json overrides a.json on every machine.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        try {
            std::string text;
            read_json_file(path.string(), kMaxManifestBytes, text);
            const nlohmann::json doc = parse_json_document(text, path.string());
            const JsonFields manifest(doc, path.string());
            const nlohmann::json& list = manifest.list("sprites");
            // Sprites are added as they are parsed, so those before a bad entry stay in the bank
            // when this throws.
            for (std::size_t i = 0; i < list.size(); ++i) add(parse_sprite(list[i], path.string(), i));
        } catch (const AssetError&) {
            // An AssetError passes unchanged; other ContentErrors become one with the same text,
            // so callers can catch a single type for a bad manifest.
            throw;
        } catch (const ContentError& e) {
            throw AssetError(e.what());
        }
    }
}

void SpriteBank::add(Sprite s) {
    if (by_name_.count(s.name)) {
        Sprite* old = by_name_[s.name];  // a later manifest replaces an earlier entry
        // Overwriting the old object in place keeps pointers from find and get valid, and keeping
        // its index leaves it matching the position in sprites_.
        s.index = old->index;
        *old = std::move(s);
        return;
    }
    s.index = static_cast<int>(sprites_.size());
    // Each sprite has its own allocation, so its address holds when the vector grows; by_name_
    // depends on that.
    sprites_.push_back(std::make_unique<Sprite>(std::move(s)));
    by_name_[sprites_.back()->name] = sprites_.back().get();
}

const Sprite* SpriteBank::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

const Sprite& SpriteBank::get(std::string_view name) const {
    if (const Sprite* s = find(name)) return *s;
    throw AssetError("sprite '" + std::string(name) + "' is not in any sprite manifest");
}

}  // namespace rt
