#include "runtime/tiled.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "runtime/errors.h"
#include "runtime/instance.h"
#include "runtime/kind.h"

namespace rt {

namespace {

using nlohmann::json;

enum class VarType { real, text, color, handle, room, kind, flag, whole, missing };

// Finds the type of one named variable of a kind, by asking a spare instance.
class TypeProbe : public VarVisitor {
public:
    explicit TypeProbe(std::string_view name) : name_(name) {}
    VarType type = VarType::missing;
    void var(std::string_view n, double&) override { hit(n, VarType::real); }
    void var(std::string_view n, std::string&) override { hit(n, VarType::text); }
    void var(std::string_view n, Color&) override { hit(n, VarType::color); }
    void var(std::string_view n, Handle&) override { hit(n, VarType::handle); }
    void var(std::string_view n, RoomRef&) override { hit(n, VarType::room); }
    void var(std::string_view n, KindRef&) override { hit(n, VarType::kind); }
    void var(std::string_view n, bool&) override { hit(n, VarType::flag); }
    void var_int(std::string_view n, int&) override { hit(n, VarType::whole); }

private:
    void hit(std::string_view n, VarType t) {
        if (n == name_) type = t;
    }
    std::string_view name_;
};

std::string object_place(const std::string& file, const json& obj) {
    std::string where = file + ": object " + std::to_string(obj.value("id", 0));
    std::string name = obj.value("name", std::string());
    if (!name.empty()) where += " (" + name + ")";
    return where;
}

Setting to_setting(const json& prop, VarType want, const std::string& where,
                   const std::vector<std::string>& room_names) {
    std::string name = prop.value("name", std::string());
    std::string type = prop.value("type", std::string("string"));
    const json& value = prop.contains("value") ? prop["value"] : json();
    auto wrong = [&](const std::string& expected) {
        return ContentError(where + ": setting '" + name + "' should be " + expected + ", got " + value.dump());
    };
    Setting s{name, 0.0};
    switch (want) {
        case VarType::real:
        case VarType::whole:
            if (value.is_number()) s.value = value.get<double>();
            else if (value.is_boolean()) s.value = value.get<bool>() ? 1.0 : 0.0;
            else throw wrong("a number");
            break;
        case VarType::flag:
            if (value.is_boolean()) s.value = value.get<bool>();
            else if (value.is_number()) s.value = value.get<double>() > 0.5;
            else throw wrong("true/false");
            break;
        case VarType::text:
            if (!value.is_string()) throw wrong("a text");
            s.value = value.get<std::string>();
            break;
        case VarType::color: {
            Color c;
            if (!value.is_string() || !parse_color(value.get<std::string>(), c)) throw wrong("a colour #RRGGBB");
            s.value = c;
            break;
        }
        case VarType::room: {
            if (!value.is_string()) throw wrong("a room name");
            std::string room = value.get<std::string>();
            bool known = false;
            for (const auto& r : room_names) known = known || r == room;
            if (!known) throw ContentError(where + ": setting '" + name + "' names unknown room '" + room + "'");
            s.value = room;
            break;
        }
        case VarType::kind:
            if (!value.is_string() || !KindRegistry::global().find(value.get<std::string>())) throw wrong("a kind name");
            s.value = value.get<std::string>();
            break;
        case VarType::handle:
            throw ContentError(where + ": setting '" + name + "' refers to an instance and cannot be set in a room file");
        case VarType::missing:
            break;
    }
    (void)type;
    return s;
}

PlacedInstance read_object(const json& obj, const std::string& file, const std::vector<std::string>& room_names,
                           const SpriteBank& sprites) {
    PlacedInstance p;
    p.where = object_place(file, obj);
    std::string kind = obj.value("class", std::string());
    if (kind.empty()) kind = obj.value("type", std::string());
    if (kind.empty()) throw ContentError(p.where + ": has no class or type naming its kind");
    p.kind = KindRegistry::global().find(kind);
    if (!p.kind) throw ContentError(p.where + ": unknown kind '" + kind + "'");
    if (!obj.contains("x") || !obj["x"].is_number() || !obj.contains("y") || !obj["y"].is_number())
        throw ContentError(p.where + ": x and y must be numbers");
    p.x = obj["x"].get<double>();
    p.y = obj["y"].get<double>();
    std::unique_ptr<Instance> probe = p.kind->make();
    double rotation = obj.value("rotation", 0.0);
    if (rotation != 0) p.settings.push_back({"image_angle", -rotation});
    if (obj.contains("visible") && obj["visible"].is_boolean() && !obj["visible"].get<bool>())
        p.settings.push_back({"visible", false});
    if (obj.contains("properties")) {
        if (!obj["properties"].is_array()) throw ContentError(p.where + ": properties must be a list");
        for (const auto& prop : obj["properties"]) {
            std::string name = prop.value("name", std::string());
            if (name == "sprite") {
                std::string image = prop.value("value", std::string());
                if (!sprites.find(image)) throw ContentError(p.where + ": setting 'sprite' names unknown image '" + image + "'");
                p.settings.push_back({name, image});
                continue;
            }
            TypeProbe probe_type(name);
            probe->vars(probe_type);
            if (probe_type.type == VarType::missing)
                throw ContentError(p.where + ": kind '" + kind + "' has no variable '" + name + "'");
            p.settings.push_back(to_setting(prop, probe_type.type, p.where, room_names));
        }
    }
    return p;
}

const json* find_property(const json& props, std::string_view name) {
    if (!props.is_array()) return nullptr;
    for (const auto& p : props)
        if (p.value("name", std::string()) == name && p.contains("value")) return &p["value"];
    return nullptr;
}

double number_property(const json& map, std::string_view name, double def, const std::string& file) {
    const json* v = map.contains("properties") ? find_property(map["properties"], name) : nullptr;
    if (!v) return def;
    if (!v->is_number()) throw ContentError(file + ": map property '" + std::string(name) + "' must be a number");
    return v->get<double>();
}

std::string text_property(const json& map, std::string_view name, const std::string& file) {
    const json* v = map.contains("properties") ? find_property(map["properties"], name) : nullptr;
    if (!v) return {};
    if (!v->is_string()) throw ContentError(file + ": map property '" + std::string(name) + "' must be a text");
    return v->get<std::string>();
}

void read_map_properties(const json& map, RoomData& room, const std::string& file) {
    int tw = map.value("tilewidth", 1), th = map.value("tileheight", 1);
    room.width = map.value("width", 1) * double(tw);
    room.height = map.value("height", 1) * double(th);
    room.speed = number_property(map, "room_speed", 30, file);
    if (room.speed < 1 || room.speed > 240) throw ContentError(file + ": room_speed must be between 1 and 240");
    ViewSetup& v = room.view;
    v.w = number_property(map, "view_w", 1280, file);
    v.h = number_property(map, "view_h", 720, file);
    v.x = number_property(map, "view_x", 0, file);
    v.y = number_property(map, "view_y", 0, file);
    v.port_w = static_cast<int>(number_property(map, "port_w", 1280, file));
    v.port_h = static_cast<int>(number_property(map, "port_h", 720, file));
    if (v.w <= 0 || v.h <= 0 || v.port_w <= 0 || v.port_h <= 0) throw ContentError(file + ": view and port sizes must be positive");
    v.follow = text_property(map, "view_follow", file);
    if (!v.follow.empty() && !KindRegistry::global().find(v.follow))
        throw ContentError(file + ": view_follow names unknown kind '" + v.follow + "'");
    v.hborder = number_property(map, "view_hborder", v.w / 2, file);
    v.vborder = number_property(map, "view_vborder", v.h / 2, file);
    v.hspeed = number_property(map, "view_hspeed", -1, file);
    v.vspeed = number_property(map, "view_vspeed", -1, file);
    v.nudge_x = number_property(map, "view_nudge_x", 0, file);
    v.nudge_y = number_property(map, "view_nudge_y", 0, file);
    if (!(v.nudge_x >= 0) || !(v.nudge_y >= 0)) throw ContentError(file + ": view_nudge_x and view_nudge_y must not be negative");
    std::string bg = text_property(map, "background", file);
    if (bg.empty() && map.contains("backgroundcolor")) bg = map["backgroundcolor"].get<std::string>();
    if (!bg.empty() && !parse_color(bg, room.background)) throw ContentError(file + ": background must be #RRGGBB");
    const json* pers = map.contains("properties") ? find_property(map["properties"], "persistent") : nullptr;
    room.persistent = pers && pers->is_boolean() && pers->get<bool>();
}

bool layer_flag(const json& layer, std::string_view name, const std::string& file) {
    const json* v = layer.contains("properties") ? find_property(layer["properties"], name) : nullptr;
    if (!v) return false;
    if (!v->is_boolean())
        throw ContentError(file + ": image layer '" + layer.value("name", std::string()) + "': property '" +
                           std::string(name) + "' must be true or false");
    return v->get<bool>();
}

void read_layers(const json& layers, RoomData& room, const std::string& file, const SpriteBank& sprites,
                 const std::vector<std::string>& room_names) {
    if (!layers.is_array()) throw ContentError(file + ": layers must be a list");
    for (const auto& layer : layers) {
        std::string type = layer.value("type", std::string());
        if (type == "group") {
            if (layer.contains("layers")) read_layers(layer["layers"], room, file, sprites, room_names);
        } else if (type == "imagelayer") {
            ImageLayer il;
            std::string image = layer.value("image", std::string());
            std::string name = std::filesystem::path(image).stem().string();
            il.sprite = sprites.find(name);
            if (!il.sprite) throw ContentError(file + ": image layer '" + layer.value("name", std::string()) + "' uses unknown image '" + name + "'");
            il.x = layer.value("offsetx", 0.0);
            il.y = layer.value("offsety", 0.0);
            il.tile_x = layer.value("repeatx", false);
            il.tile_y = layer.value("repeaty", false);
            il.visible = layer.value("visible", true);
            il.alpha = layer.value("opacity", 1.0);
            il.fill_view = layer_flag(layer, "fill_view", file);
            room.layers.push_back(il);
        } else if (type == "objectgroup") {
            if (!layer.contains("objects") || !layer["objects"].is_array()) continue;
            for (const auto& obj : layer["objects"]) {
                if (obj.contains("polyline") || obj.contains("polygon")) {
                    Path path;
                    path.name = obj.value("name", std::string());
                    const auto& pts = obj.contains("polyline") ? obj["polyline"] : obj["polygon"];
                    double ox = obj.value("x", 0.0), oy = obj.value("y", 0.0);
                    for (const auto& pt : pts) path.points.push_back({ox + pt.value("x", 0.0), oy + pt.value("y", 0.0)});
                    room.paths.push_back(std::move(path));
                    continue;
                }
                room.instances.push_back(read_object(obj, file, room_names, sprites));
            }
        }
    }
}

}  // namespace

const Path* RoomData::find_path(std::string_view path_name) const {
    for (const auto& p : paths)
        if (p.name == path_name) return &p;
    return nullptr;
}

RoomData load_tiled_room(const std::string& file, const SpriteBank& sprites, const std::vector<std::string>& room_names) {
    std::ifstream in(file);
    if (!in) throw ContentError(file + ": cannot read room file");
    json map;
    try {
        in >> map;
    } catch (const json::exception& e) {
        throw ContentError(file + ": not valid JSON: " + e.what());
    }
    if (!map.is_object()) throw ContentError(file + ": not a Tiled map");
    RoomData room;
    room.file = file;
    room.name = std::filesystem::path(file).stem().string();
    try {
        read_map_properties(map, room, file);
        if (map.contains("layers")) read_layers(map["layers"], room, file, sprites, room_names);
    } catch (const json::exception& e) {
        throw ContentError(file + ": " + e.what());
    }
    return room;
}

namespace {

namespace fs = std::filesystem;

void check_pack_folder(const std::string& dir) {
    std::error_code ec;
    const fs::file_status st = fs::status(dir, ec);
    if (!fs::exists(st)) throw ContentError(dir + ": no such folder of rooms (--rooms)");
    if (!fs::is_directory(st)) throw ContentError(dir + ": is not a folder (--rooms needs a folder of rooms)");
}

// A room file is read only when it is a plain file: a folder says so, and a
// FIFO or a device is refused before it could block the start or feed it
// endless bytes.
void check_room_file(const std::string& file) {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (fs::is_regular_file(st)) return;
    if (fs::is_symlink(fs::symlink_status(file, ec)) && !fs::exists(st))
        throw ContentError(file + ": room file is a link to " + fs::read_symlink(file, ec).string() +
                           ", which does not exist");
    if (!fs::exists(st)) throw ContentError(file + ": room file is missing");
    if (fs::is_directory(st)) throw ContentError(file + ": is a folder, not a room file");
    throw ContentError(file + ": is not a regular file (a FIFO, socket or device), not read as a room");
}

// The pack's file wins whenever the pack has anything under the room's name,
// even a broken link: falling back to the game's own room would hide it.
std::string room_file(const std::string& name, const std::string& override_dir, const std::string& base_dir) {
    if (!override_dir.empty()) {
        std::string alt = override_dir + "/" + name + ".tmj";
        std::error_code ec;
        if (fs::exists(fs::symlink_status(alt, ec))) return alt;
    }
    return base_dir + "/" + name + ".tmj";
}

}  // namespace

std::vector<RoomData> load_rooms(const std::vector<std::string>& names, const std::string& override_dir,
                                 const std::string& base_dir, const SpriteBank& sprites) {
    if (!override_dir.empty()) check_pack_folder(override_dir);
    std::vector<RoomData> rooms;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string file = room_file(names[i], override_dir, base_dir);
        check_room_file(file);
        rooms.push_back(load_tiled_room(file, sprites, names));
        rooms.back().index = static_cast<int>(i);
        rooms.back().name = names[i];
    }
    return rooms;
}

}  // namespace rt
