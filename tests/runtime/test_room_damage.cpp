// Damaged and hostile room files, sprite manifests and font lists: each is
// refused with a short message naming the file, the object and the field;
// nothing loads silently, crashes, or runs for minutes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/draw.h"
#include "runtime/errors.h"
#include "runtime/instance.h"
#include "runtime/json_read.h"
#include "runtime/sdl_backend.h"
#include "runtime/tiled.h"
#include "shell/rooms.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// A kind with one setting of each type: a text, a number, a whole number and a yes/no. The rooms
// below give these settings values of the wrong type or out of range, such as 1.5 for `count` or a
// list for `amount`, and the loader must refuse them by the declared type.
class damage_probe : public rt::Instance {
public:
    std::string text;
    double amount = 0;
    int count = 0;
    bool on = false;
    void vars(rt::VarVisitor& v) override {
        // The base class's own variables are visited before those of the probe.
        Instance::vars(v);
        RT_VARS(v, text, amount, count, on);
    }
};
// The quoted name is what the map texts below give as an object's "type".
RT_KIND(damage_probe, "damage_probe", "")

const std::vector<std::string> kRooms = {"r1", "r2"};

// The process id keeps test programs that run side by side out of each other's files. Creating a
// folder that is already there is no error, so each caller may ask for it anew.
fs::path scratch() {
    const fs::path dir = fs::temp_directory_path() / ("ss_room_damage_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// A file of the same name is overwritten, so a test must be done with one case before it writes
// the next. Binary mode keeps the bytes exactly as given, and the stream has closed by the time
// the path is returned.
std::string write_file(const std::string& name, const std::string& text) {
    const std::string path = (scratch() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A whole map around the given object list, map properties and extra layers.
std::string map_text(const std::string& objects, const std::string& props = "[]", const std::string& more_layers = "") {
    // The arguments are pasted in as raw JSON. `objects` is the inside of a list and may be empty,
    // `props` is a complete value, and `more_layers` has to begin with a comma. The room is 10 by
    // 5 tiles of 64, that is 640 by 320 pixels.
    return R"({"type": "map", "width": 10, "height": 5, "tilewidth": 64, "tileheight": 64, "properties": )" + props +
           R"(, "layers": [{"type": "objectgroup", "name": "things", "objects": [)" + objects + "]}" + more_layers +
           "]}";
}

// One sign-like object with the given extra fields.
std::string probe(const std::string& extra) {
    // `extra` follows the "y" field directly, so it must be empty or begin with a comma. The id
    // and name given here are where "object 7 (sign)" in the expected messages comes from.
    return R"({"id": 7, "name": "sign", "type": "damage_probe", "x": 1, "y": 2)" + extra + "}";
}

// For example, nested(3, "1") gives [[[1]]].
std::string nested(int depth, const std::string& inner) {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

// One sprite is enough: the image layers in these tests name sky.png, and the other rooms show no
// picture. No image file is needed on disk.
rt::SpriteBank test_sprites() {
    rt::SpriteBank bank;
    rt::Sprite sky;
    sky.name = "sky";
    bank.add(sky);
    return bank;
}

// `text` goes to disk as it stands, so it may be broken JSON. The parts in `expect` are looked for
// one by one, and their order in the message is not checked.
struct Refusal {
    std::string what;
    std::string text;                 // the whole file
    std::vector<std::string> expect;  // each part of the message
};

// Refused, with a ContentError that names the file and every expected part,
// short enough to read (never the damaged value in full).
void expect_refused(const Refusal& c, const std::vector<rt::KindLimit>& limits = {}) {
    SCOPED_TRACE(c.what);
    const std::string file = write_file("room.tmj", c.text);
    const rt::SpriteBank sprites = test_sprites();
    // ContentError alone is caught. A room that loads reaches ADD_FAILURE, and any other exception
    // leaves the function and fails the test as well.
    try {
        rt::load_tiled_room(file, sprites, kRooms, limits);
        ADD_FAILURE() << "accepted";
    } catch (const rt::ContentError& e) {
        const std::string msg = e.what();
        // The message has to start with the path and a colon, not merely contain them.
        EXPECT_EQ(msg.rfind(file + ": ", 0), 0u) << msg;
        for (const auto& part : c.expect)
            EXPECT_NE(msg.find(part), std::string::npos) << "missing '" << part << "' in: " << msg;
        // 240 characters beyond the path leave room for the place and a short quote. A message
        // that repeated a 20,000-byte value would fail here.
        EXPECT_LT(msg.size(), file.size() + 240) << msg;
        // The JSON library marks its own error texts with "json.exception". Finding that here
        // would mean a library message was passed on without being reworded.
        EXPECT_EQ(msg.find("json.exception"), std::string::npos) << msg;
    }
}

// For rooms that are meant to load: a refusal is not caught here, so it fails the calling test
// with its message.
rt::RoomData load_text(const std::string& text, const std::vector<rt::KindLimit>& limits = {}) {
    const rt::SpriteBank sprites = test_sprites();
    return rt::load_tiled_room(write_file("room.tmj", text), sprites, kRooms, limits);
}

// ---------------------------------------------------------------- nesting

std::string nested_groups(int depth) {
    // Each group opens an object and a list inside it, two JSON levels. With the map around them
    // and the object inside, 10,000 groups come to about 20,000 levels.
    std::string text = R"({"type": "map", "width": 10, "height": 5, "tilewidth": 64, "tileheight": 64, "layers": [)";
    for (int i = 0; i < depth; ++i) text += R"({"type": "group", "layers": [)";
    text += R"({"type": "objectgroup", "objects": [)" +
            probe(R"(, "properties": [{"name": "text", "value": "deep"}])") + "]}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

TEST(RoomNesting, DeepJsonIsRefusedBeforeItIsBuiltAndQuotedShortly) {
    // The setting nested 50 deep sits inside seven levels: map, layers, layer, objects, object,
    // properties and property. That makes 57, within the bound of 64, so it parses and is refused
    // for its type instead. The quotes must be cut with "...", whether the long value is a list, a
    // text or an unfinished file.
    const Refusal cases[] = {
        {"group layers 10,000 deep", nested_groups(10000), {"not valid JSON", "nested more than 64 deep"}},
        {"a setting 100,000 deep",
         map_text(probe(R"(, "properties": [{"name": "amount", "value": )" + nested(100000, "1") + "}]")),
         {"nested more than 64 deep"}},
        {"a setting 1,000 deep",
         map_text(probe(R"(, "properties": [{"name": "amount", "value": )" + nested(1000, "1") + "}]")),
         {"nested more than 64 deep"}},
        {"a setting nested within the bound, of the wrong type",
         map_text(probe(R"(, "properties": [{"name": "amount", "value": )" + nested(50, "1") + "}]")),
         {"object 7 (sign): setting 'amount' should be a number, got [[[[", "..."}},
        {"a long text where a number belongs",
         map_text(probe(R"(, "properties": [{"name": "amount", "value": ")" + std::string(20000, 'z') + R"("}])")),
         {"setting 'amount' should be a number, got \"zzzz", "..."}},
        {"a long unterminated text",
         R"({"type": "map", "width": ")" + std::string(100000, 'q'),
         {"not valid JSON", "..."}},
    };
    for (const Refusal& c : cases) expect_refused(c);
}

TEST(RoomNesting, GroupsWithinTheBoundLoadTheirObjectsInFileOrder) {
    // Objects before, inside and after a group 20 deep keep their file order.
    std::string text = R"({"width": 10, "height": 5, "tilewidth": 64, "tileheight": 64, "layers": [)";
    text += R"({"type": "objectgroup", "objects": [{"id": 1, "type": "damage_probe", "x": 1, "y": 0}]},)";
    // Twenty groups add 40 levels. With two for the map around them and three for the layer and
    // object inside, the depth is 45, still under the bound of 64.
    for (int i = 0; i < 20; ++i) text += R"({"type": "group", "layers": [)";
    text += R"({"type": "objectgroup", "objects": [{"id": 2, "type": "damage_probe", "x": 2, "y": 0}]})";
    for (int i = 0; i < 20; ++i) text += "]}";
    // The empty group between the objects must neither be refused nor add anything.
    text +=
        R"(, {"type": "group", "layers": []}, {"type": "objectgroup", "objects": [{"id": 3, "type": "damage_probe", "x": 3, "y": 0}]}]})";
    const rt::RoomData room = load_text(text);
    ASSERT_EQ(room.instances.size(), 3u);
    // Objects 1, 2 and 3 were given x 1, 2 and 3, so x shows the order in which they were loaded.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(room.instances[i].x, double(i + 1));
}

// ---------------------------------------------------------------- places

TEST(RoomPlaces, DamagedFieldsNameFileObjectAndField) {
    const std::string bad_id = R"({"id": "seven", "name": "sign", "type": "damage_probe", "x": 1, "y": 2})";
    // How an object is named depends on what could be read of it. While its id or name is damaged
    // it goes by its place in the layer, "object number 1"; with both read it is "object 7
    // (sign)". Properties and points count from 1, so a setting repeated in second place is
    // "property 2". The id 1e10 is whole but beyond 2147483647, and must be refused rather than
    // squeezed into an int.
    const Refusal cases[] = {
        {"rotation a text",
         map_text(probe(R"(, "rotation": "left")")),
         {"object 7 (sign): 'rotation' should be a number, got \"left\""}},
        {"id a text",
         map_text(bad_id),
         {"layer 'things': object number 1: 'id' should be a whole number from 0 to 2147483647"}},
        {"id past an int",
         map_text(R"({"id": 1e10, "type": "damage_probe", "x": 1, "y": 2})"),
         {"object number 1: 'id' should be a whole number", "10000000000.0"}},
        {"id a fraction",
         map_text(R"({"id": 2.5, "type": "damage_probe", "x": 1, "y": 2})"),
         {"object number 1: 'id'", "2.5"}},
        {"name a number",
         map_text(R"({"id": 7, "name": 5, "type": "damage_probe", "x": 1, "y": 2})"),
         {"object number 1: 'name' should be a text, got 5"}},
        {"type a number",
         map_text(R"({"id": 7, "name": "sign", "type": 5, "x": 1, "y": 2})"),
         {"object 7 (sign): 'type' should be a text"}},
        {"class a list",
         map_text(R"({"id": 7, "name": "sign", "class": [], "x": 1, "y": 2})"),
         {"object 7 (sign): 'class' should be a text"}},
        {"object not an object", map_text("5"), {"layer 'things': object number 1: should be an object"}},
        {"x missing",
         map_text(R"({"id": 7, "name": "sign", "type": "damage_probe", "y": 2})"),
         {"object 7 (sign): 'x' is missing"}},
        {"property not an object",
         map_text(probe(R"(, "properties": [5])")),
         {"object 7 (sign): property 1: should be an object"}},
        {"property name a number",
         map_text(probe(R"(, "properties": [{"name": 5, "value": 1}])")),
         {"object 7 (sign): property 1: 'name' should be a text"}},
        {"property type a number",
         map_text(probe(R"(, "properties": [{"name": "text", "type": 5, "value": "a"}])")),
         {"property 1: 'type' should be a text"}},
        {"property without value",
         map_text(probe(R"(, "properties": [{"name": "text"}])")),
         {"object 7 (sign): property 1: 'value' is missing"}},
        {"a setting given twice",
         map_text(probe(R"(, "properties": [{"name": "text", "value": "a"}, {"name": "text", "value": "b"}])")),
         {"object 7 (sign): property 2: 'text' is given twice"}},
        {"sprite a number",
         map_text(probe(R"(, "properties": [{"name": "sprite", "value": 5}])")),
         {"object 7 (sign): setting 'sprite' should be a text"}},
        {"whole setting past an int",
         map_text(probe(R"(, "properties": [{"name": "count", "value": 1e10}])")),
         {"object 7 (sign): setting 'count' should be a whole number from -2147483648 to 2147483647"}},
        {"whole setting a fraction",
         map_text(probe(R"(, "properties": [{"name": "count", "value": 1.5}])")),
         {"setting 'count' should be a whole number", "1.5"}},
        {"polyline a text",
         map_text(probe(R"(, "polyline": "zigzag")")),
         {"object 7 (sign): 'polyline' should be a list"}},
        {"polyline point a number",
         map_text(probe(R"(, "polyline": [5])")),
         {"object 7 (sign): polyline point 1: should be an object"}},
        {"polygon point without y",
         map_text(probe(R"(, "polygon": [{"x": 0, "y": 0}, {"x": 3}])")),
         {"object 7 (sign): polygon point 2: 'y' is missing"}},
        {"polyline point x a text",
         map_text(probe(R"(, "polyline": [{"x": "a", "y": 0}])")),
         {"polyline point 1: 'x' should be a number"}},
    };
    for (const Refusal& c : cases) expect_refused(c);
}

TEST(RoomPlaces, WholeNumbersAtTheEdgesOfTheirRangeLoad) {
    // Both ends of each range are taken: ids 2147483647 and 0, counts -2147483648 and 2147483647,
    // port sizes 16384 and 1. The second count is written 2147483647.0: a number with a decimal
    // point is accepted as whole when its fraction is zero.
    const rt::RoomData room = load_text(map_text(
        R"({"id": 2147483647, "type": "damage_probe", "x": 1, "y": 2, "properties": [{"name": "count", "value": -2147483648}]},)"
        R"({"id": 0, "type": "damage_probe", "x": 1, "y": 2, "properties": [{"name": "count", "value": 2147483647.0}]})",
        R"([{"name": "port_w", "value": 16384}, {"name": "port_h", "value": 1}])"));
    ASSERT_EQ(room.instances.size(), 2u);
    // The loaded setting is held as a double, which represents every 32-bit integer exactly, so
    // comparing for equality is sound. std::get throws if the setting was stored as another type.
    EXPECT_EQ(std::get<double>(room.instances[0].settings.at(0).value), -2147483648.0);
    EXPECT_EQ(std::get<double>(room.instances[1].settings.at(0).value), 2147483647.0);
    EXPECT_EQ(room.view.port_w, 16384);
    EXPECT_EQ(room.view.port_h, 1);
}

// ---------------------------------------------------------------- damage that used to load

std::string with_map_fields(const std::string& fields,
                            const std::string& layers = R"([{"type": "objectgroup", "objects": []}])") {
    // Unlike map_text, this leaves the size fields to the caller, so that they can be damaged or
    // left out. `fields` must not be empty, because a comma follows it. The default layers are
    // valid, so a refusal comes from the fields.
    return "{" + fields + R"(, "layers": )" + layers + "}";
}
// Sound size fields for cases whose damage lies elsewhere. Callers may append more fields, each
// beginning with a comma.
const std::string kSize = R"("width": 10, "height": 5, "tilewidth": 64, "tileheight": 64)";

TEST(RoomMap, DamageThatUsedToLoadIsRefusedWithThePlace) {
    // In the case of a room too large, the width of 1048576 tiles is itself allowed, but times 64
    // it makes 67108864 pixels: the product needs a check of its own. In the case of port_w given
    // twice, the second value is out of range too, yet the message must be about the repetition.
    // Text after a complete document counts as damage, even when it is a second sound map.
    const Refusal cases[] = {
        {"an empty object", "{}", {"map: 'width' is missing"}},
        {"a list", "[]", {"not a Tiled map"}},
        {"trailing garbage", map_text(probe("")) + " }x", {"not valid JSON"}},
        {"a second document", map_text(probe("")) + map_text(probe("")), {"not valid JSON"}},
        {"no layers", "{" + kSize + "}", {"map: 'layers' is missing"}},
        {"objects not a list",
         with_map_fields(kSize, R"([{"type": "objectgroup", "name": "things", "objects": {"id": 1}}])"),
         {"layer 'things': 'objects' should be a list"}},
        {"objects missing",
         with_map_fields(kSize, R"([{"type": "objectgroup", "name": "things"}])"),
         {"layer 'things': 'objects' is missing"}},
        {"a layer without a type",
         with_map_fields(kSize, R"([{"objects": []}])"),
         {"layer number 1: 'type' is missing"}},
        {"a group without layers",
         with_map_fields(kSize, R"([{"type": "group", "name": "g"}])"),
         {"layer 'g': 'layers' is missing"}},
        {"map properties not a list",
         map_text(probe(""), R"({"room_speed": 60})"),
         {"map: 'properties' should be a list"}},
        {"a map property without a name",
         map_text(probe(""), R"([{"value": 60}])"),
         {"map: property 1: 'name' is missing"}},
        {"a map property given twice",
         map_text(probe(""), R"([{"name": "port_w", "value": 640}, {"name": "port_w", "value": 1e10}])"),
         {"map: property 2: 'port_w' is given twice"}},
        {"persistent a text",
         map_text(probe(""), R"([{"name": "persistent", "type": "bool", "value": "yes"}])"),
         {"map property 'persistent' should be true or false, got \"yes\""}},
        {"visible a text",
         map_text(probe(R"(, "visible": "no")")),
         {"object 7 (sign): 'visible' should be true or false, got \"no\""}},
        {"an image layer's visible a text",
         map_text("", "[]", R"(, {"type": "imagelayer", "name": "back", "image": "sky.png", "visible": "no"})"),
         {"layer 'back': 'visible' should be true or false"}},
        {"an image layer's opacity past 1",
         map_text("", "[]", R"(, {"type": "imagelayer", "name": "back", "image": "sky.png", "opacity": 2})"),
         {"layer 'back': 'opacity' should be from 0 to 1"}},
        {"negative width",
         with_map_fields(R"("width": -5, "height": 5, "tilewidth": 64, "tileheight": 64)"),
         {"map: 'width' should be a whole number from 1 to 1048576, got -5"}},
        {"negative tile height",
         with_map_fields(R"("width": 5, "height": 5, "tilewidth": 64, "tileheight": -64)"),
         {"map: 'tileheight'"}},
        {"tilewidth true",
         with_map_fields(R"("width": 10, "height": 5, "tilewidth": true, "tileheight": 64)"),
         {"map: 'tilewidth' should be a whole number from 1 to 4096, got true"}},
        {"tilewidth past an int",
         with_map_fields(R"("width": 10, "height": 5, "tilewidth": 3e9, "tileheight": 64)"),
         {"map: 'tilewidth'", "3000000000.0"}},
        {"width 1e300",
         with_map_fields(R"("width": 1e300, "height": 5, "tilewidth": 64, "tileheight": 64)"),
         {"map: 'width'"}},
        {"a room too large",
         with_map_fields(R"("width": 1048576, "height": 5, "tilewidth": 64, "tileheight": 64)"),
         {"pixels, more than the 1048576"}},
        {"an object of negative size",
         map_text(probe(R"(, "width": -3)")),
         {"object 7 (sign): 'width' should be a size of 0 or more"}},
        {"port_w past an int",
         map_text(probe(""), R"([{"name": "port_w", "value": 1e10}])"),
         {"map property 'port_w' should be a whole number from 1 to 16384"}},
        {"port_h a fraction",
         map_text(probe(""), R"([{"name": "port_h", "value": 0.5}])"),
         {"map property 'port_h' should be a whole number"}},
        {"view_w a text",
         map_text(probe(""), R"([{"name": "view_w", "value": "wide"}])"),
         {"map property 'view_w' should be a number"}},
        {"backgroundcolor a number",
         with_map_fields(kSize + R"(, "backgroundcolor": 5)"),
         {"map: 'backgroundcolor' should be a text"}},
        {"a tileset, not a map", with_map_fields(kSize + R"(, "type": "tileset")"), {"map: 'type' should be \"map\""}},
    };
    for (const Refusal& c : cases) expect_refused(c);
}

// ---------------------------------------------------------------- limits

std::string many_objects(std::size_t n, const std::string& kind) {
    // Ids run from 1 to n, so an id in a message is also the object's place in the list. All
    // objects share the spot (0, 0), since these tests are about their number.
    std::string objects;
    for (std::size_t i = 0; i < n; ++i) {
        // JSON allows no comma after the last element, so one goes before each object except the
        // first.
        if (i) objects += ",";
        objects += R"({"id": )" + std::to_string(i + 1) + R"(, "type": ")" + kind + R"(", "x": 0, "y": 0})";
    }
    return map_text(objects);
}

// The letter 'a' takes one byte, so the length of the setting is exactly `bytes`.
std::string sign_with_text(std::size_t bytes) {
    return map_text(probe(R"(, "properties": [{"name": "text", "value": ")" + std::string(bytes, 'a') + R"("}])"));
}

TEST(RoomLimits, RoomsUpToTheirLimitsLoadAndPastThemAreRefused) {
    // The game's own limits per kind. Without them, as in the first check below, the limit on all
    // objects of a room applies alone.
    const auto& heroes = game::definition().kind_limits;
    EXPECT_EQ(load_text(many_objects(rt::kMaxRoomObjects, "damage_probe")).instances.size(), rt::kMaxRoomObjects);
    // Heroes and past selves each have a limit of their own, so each kind is filled to its limit
    // in a separate room.
    EXPECT_EQ(load_text(many_objects(game::kMaxHeroesPerRoom, "player"), heroes).instances.size(),
              game::kMaxHeroesPerRoom);
    EXPECT_EQ(load_text(many_objects(game::kMaxHeroesPerRoom, "clone1"), heroes).instances.size(),
              game::kMaxHeroesPerRoom);
    // The text must come back at its full length: one that was cut to fit would load too, but
    // would fail here.
    EXPECT_EQ(std::get<std::string>(load_text(sign_with_text(rt::kMaxSettingTextBytes)).instances[0].settings[0].value)
                  .size(),
              rt::kMaxSettingTextBytes);

    // Spaces after the document are legal JSON, so this otherwise sound room, one byte over the
    // limit, can be refused for its size alone.
    std::string padded = map_text(probe(""));
    padded += std::string(rt::kMaxRoomFileBytes + 1 - padded.size(), ' ');
    // Each case is one step past a limit that was just shown to load. With 16 heroes allowed, the
    // seventeenth is refused and named by its id, 17; a text of 65536 bytes is allowed, so 65537
    // is reported.
    const Refusal cases[] = {
        {"one object too many", many_objects(rt::kMaxRoomObjects + 1, "damage_probe"), {"more than 10000 objects"}},
        {"one hero too many",
         many_objects(game::kMaxHeroesPerRoom + 1, "player"),
         {"object 17: more than 16 of kind 'player'"}},
        {"one past self too many",
         many_objects(game::kMaxHeroesPerRoom + 1, "clone1"),
         {"more than 16 of kind 'clone1'"}},
        {"a sign text one byte too long",
         sign_with_text(rt::kMaxSettingTextBytes + 1),
         {"object 7 (sign): setting 'text' is 65537 bytes long"}},
        {"a file one byte too large", padded, {"larger than 8388608 bytes"}},
    };
    // The game's limits are passed to all the cases. They do not disturb the ones about other
    // limits, whose objects are of the probe's kind.
    for (const Refusal& c : cases) expect_refused(c, heroes);
}

// Files are read in pieces: every size up to the bound comes back whole, byte
// for byte, across the pieces' edges; one byte more is refused.
TEST(JsonFileBound, EverySizeUpToTheBoundIsReadWholeAndOneMoreIsRefused) {
    support::ScratchDir scratch("json-bound");
    // Small enough to write quickly, yet longer than 2 * 16384 = 32768 bytes, so a file at the
    // bound crosses more than one edge.
    constexpr std::size_t kBound = 40000;  // more than two pieces
    // The sizes lie on and beside the edge at 16384 and on and beside the bound, with the empty
    // file and one far past the bound at the ends.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{16383}, std::size_t{16384},
                             std::size_t{16385}, kBound - 1, kBound, kBound + 1, 3 * kBound}) {
        SCOPED_TRACE(size);
        std::string content(size, ' ');
        // The letters run a, h, o, v, c and repeat after 26 bytes. 16384 is no multiple of 26 (it
        // leaves 4), so a stretch of that length lost or read twice would shift what follows and
        // show in the comparison.
        for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>('a' + i * 7 % 26);
        const std::string file = scratch.dir + "/f.json";
        std::ofstream(file, std::ios::binary) << content;
        // The text starts out filled so that a reader which appended to it, or left it alone for
        // an empty file, would be caught.
        std::string text = "left over";
        if (size <= kBound) {
            rt::read_json_file(file, kBound, text);
            EXPECT_EQ(text, content);
        } else {
            try {
                rt::read_json_file(file, kBound, text);
                ADD_FAILURE() << "read a file past the bound";
            } catch (const rt::ContentError& e) {
                // The message gives the bound, not the file's size, so the same words are expected
                // for 40001 and for 120000 bytes.
                EXPECT_NE(std::string(e.what()).find(file + ": larger than 40000 bytes"), std::string::npos) << e.what();
            }
        }
    }
}

// ---------------------------------------------------------------- sprite manifests and fonts

TEST(SpriteManifest, EveryFieldIsCheckedForItsShape) {
    // Sound fields for the cases where the damage is outside them, in the sprite's name or after
    // the end of the document.
    const std::string good = R"("size": [8, 8], "frames": 2, "origin": [4, 8], "bbox": [0, 0, 8, 8], "art": "x")";
    // Wraps the fields in a manifest with one sprite named "a", which is why most expected
    // messages say "sprite 'a'". If the name itself cannot be read, the sprite goes by its number
    // in the list.
    auto entry = [&](const std::string& fields) { return R"({"sprites": [{"name": "a", )" + fields + "}]}"; };
    // Each pair is a manifest and a piece of the message it must give. For lists the message goes
    // down to the number at fault: the second of 'origin', or the width or height of 'size'.
    const std::pair<std::string, std::string> cases[] = {
        {entry(R"("size": [8, 8], "origin": [4])"), "sprite 'a': 'origin' should be a list of 2 numbers, got [4]"},
        {entry(R"("size": [8, 8], "origin": "middle")"), "sprite 'a': 'origin' should be a list"},
        {entry(R"("size": [8, 8], "origin": [4, "y"])"), "sprite 'a': 'origin' number 2 should be a number"},
        {entry(R"("size": [8])"), "sprite 'a': 'size' should be a list of 2 whole numbers"},
        {entry(R"("size": [1e10, 8])"), "sprite 'a': 'size' width should be a whole number from 1 to 8192"},
        {entry(R"("size": [8, true])"), "sprite 'a': 'size' height should be a whole number"},
        {entry(R"("size": [8, 8], "frames": 1.5)"), "sprite 'a': 'frames' should be a whole number"},
        {entry(R"("size": [8, 8], "frames": 1e300)"), "sprite 'a': 'frames' should be a whole number"},
        {entry(R"("size": [8, 8], "bbox": [0, 0, 8])"), "sprite 'a': 'bbox' should be a list of 4 numbers"},
        {entry(R"("size": [8, 8], "art": 5)"), "sprite 'a': 'art' should be a text"},
        {entry(R"("size": "big")"), "sprite 'a': 'size' should be a list"},
        {R"({"sprites": [{"name": 5, )" + good + "}]}", "sprite number 1: 'name' should be a text"},
        {R"({"sprites": [5]})", "sprite number 1: should be an object"},
        {R"({"sprites": {"name": "a"}})", "'sprites' should be a list"},
        {entry(good) + "]", "not valid JSON"},
        {"[" + nested(5000, "") + "]", "nested more than 64 deep"},
    };
    for (const auto& [text, expect] : cases) {
        // The trace is cut to 80 characters because the deeply nested manifest is over 10,000
        // brackets long.
        SCOPED_TRACE(text.substr(0, 80));
        const fs::path dir = scratch() / "sprites";
        // The bank is given a folder, not a file, so the folder is emptied for each case and holds
        // this one manifest.
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string file = (dir / "m.json").string();
        std::ofstream(file) << text;
        rt::SpriteBank bank;
        try {
            bank.load_manifests(dir.string());
            ADD_FAILURE() << "accepted";
        } catch (const rt::AssetError& e) {
            const std::string msg = e.what();
            EXPECT_EQ(msg.rfind(file + ": ", 0), 0u) << msg;
            EXPECT_NE(msg.find(expect), std::string::npos) << msg;
            // As with rooms, the message must stay short whatever the size of the damaged value.
            EXPECT_LT(msg.size(), file.size() + 200) << msg;
        }
    }
}

TEST(FontList, FieldsAndSizesOutOfRangeAreRefused) {
    // Fonts are named by their place in the list, counted from 1, even where their name is sound.
    // A size of 0 lies just below the range, and 1e300 is far beyond what an int can hold.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"fonts": [{"name": "f", "file": "x.ttf", "size": 1e300}]})",
         "font number 1: 'size' should be a whole number from 1 to 1000"},
        {R"({"fonts": [{"name": "f", "file": "x.ttf", "size": 0}]})", "font number 1: 'size' should be a whole number"},
        {R"({"fonts": [{"name": "f", "file": "x.ttf", "size": "big"}]})", "font number 1: 'size'"},
        {R"({"fonts": [{"name": 5, "file": "x.ttf", "size": 20}]})", "font number 1: 'name' should be a text"},
        {R"({"fonts": [{"name": "f", "size": 20}]})", "font number 1: 'file' is missing"},
        {R"({"fonts": 5})", "'fonts' should be a list"},
        {R"({"fonts": []} 5)", "not valid JSON"},
    };
    for (const auto& [text, expect] : cases) {
        SCOPED_TRACE(text);
        const std::string file = write_file("fonts.json", text);
        rt::FontBank fonts;
        try {
            // These tests write no x.ttf into the folder. The expected messages are about the
            // list's fields, so the fields have to be checked before a font file is opened.
            fonts.load(file, scratch().string(), rt::make_ttf_metrics());
            ADD_FAILURE() << "accepted";
        } catch (const rt::AssetError& e) {
            const std::string msg = e.what();
            // The file named must be the list itself and not a font that it mentions.
            EXPECT_EQ(msg.rfind(file + ": ", 0), 0u) << msg;
            EXPECT_NE(msg.find(expect), std::string::npos) << msg;
        }
    }
}

}  // namespace
