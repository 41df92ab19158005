#include "runtime/tiled_types.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "runtime/errors.h"
#include "runtime/kind_looks.h"

namespace rt {

namespace {

using nlohmann::json;

// Tiled writes colours as #AARRGGBB, in small letters.
std::string tiled_colour(Color c) {
    std::string hex = color_to_string(c).substr(1);
    for (char& ch : hex) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return "#ff" + hex;
}

// The object's own fields already give these: its position, rotation and visibility.
bool set_by_the_object(std::string_view name) {
    return name == "x" || name == "y" || name == "xstart" || name == "ystart" || name == "image_angle" ||
           name == "visible";
}

// The one place that turns the kinds' reflected variables into Tiled
// properties; a reference to another instance cannot be set in a room.
class TiledProperties : public VarVisitor {
public:
    explicit TiledProperties(const std::vector<std::string>& room_names) : room_names_(room_names) {}
    json list = json::array();

    void var(std::string_view n, double& v) override { add(n, "float", std::isfinite(v) ? json(v) : json(0.0)); }
    void var(std::string_view n, std::string& v) override { add(n, "string", v); }
    void var(std::string_view n, Color& v) override { add(n, "color", tiled_colour(v)); }
    void var(std::string_view, Handle&) override {}
    void var(std::string_view n, RoomRef& v) override {
        const bool known = v.index >= 0 && v.index < static_cast<int>(room_names_.size());
        add(n, "string", known ? room_names_[static_cast<std::size_t>(v.index)] : std::string());
    }
    void var(std::string_view n, KindRef& v) override { add(n, "string", v.kind ? v.kind->name : std::string()); }
    void var(std::string_view n, bool& v) override { add(n, "bool", v); }
    void var_int(std::string_view n, int& v) override { add(n, "int", v); }

private:
    void add(std::string_view name, const char* type, json value) {
        if (set_by_the_object(name)) return;
        list.push_back({{"name", std::string(name)}, {"type", type}, {"value", std::move(value)}});
    }
    const std::vector<std::string>& room_names_;
};

// A steady colour per kind, so that one kind's points look alike in the editor.
std::string kind_colour(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return tiled_colour(Color::rgb(0x404040 | (h & 0xBFBFBF)));
}

}  // namespace

std::string tiled_object_types(Assets& assets, const GameDefinition& game) {
    json types = json::array();
    const std::vector<std::string> refused = each_fresh_kind(assets, game.make_hooks(), [&](Instance& i) {
        TiledProperties props(game.room_names);
        i.vars(props);
        // Its image: the loader takes `sprite` for any kind, and the art tool draws Tiled's tiles from it.
        if (i.sprite()) props.list.push_back({{"name", "sprite"}, {"type", "string"}, {"value", i.sprite()->name}});
        types.push_back({{"name", i.kind().name}, {"color", kind_colour(i.kind().name)}, {"properties", props.list}});
    });
    if (!refused.empty()) throw AssetError("cannot describe kind " + refused.front());
    return types.dump(1) + "\n";
}

void export_tiled_types(const std::string& file, const GameDefinition& game) {
    Assets assets;
    load_assets(assets, game, find_asset_dir(), "", false);
    const std::string text = tiled_object_types(assets, game);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) throw OutputError(file + ": cannot write the object types: " + std::strerror(errno));
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    const int saved = errno;
    if (std::fclose(out) != 0 || !written)
        throw OutputError(file + ": cannot write the object types: " + std::strerror(written ? errno : saved));
}

}  // namespace rt
