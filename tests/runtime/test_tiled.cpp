// Room files: what a Tiled map becomes, and the maps that are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/errors.h"
#include "runtime/instance.h"
#include "runtime/tiled.h"
#include "runtime/trace.h"
#include "support/scratch_dir.h"
#include "support/test_world.h"

namespace {

// Gives the maps in these tests a kind with known defaults to place. Each field starts at a value
// that the first test's map replaces, so a setting that is not applied shows up as the default; an
// object without settings must keep "default".
class test_sign : public rt::Instance {
public:
    std::string text = "default";
    double xx = 0;
    rt::Color color = rt::colors::white;
    rt::RoomRef dest;
    // The base's variables are visited before the kind's own. A field left out of RT_VARS would
    // not reach the visitor, so a new field that a map should set has to be added here too.
    void vars(rt::VarVisitor& v) override {
        Instance::vars(v);
        RT_VARS(v, text, xx, color, dest);
    }
};
// The quoted name is the string a map object gives as its type or class, and the one a KindRef
// setting uses.
RT_KIND(test_sign, "test_sign", "")

// One variable of every type a variable may have.
class every_type : public rt::Instance {
public:
    double real = 0;
    std::string text;
    rt::Color color;
    // The one field here that a room file cannot fill: the loader refuses a setting for it, so the
    // trace test assigns it from code once the world is running.
    rt::Ref<test_sign> sign;
    rt::RoomRef room;
    rt::KindRef kind;
    bool flag = false;
    int whole = 0;
    // Unlike test_sign, this leaves out Instance::vars, so only the eight fields declared here are
    // visited.
    void vars(rt::VarVisitor& v) override { RT_VARS(v, real, text, color, sign, room, kind, flag, whole); }
};
RT_KIND(every_type, "every_type", "")

// Each test process writes its maps into a folder of its own: the tests run side by side,
// two builds at once, and several of them name a map "r1".
const std::filesystem::path& scratch() {
    // Both statics are built on the first call and last until the process exits, so each call
    // shares one folder and the returned reference stays valid. The order matters, because path is
    // copied from dir.
    static const support::ScratchDir dir("ss_tiled_test");
    static const std::filesystem::path path = dir.dir;
    return path;
}

// Writes a map of one object layer and returns its path. The arguments are pasted in as raw JSON:
// objects is the inside of an array, without brackets, while props is a whole array with them.
// Writing the same name again replaces the earlier file.
std::string write_map(const std::string& name, const std::string& objects, const std::string& props = "[]") {
    const std::filesystem::path& dir = scratch();
    auto path = (dir / (name + ".tmj")).string();
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before a caller loads it.
    std::ofstream(path) << R"({"width": 10, "height": 5, "tilewidth": 64, "tileheight": 64, "properties": )" << props
                        << R"(, "layers": [{"type": "objectgroup", "objects": [)" << objects << "]}]}";
    return path;
}

// The order counts: a room setting becomes an index into this list, so "r2" is 1. Worlds built in
// these tests list their rooms in the same order.
const std::vector<std::string> kRooms = {"r1", "r2"};

TEST(TiledRoom, MapSizePropertiesObjectsAndSettings) {
    rt::SpriteBank sprites;
    std::string file = write_map("r1",
                                 R"({"id": 3, "type": "test_sign", "x": 100, "y": 50, "rotation": 90,
                                     "properties": [{"name": "text", "type": "string", "value": "Hi#there"},
                                                    {"name": "xx", "type": "int", "value": -200},
                                                    {"name": "color", "type": "color", "value": "#ffff0000"},
                                                    {"name": "dest", "type": "string", "value": "r2"}]},
                                    {"id": 4, "class": "test_sign", "x": 1, "y": 2, "visible": false})",
                                 R"([{"name": "room_speed", "type": "int", "value": 60},
                                     {"name": "view_w", "type": "int", "value": 2560},
                                     {"name": "background", "type": "color", "value": "#102030"}])");
    rt::RoomData r = rt::load_tiled_room(file, sprites, kRooms);
    // Tiles times tile size: 10 * 64 = 640 wide and 5 * 64 = 320 high.
    EXPECT_EQ(r.width, 640);
    EXPECT_EQ(r.height, 320);
    EXPECT_EQ(r.speed, 60);
    EXPECT_EQ(r.view.w, 2560);
    EXPECT_EQ(r.background, rt::Color::rgb(0x102030));
    ASSERT_EQ(r.instances.size(), 2u);
    EXPECT_EQ(r.instances[0].x, 100);
    // The second object names its kind under "class" where the first uses "type"; both keys must
    // be read.
    EXPECT_EQ(r.instances[1].kind->name, "test_sign");

    // Settings are applied over the creation defaults when the room starts.
    rt::RoomData copy = r;
    // The name is filled in by hand to match the entry in kRooms. The empty "r2" beside it gives
    // the door setting's index 1 a real room.
    copy.name = "r1";
    testing_support::TestWorld t({copy, testing_support::empty_room("r2")});
    t.world->start(0);
    auto* s = t.world->first<test_sign>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->text, "Hi#there");
    // Written as an int in the map but held in a double, so whole numbers must be accepted for
    // real variables.
    EXPECT_EQ(s->xx, -200);
    EXPECT_EQ(s->color, rt::colors::red);  // Tiled's #AARRGGBB: alpha dropped
    EXPECT_EQ(s->dest.index, 1);
    EXPECT_EQ(static_cast<double>(s->image_angle), -90);  // clockwise in Tiled, counterclockwise here
    // Index 1 is the map's second object, as instances are created in the order the map lists
    // them.
    auto& second = *static_cast<test_sign*>(t.world->all<test_sign>()[1]);
    EXPECT_EQ(second.text, "default");
    EXPECT_FALSE(second.visible);
}

TEST(TiledRoom, BadMapsAreRefusedNamingFileAndObject) {
    rt::SpriteBank sprites;
    struct Case {
        std::string objects;
        std::string expect;
    };
    // Each object breaks one rule, and the expected text is a part of the message. An object with
    // a name has it added after its id, as in "object 8 (sign)".
    const Case cases[] = {
        {R"({"id": 7, "type": "no_such_kind", "x": 0, "y": 0})", "object 7: unknown kind 'no_such_kind'"},
        {R"({"id": 8, "name": "sign", "type": "test_sign", "x": 0, "y": 0,
             "properties": [{"name": "xx", "type": "string", "value": "far"}]})",
         "object 8 (sign): setting 'xx' should be a number"},
        {R"({"id": 9, "type": "test_sign", "x": 0, "y": 0,
             "properties": [{"name": "nothing", "type": "int", "value": 1}]})",
         "object 9: kind 'test_sign' has no variable 'nothing'"},
        {R"({"id": 10, "type": "test_sign", "x": 0, "y": 0,
             "properties": [{"name": "dest", "type": "string", "value": "nowhere"}]})",
         "names unknown room 'nowhere'"},
        {R"({"id": 11, "type": "test_sign", "x": "left", "y": 0})", "object 11: 'x' should be a number, got \"left\""},
        {R"({"id": 12, "x": 0, "y": 0})", "object 12: has no class or type"},
    };
    for (const Case& c : cases) {
        std::string file = write_map("bad", c.objects);
        try {
            rt::load_tiled_room(file, sprites, kRooms);
            // Reached only if the load did not throw. The failure is recorded without leaving the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.objects;
        } catch (const rt::ContentError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(file), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.expect), std::string::npos) << msg;
        }
    }
    // A view may not be nudged a negative distance.
    for (const char* prop : {"view_nudge_x", "view_nudge_y"}) {
        // The map has no objects, so the refusal can only come from the room property.
        const std::string file =
            write_map("bad_nudge", "", std::string(R"([{"name": ")") + prop + R"(", "type": "int", "value": -1}])");
        try {
            rt::load_tiled_room(file, sprites, kRooms);
            ADD_FAILURE() << "accepted a negative " << prop;
        } catch (const rt::ContentError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(file), std::string::npos) << msg;
            EXPECT_NE(msg.find("must not be negative"), std::string::npos) << msg;
        }
    }
    // A lone "{" in the object list makes the whole file malformed JSON, which must surface as a
    // ContentError like the other refusals, not as the parser's own exception.
    std::string broken = write_map("broken", "{");
    EXPECT_THROW(rt::load_tiled_room(broken, sprites, kRooms), rt::ContentError);
}

// Each type of variable read from a room file, given to the instance at the
// room start and written by the trace: the three readers of one description.
TEST(TiledRoom, EveryTypeOfVariableGoesFromTheRoomFileToTheTrace) {
    rt::SpriteBank sprites;
    std::string file = write_map("r1", R"({"id": 1, "type": "every_type", "x": 0, "y": 0,
        "properties": [{"name": "real", "type": "float", "value": 2.5},
                       {"name": "text", "type": "string", "value": "a\"b"},
                       {"name": "color", "type": "color", "value": "#ff00ff00"},
                       {"name": "room", "type": "string", "value": "r2"},
                       {"name": "kind", "type": "string", "value": "test_sign"},
                       {"name": "flag", "type": "bool", "value": true},
                       {"name": "whole", "type": "int", "value": -7}]})");
    rt::RoomData r = rt::load_tiled_room(file, sprites, kRooms);
    r.name = "r1";
    testing_support::TestWorld t({r, testing_support::empty_room("r2")});
    t.world->start(0);
    auto* probe = t.world->first<every_type>();
    ASSERT_NE(probe, nullptr);
    // Created after the start, since the map holds no sign. It is therefore the only test_sign,
    // and first<test_sign>() below finds this same one.
    probe->sign = t.world->create<test_sign>(0, 0).handle();
    const std::string json = rt::instance_json(*t.world, *probe);
    const std::string sign_id = std::to_string(t.world->first<test_sign>()->id());
    // The trace writes a flag as 1, a colour as #RRGGBB without the alpha the map gave, rooms and
    // kinds by name, and an instance reference as its bare id. The quote inside the text must be
    // escaped again on the way out.
    for (const std::string& field :
         {std::string(R"("real":2.5)"), std::string(R"("text":"a\"b")"), std::string(R"("color":"#00FF00")"),
          R"("sign":)" + sign_id, std::string(R"("room":"r2")"), std::string(R"("kind":"test_sign")"),
          std::string(R"("flag":1)"), std::string(R"("whole":-7)")})
        EXPECT_NE(json.find(field), std::string::npos) << field << " not in " << json;
}

TEST(TiledRoom, EachTypeOfVariableRefusesValuesOfAnotherShape) {
    rt::SpriteBank sprites;
    // The properties carry no "type" key, so the refusal has to rest on the JSON value itself. For
    // 1.5 in an int variable only the setting's name is checked, not the reason.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"name": "real", "value": "fast"})", "setting 'real' should be a number"},
        {R"({"name": "whole", "value": 1.5})", "setting 'whole'"},
        {R"({"name": "flag", "value": "yes"})", "setting 'flag' should be true/false"},
        {R"({"name": "color", "value": "red"})", "setting 'color' should be a colour #RRGGBB"},
        {R"({"name": "room", "value": 3})", "setting 'room' should be a room name"},
        {R"({"name": "kind", "value": "no_such_kind"})", "setting 'kind' should be a kind name"},
        {R"({"name": "sign", "value": 4})", "setting 'sign' refers to an instance and cannot be set"},
        {R"({"name": "text", "value": 4})", "setting 'text' should be a text"},
    };
    for (const auto& [property, expect] : cases) {
        std::string file = write_map(
            "bad_type", R"({"id": 5, "type": "every_type", "x": 0, "y": 0, "properties": [)" + property + "]}");
        try {
            rt::load_tiled_room(file, sprites, kRooms);
            ADD_FAILURE() << "accepted " << property;
        } catch (const rt::ContentError& e) {
            // The object's id and the reason must stand together in the message, with nothing
            // between them.
            EXPECT_NE(std::string(e.what()).find("object 5: " + expect), std::string::npos) << e.what();
        }
    }
}

// An image layer stretched over the view (the sky a paused level still shows).
TEST(TiledRoom, AnImageLayerMayFillTheView) {
    rt::SpriteBank sprites;
    sprites.add(testing_support::box_sprite("sky", 64));
    // Separate from write_map, which can only write an object layer. The properties text is pasted
    // straight after "offsetx": 5, so it must be empty or begin with a comma.
    auto layer_map = [](const std::string& name, const std::string& properties) {
        auto path = (scratch() / (name + ".tmj")).string();
        std::ofstream(path) << R"({"width": 10, "height": 5, "tilewidth": 64, "tileheight": 64, "layers": [)"
                            << R"({"type": "imagelayer", "name": "backdrop", "image": "sky.png", "offsetx": 5)"
                            << properties << "}]}";
        return path;
    };
    struct Case {
        const char* properties;
        bool fill_view;
    };
    // A layer without the property must come out the same as one that sets it to false.
    for (const Case& c :
         {Case{"", false}, Case{R"(, "properties": [{"name": "fill_view", "type": "bool", "value": true}])", true},
          Case{R"(, "properties": [{"name": "fill_view", "type": "bool", "value": false}])", false}}) {
        rt::RoomData r = rt::load_tiled_room(layer_map("layer", c.properties), sprites, kRooms);
        ASSERT_EQ(r.layers.size(), 1u);
        EXPECT_EQ(r.layers[0].fill_view, c.fill_view) << c.properties;
        // The offset is kept as the map gives it, even when the layer fills the view.
        EXPECT_EQ(r.layers[0].x, 5);
    }
    const std::string bad =
        layer_map("bad_layer", R"(, "properties": [{"name": "fill_view", "type": "string", "value": "yes"}])");
    try {
        rt::load_tiled_room(bad, sprites, kRooms);
        ADD_FAILURE() << "accepted a fill_view that is no flag";
    } catch (const rt::ContentError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find(bad), std::string::npos) << msg;
        // A layer is identified by its name in the message, where objects are identified by id.
        EXPECT_NE(msg.find("layer 'backdrop'"), std::string::npos) << msg;
        EXPECT_NE(msg.find("fill_view"), std::string::npos) << msg;
    }
}

}  // namespace
