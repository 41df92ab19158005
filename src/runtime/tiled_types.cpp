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

    void visit(const Var& v) override {
        if (set_by_the_object(v.name)) return;
        switch (v.type) {
            case VarType::real: {
                const double d = *v.as<double>();
                return add(v.name, "float", std::isfinite(d) ? json(d) : json(0.0));
            }
            case VarType::whole: return add(v.name, "int", *v.as<int>());
            case VarType::flag: return add(v.name, "bool", *v.as<bool>());
            case VarType::text: return add(v.name, "string", *v.as<std::string>());
            case VarType::color: return add(v.name, "color", tiled_colour(*v.as<Color>()));
            case VarType::room: return add(v.name, "string", room_name(v.as<RoomRef>()->index));
            case VarType::kind: {
                const KindInfo* k = v.as<KindRef>()->kind;
                return add(v.name, "string", k ? k->name : std::string());
            }
            case VarType::handle: return;
        }
    }

private:
    std::string room_name(int index) const {
        const bool known = index >= 0 && index < static_cast<int>(room_names_.size());
        return known ? room_names_[static_cast<std::size_t>(index)] : std::string();
    }
    void add(std::string_view name, const char* type, json value) {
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
