/*
 * Builds RoomData from Tiled JSON and refuses damaged input with a ContentError that names the
 * place. load_tiled_room() parses one file, takes size, view and background from the map, then the
 * tilesets, and last walks the layers, where objects become instances or paths and image layers
 * become backgrounds. The tilesets have to come before the layers because a tile object may get
 * its kind and scale from them. Properties are kept as pointers into the parsed document, which
 * must therefore outlive the reading. load_rooms() does this for a list of names, choosing between
 * a pack's file and the base one and sharing one tileset shelf.
 */
#include "runtime/tiled.h"

#include <climits>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_set>

#include "runtime/errors.h"
#include "runtime/instance.h"
#include "runtime/json_read.h"
#include "runtime/kind.h"
#include "runtime/tiled_tiles.h"
#include "runtime/var_types.h"

namespace rt {

namespace {

using nlohmann::json;

// Finds the type of one named variable of a kind, by asking a spare instance.
class TypeProbe : public VarVisitor {
public:
    // Keeps a view of the name, so the string passed in must outlive the probe. `type` stays empty
    // when the kind's vars() reports no variable of that name.
    explicit TypeProbe(std::string_view name) : name_(name) {}
    std::optional<VarType> type;
    void visit(const Var& v) override {
        if (v.name == name_) type = v.type;
    }

private:
    std::string_view name_;
};

// A Tiled custom property, its shape checked: a name, an optional type and a value.
struct Property {
    std::string name;
    const json* value = nullptr;
};

// The returned value points into `prop`'s document rather than copying it. The optional type is
// read for its shape and then dropped: what a value has to be is decided by the kind's variable,
// not by the map.
Property read_property(const json& prop, const std::string& place, std::size_t index) {
    JsonFields f(prop, place + ": property " + std::to_string(index + 1));
    Property p;
    p.name = f.text("name");
    if (f.has("type")) f.text("type");
    p.value = &f.get("value");
    return p;
}

// A name given twice is refused: which of the two values counts would be a guess.
std::vector<Property> read_properties(const JsonFields& owner) {
    std::vector<Property> props;
    const json* list = owner.optional_list("properties");
    if (!list) return props;
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < list->size(); ++i) {
        props.push_back(read_property((*list)[i], owner.place(), i));
        // insert() reports false in `second` when the name was already there. The property is
        // pushed first so that its name can be used for both the test and the message.
        if (!seen.insert(props.back().name).second)
            throw ContentError(owner.place() + ": property " + std::to_string(i + 1) + ": '" +
                               short_text(props.back().name) + "' is given twice");
    }
    return props;
}

// "file: object 7 (sign)"; an object whose id or name is itself damaged is
// named by its place in its layer.
std::string object_place(const json& obj, const std::string& layer_place, std::size_t index, const std::string& file) {
    // The id and name are read under the layer's place, because the object's own place is still
    // being put together from them. An object without an id becomes "object 0".
    JsonFields f(obj, layer_place + ": object number " + std::to_string(index + 1));
    std::string where = file + ": object " + std::to_string(f.whole("id", 0, INT_MAX, 0));
    std::string name = f.text("name", std::string());
    if (!name.empty()) where += " (" + short_text(name) + ")";
    return where;
}

// Looks the image up to refuse an unknown one while the object's place is still known, but stores
// its name, not the sprite found.
Setting sprite_setting(const Property& prop, const std::string& where, const SpriteBank& sprites) {
    std::string image = room_text(*prop.value, where, "setting 'sprite'");
    if (!sprites.find(image))
        throw ContentError(where + ": setting 'sprite' names unknown image '" + short_text(image) + "'");
    return {prop.name, image};
}

// Settles the kind first, since the variables a property may set depend on it. The kind comes from
// the object's class, then its type, then the tile it shows. The settings list gets the values
// derived from Tiled's own fields first and the custom properties after them, so an object with
// both a rotation and an image_angle property carries two entries, the property's later.
PlacedInstance read_object(const JsonFields& f, const std::vector<std::string>& room_names, const SpriteBank& sprites,
                           const TileKinds& tiles) {
    PlacedInstance p;
    p.where = f.place();
    std::string kind = f.text("class", std::string());
    if (kind.empty()) kind = f.text("type", std::string());
    // A tile object: the tile names the kind unless the object names its own.
    TilePlacement tile;
    if (f.has("gid")) tile = tiles.place(f);
    if (kind.empty() && tile.tile) kind = tile.tile->kind;
    if (kind.empty()) throw ContentError(p.where + ": has no class or type naming its kind");
    p.kind = KindRegistry::global().find(kind);
    if (!p.kind) throw ContentError(p.where + ": unknown kind '" + short_text(kind) + "'");
    p.x = f.number("x");
    p.y = f.number("y");
    for (const char* size : {"width", "height"})
        if (f.has(size) && f.number(size) < 0) f.wrong(size, "a size of 0 or more");
    // A spare instance that exists to be asked for variable types; it serves all properties of
    // this object and is destroyed on return, without entering the room.
    std::unique_ptr<Instance> probe = p.kind->make();
    double rotation = f.number("rotation", 0.0);
    // Tiled turns clockwise for positive angles, hence the sign: a rotation of 90 is stored as
    // image_angle -90. Zero adds no setting, so the kind keeps its own angle.
    if (rotation != 0) p.settings.push_back({"image_angle", -rotation});
    if (!f.flag("visible", true)) p.settings.push_back({"visible", false});
    // A tile's side at its own length leaves the kind its own scale, as a point object does.
    if (tile.tile && tile.xscale != 1) p.settings.push_back({"image_xscale", tile.xscale});
    if (tile.tile && tile.yscale != 1) p.settings.push_back({"image_yscale", tile.yscale});
    for (const Property& prop : read_properties(f)) {
        // Handled ahead of the variable lookup, so 'sprite' is checked against the images and
        // needs no variable of that name in the kind.
        if (prop.name == "sprite") {
            p.settings.push_back(sprite_setting(prop, p.where, sprites));
            continue;
        }
        TypeProbe probe_type(prop.name);
        probe->vars(probe_type);
        if (!probe_type.type)
            throw ContentError(p.where + ": kind '" + kind + "' has no variable '" + short_text(prop.name) + "'");
        p.settings.push_back(read_setting(prop.name, *probe_type.type, *prop.value, p.where, room_names));
    }
    return p;
}

// Tiled stores the points relative to the object's position, so that is added to each: an object
// at (100, 50) with a point (20, -10) gives (120, 40). A polygon's points are kept as listed,
// without repeating the first one at the end. When both keys are present the polyline is used.
Path read_path(const JsonFields& f) {
    Path path;
    path.name = f.text("name", std::string());
    const char* key = f.has("polyline") ? "polyline" : "polygon";
    const double ox = f.number("x", 0.0), oy = f.number("y", 0.0);
    const json& pts = f.list(key);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        JsonFields pt(pts[i], f.place() + ": " + key + " point " + std::to_string(i + 1));
        path.points.push_back({ox + pt.number("x"), oy + pt.number("y")});
    }
    return path;
}

// The map's custom properties, looked up by name (the first of a name counts).
class MapProperties {
public:
    // Works for a layer as well as for the map; the label keeps the messages apart. Reading the
    // list here means a duplicate name is refused even if nobody looks that property up.
    MapProperties(const JsonFields& map, std::string file, std::string label = "map property")
        : file_(std::move(file)), label_(std::move(label)), props_(read_properties(map)) {}

    // Null means the property is absent, which the typed readers below turn into their fallback,
    // an empty text or false.
    const json* find(std::string_view name) const {
        for (const auto& p : props_)
            if (p.name == name) return p.value;
        return nullptr;
    }
    std::string what(std::string_view name) const { return label_ + " '" + std::string(name) + "'"; }

    double number(std::string_view name, double fallback) const {
        const json* v = find(name);
        return v ? json_number(*v, file_, what(name)) : fallback;
    }
    // The range applies to a value from the file; the fallback is returned unchecked, so callers
    // must pass one that fits.
    int whole(std::string_view name, long long lo, long long hi, int fallback) const {
        const json* v = find(name);
        return v ? static_cast<int>(json_whole(*v, lo, hi, file_, what(name))) : fallback;
    }
    std::string text(std::string_view name) const {
        const json* v = find(name);
        return v ? room_text(*v, file_, what(name)) : std::string();
    }
    bool flag(std::string_view name) const {
        const json* v = find(name);
        if (v && !v->is_boolean())
            throw ContentError(file_ + ": " + what(name) + " should be true or false, got " + excerpt(*v));
        return v && v->get<bool>();
    }

private:
    std::string file_;
    std::string label_;
    std::vector<Property> props_;
};

// Bounds both factors before multiplying, so the product is at most 1048576 * 4096 = 4294967296
// and fits a long long. The product then gets its own check, as two permitted factors can still
// exceed the limit. A map 40 tiles wide with tiles of 32 gives 1280.
double room_side(const JsonFields& map, const char* tiles, const char* tile_size) {
    const long long n = map.whole(tiles, 1, kMaxRoomPixels);
    const long long size = map.whole(tile_size, 1, kMaxTileSize);
    if (n * size > kMaxRoomPixels)
        throw ContentError(map.place() + ": '" + tiles + "' x '" + tile_size + "' is " + std::to_string(n * size) +
                           " pixels, more than the " + std::to_string(kMaxRoomPixels) + " a room may measure");
    return static_cast<double>(n * size);
}

// Fills the room's size, speed, view and background, with defaults for properties the map leaves
// out. The size comes from Tiled's own fields, the rest from custom properties, apart from the
// fallback for the background.
void read_map_properties(const JsonFields& map, RoomData& room, const std::string& file) {
    room.width = room_side(map, "width", "tilewidth");
    room.height = room_side(map, "height", "tileheight");
    const MapProperties props(map, file);
    room.speed = props.number("room_speed", 30);
    if (room.speed < 1 || room.speed > 240) throw ContentError(file + ": room_speed must be between 1 and 240");
    ViewSetup& v = room.view;
    v.w = props.number("view_w", 1280);
    v.h = props.number("view_h", 720);
    v.x = props.number("view_x", 0);
    v.y = props.number("view_y", 0);
    v.port_w = props.whole("port_w", 1, kMaxPortSize, 1280);
    v.port_h = props.whole("port_h", 1, kMaxPortSize, 720);
    // The port sizes were already held to 1 or more by whole(), so this test is about the view's
    // size.
    if (v.w <= 0 || v.h <= 0) throw ContentError(file + ": view and port sizes must be positive");
    v.follow = props.text("view_follow");
    if (!v.follow.empty() && !KindRegistry::global().find(v.follow))
        throw ContentError(file + ": view_follow names unknown kind '" + short_text(v.follow) + "'");
    // Depends on the view size read above: without the property a view 1280 wide gets a border of
    // 640, half its width.
    v.hborder = props.number("view_hborder", v.w / 2);
    v.vborder = props.number("view_vborder", v.h / 2);
    v.hspeed = props.number("view_hspeed", -1);
    v.vspeed = props.number("view_vspeed", -1);
    v.nudge_x = props.number("view_nudge_x", 0);
    v.nudge_y = props.number("view_nudge_y", 0);
    // Written as a negated >= so that a value that compares false with everything is refused as
    // well.
    if (!(v.nudge_x >= 0) || !(v.nudge_y >= 0))
        throw ContentError(file + ": view_nudge_x and view_nudge_y must not be negative");
    std::string bg = props.text("background");
    // The custom property takes precedence over the colour set in Tiled's map settings. With
    // neither, room.background keeps the value it started with.
    if (bg.empty()) bg = map.text("backgroundcolor", std::string());
    if (!bg.empty() && !parse_color(bg, room.background)) throw ContentError(file + ": background must be #RRGGBB");
    room.persistent = props.flag("persistent");
}

// Reads the objects of every layer in file order, a group's layers where the
// group stands; groups are walked with a list of their own, not by recursion.
class LayerReader {
public:
    // Holds references to nearly everything it is given, so those objects must outlive the reader.
    // kind_counts_ runs parallel to kind_limits_, one counter per limit, starting at 0 for the
    // room.
    LayerReader(RoomData& room, const std::string& file, const SpriteBank& sprites,
                const std::vector<std::string>& room_names, const std::vector<KindLimit>& kind_limits,
                std::vector<std::string>* problems, const TileKinds& tiles)
        : room_(room),
          file_(file),
          sprites_(sprites),
          room_names_(room_names),
          kind_limits_(kind_limits),
          kind_counts_(kind_limits.size(), 0),
          problems_(problems),
          tiles_(tiles) {}

    // Keeps a stack of open layer lists, each with the index of its next layer. For the list A,
    // group(B, C), D the group is pushed after A, B and C are read from the top, the finished list
    // is popped and D follows, giving A, B, C, D. Layers of other types, such as tile layers, are
    // passed over.
    void read(const json& layers) {
        struct Open {
            const json* layers;
            std::size_t next;
        };
        std::vector<Open> open{{&layers, 0}};
        while (!open.empty()) {
            Open& top = open.back();
            if (top.next == top.layers->size()) {
                open.pop_back();
                continue;
            }
            // Advanced before a group is pushed: the push may move the stack's elements and leave
            // `top` dangling, and on return the list must continue behind the group.
            const std::size_t index = top.next++;
            const JsonFields layer((*top.layers)[index], layer_place((*top.layers)[index], index));
            const std::string type = layer.text("type");
            if (type == "group") open.push_back({&layer.list("layers"), 0});  // `top` is not used past here
            else if (type == "imagelayer") read_image_layer(layer);
            else if (type == "objectgroup") read_objects(layer);
        }
    }

private:
    // Runs before JsonFields has checked the layer, so it tests the shape itself and falls back to
    // the number, counted from 1, when there is no usable name.
    std::string layer_place(const json& layer, std::size_t index) const {
        if (layer.is_object()) {
            const auto name = layer.find("name");
            if (name != layer.end() && name->is_string() && !name->get_ref<const std::string&>().empty())
                return file_ + ": layer '" + short_text(name->get_ref<const std::string&>()) + "'";
        }
        return file_ + ": layer number " + std::to_string(index + 1);
    }

    void read_image_layer(const JsonFields& layer) {
        ImageLayer il;
        // Images are known by file name without folder or extension: "../images/sky.png" is looked
        // up as "sky".
        std::string name = std::filesystem::path(layer.text("image")).stem().string();
        il.sprite = sprites_.find(name);
        if (!il.sprite) throw ContentError(layer.place() + ": uses unknown image '" + short_text(name) + "'");
        il.x = layer.number("offsetx", 0.0);
        il.y = layer.number("offsety", 0.0);
        il.tile_x = layer.flag("repeatx", false);
        il.tile_y = layer.flag("repeaty", false);
        il.visible = layer.flag("visible", true);
        il.alpha = layer.number("opacity", 1.0);
        if (il.alpha < 0 || il.alpha > 1) layer.wrong("opacity", "from 0 to 1");
        il.fill_view = MapProperties(layer, layer.place(), "property").flag("fill_view");
        room_.layers.push_back(il);
    }

    void read_objects(const JsonFields& layer) {
        const json& objects = layer.list("objects");
        for (std::size_t i = 0; i < objects.size(); ++i) {
            // Tested before the object is read, so the 10000th is accepted and the next one
            // refused. The throw happens outside read_instance()'s try block and ends the load
            // even when problems are being collected, which keeps the limit effective there too.
            // Objects noted as problems were not stored and do not count.
            if (room_.instances.size() + room_.paths.size() >= kMaxRoomObjects)
                throw ContentError(file_ + ": more than " + std::to_string(kMaxRoomObjects) +
                                   " objects, the most a room may hold");
            const JsonFields obj(objects[i], object_place(objects[i], layer.place(), i, file_));
            if (obj.has("polyline") || obj.has("polygon")) {
                room_.paths.push_back(read_path(obj));
                continue;
            }
            read_instance(obj);
        }
    }

    // An object is stored after it has been read completely, so a failure leaves no half-filled
    // instance behind. With a problems list the message is noted and the next object follows.
    // count_kind() stands outside the try block, so exceeding a kind's limit stops the load in
    // either mode.
    void read_instance(const JsonFields& obj) {
        try {
            room_.instances.push_back(read_object(obj, room_names_, sprites_, tiles_));
        } catch (const ContentError& e) {
            if (!problems_) throw;
            problems_->push_back(e.what());
            return;
        }
        count_kind(room_.instances.back());
    }

    void count_kind(const PlacedInstance& p) {
        for (std::size_t k = 0; k < kind_limits_.size(); ++k) {
            // The counter goes up when the name matches, as || skips the increment otherwise. With
            // `most` at 1 the first instance makes the count 1 and passes, the second makes it 2
            // and throws.
            if (p.kind->name != kind_limits_[k].kind || ++kind_counts_[k] <= kind_limits_[k].most) continue;
            throw ContentError(p.where + ": more than " + std::to_string(kind_limits_[k].most) + " of kind '" +
                               kind_limits_[k].kind + "', the most a room may hold");
        }
    }

    RoomData& room_;
    const std::string& file_;
    const SpriteBank& sprites_;
    const std::vector<std::string>& room_names_;
    const std::vector<KindLimit>& kind_limits_;
    std::vector<std::size_t> kind_counts_;
    std::vector<std::string>* problems_;
    const TileKinds& tiles_;
};

}  // namespace

// Returns the first match in file order, or null. The pointer refers into `paths` and is valid
// until that vector changes.
const Path* RoomData::find_path(std::string_view path_name) const {
    for (const auto& p : paths)
        if (p.name == path_name) return &p;
    return nullptr;
}

// Collecting into `problems` covers instances alone: a fault in the JSON, the map's properties, a
// tileset, a layer or a path still throws.
RoomData load_tiled_room(const std::string& file, const SpriteBank& sprites, const std::vector<std::string>& room_names,
                         const std::vector<KindLimit>& kind_limits, std::vector<std::string>* problems,
                         TilesetShelf* shelf) {
    std::string text;
    read_json_file(file, kMaxRoomFileBytes, text);
    const json doc = parse_json_document(text, file);
    // Checked before JsonFields is built on it, to give a message that says the file is no map at
    // all.
    if (!doc.is_object()) throw ContentError(file + ": not a Tiled map (the file holds no JSON object)");
    const JsonFields map(doc, file + ": map");
    if (map.has("type") && map.text("type") != "map") map.wrong("type", "\"map\"");
    RoomData room;
    room.file = file;
    room.name = std::filesystem::path(file).stem().string();
    read_map_properties(map, room, file);
    // Declared outside the conditional so that it lives as long as `tiles` when the caller brings
    // no shelf.
    TilesetShelf beside_only;
    const TileKinds tiles(map, file, shelf ? *shelf : beside_only);
    LayerReader(room, file, sprites, room_names, kind_limits, problems, tiles).read(map.list("layers"));
    return room;
}

namespace {

namespace fs = std::filesystem;

// The error_code overload does not throw; a folder whose status can't be had counts as missing.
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
    // status() follows links and symlink_status() does not, so a link whose target is gone shows
    // as a link here and as nonexistent in `st`. This has to come before the general test for
    // existence, which would call the file missing although the link is there.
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

// Stops at the first fault, since no problems list is passed on. The order of `names` fixes the
// result: each room's index is its position there. The same list is given to the room reader as
// the known room names.
std::vector<RoomData> load_rooms(const std::vector<std::string>& names, const std::string& override_dir,
                                 const std::string& base_dir, const SpriteBank& sprites,
                                 const std::vector<KindLimit>& kind_limits) {
    // Checked up front because room_file() would otherwise find nothing in a mistyped folder and
    // use the base rooms without a word.
    if (!override_dir.empty()) check_pack_folder(override_dir);
    std::vector<RoomData> rooms;
    // Shared by the rooms of this call, so a tileset file that several of them reach by the same
    // path is parsed once.
    TilesetShelf shelf(base_dir + "/../tiled");
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string file = room_file(names[i], override_dir, base_dir);
        check_room_file(file);
        rooms.push_back(load_tiled_room(file, sprites, names, kind_limits, nullptr, &shelf));
        rooms.back().index = static_cast<int>(i);
        rooms.back().name = names[i];
    }
    return rooms;
}

}  // namespace rt
