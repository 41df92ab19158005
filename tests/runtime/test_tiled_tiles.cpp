// Tile objects: a kind placed as a tile of the kinds tileset becomes the same
// instance as the point object it replaces; every shipped room reads the same
// in both forms after the conversion script; bad tiles are refused by name.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "progress/progress_world.h"
#include "runtime/app.h"
#include "runtime/errors.h"
#include "runtime/tiled.h"
#include "runtime/tiled_tiles.h"
#include "shell/rooms.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Loads rooms whose objects are tiles and checks that they give the same placed instances as rooms
// built from points. Most cases go through load(), which writes a small map to a scratch directory
// and reads it back with a TilesetShelf over the game's own tilesets; settings_of() then turns the
// settings into text that can be compared. The last test runs the conversion script and compares
// the shipped rooms with its output. The flip constants are the high bits of a gid, or-ed onto the
// tile number.
constexpr std::uint32_t kFlipX = 0x80000000u, kFlipY = 0x40000000u, kFlipDiagonal = 0x20000000u;

using Scratch = support::ScratchDir;
using progress_test::game_assets;

// Both game_tileset() and the shelf in load() read from here, so a tile id looked up in the one is
// valid in the other.
const std::string kGameTiles = std::string(SS_ASSET_DIR) + "/tiled";

json game_tileset() {
    std::ifstream in(kGameTiles + "/kinds.tsj");
    return json::parse(in);
}

// The result points into the tileset passed in, so that must be a named value that outlives it. An
// absent kind throws, which fails the test at once.
const json& tile_of(const json& tileset, const std::string& kind) {
    for (const json& t : tileset["tiles"])
        if (t["type"] == kind) return t;
    throw std::runtime_error("no tile for " + kind);
}

rt::RoomData load(const std::string& dir, const json& objects, const json& tilesets) {
    const json map = {{"width", 40},          {"height", 20},
                      {"tilewidth", 64},      {"tileheight", 64},
                      {"tilesets", tilesets}, {"layers", {{{"type", "objectgroup"}, {"objects", objects}}}}};
    const std::string file = dir + "/world1_level1.tmj";
    // The stream is a temporary, closed at the end of this statement, so the whole map is on disk
    // before it is read. A later call in the same directory overwrites it.
    std::ofstream(file) << map.dump(1);
    // A new shelf for each call: a tileset read for one case cannot answer for the next.
    rt::TilesetShelf shelf(kGameTiles);
    return rt::load_tiled_room(file, game_assets().sprites, game::definition().room_names, {}, nullptr, &shelf);
}

// A map sorts by name, so two instances compare equal whatever order their settings were given in.
// If a name is repeated, the last value stands.
std::map<std::string, std::string> settings_of(const rt::PlacedInstance& p) {
    std::map<std::string, std::string> out;
    for (const rt::Setting& s : p.settings)
        out[s.name] = std::visit(
            [](const auto& v) -> std::string {
                using T = std::decay_t<decltype(v)>;
                // The branches must be chosen at compile time: the visitor is built for each type
                // a setting can hold, and a line meant for one type need not compile for another.
                if constexpr (std::is_same_v<T, rt::Color>) return rt::color_to_string(v);
                else if constexpr (std::is_same_v<T, double>) return rt::format_real(v);  // to the last bit
                else if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
                else return v;
            },
            s.value);
    return out;
}

// With a firstgid of 1, the gid of a tile is its id in the tileset plus 1, the sum the tests below
// make.
const json kTheGamesTileset = json::array({{{"firstgid", 1}, {"source", "kinds.tsj"}}});

TEST(TiledTiles, ATileObjectIsTheInstanceItsPointWouldBe) {
    const Scratch scratch;
    const json tileset = game_tileset();
    const json& spikes = tile_of(tileset, "spikes");
    const std::uint32_t gid = 1 + spikes["id"].get<std::uint32_t>();
    // Sizes come from the tileset, so the expected scales hold whatever the image measures: a
    // width of 2 * w is a scale of 2, and a height of h / 2 is 0.5.
    const double w = spikes["imagewidth"], h = spikes["imageheight"];
    const json objects = json::array({
        {{"id", 1}, {"gid", gid}, {"x", 300}, {"y", 640}, {"width", w}, {"height", h}},
        {{"id", 2}, {"gid", gid | kFlipX}, {"x", 900}, {"y", 640}, {"width", 2 * w}, {"height", h / 2}},
        {{"id", 3}, {"gid", gid | kFlipY}, {"x", 1200}, {"y", 640}, {"width", w}, {"height", h}, {"rotation", 90}},
        {{"id", 4},
         {"gid", gid},
         {"type", "bone"},
         {"x", 1500},
         {"y", 600},
         {"width", w},
         {"height", h},
         {"properties", {{{"name", "image_xscale"}, {"type", "float"}, {"value", 3}}}}},
        {{"id", 5}, {"type", "spikes"}, {"x", 10}, {"y", 20}, {"point", true}},
    });
    const rt::RoomData room = load(scratch.dir, objects, kTheGamesTileset);
    // The loop below indexes expected[] by instance, so a wrong count has to stop the test here.
    ASSERT_EQ(room.instances.size(), 5u);
    using Settings = std::map<std::string, std::string>;
    struct Expect {
        const char* kind;
        double x, y;
        Settings settings;
    };
    // The second object is twice as wide and flipped sideways, hence -2. The third keeps its size,
    // so no image_xscale appears, and its rotation of 90 comes out as an image_angle of -90, since
    // Tiled turns clockwise.
    const Expect expected[] = {
        {"spikes", 300, 640, {}},  // its own size: the kind keeps its own scale
        {"spikes", 900, 640, {{"image_xscale", "-2"}, {"image_yscale", "0.5"}}},
        {"spikes", 1200, 640, {{"image_yscale", "-1"}, {"image_angle", "-90"}}},
        {"bone", 1500, 600, {{"image_xscale", "3"}}},  // the object's own type and settings win
        {"spikes", 10, 20, {}},
    };
    for (std::size_t i = 0; i < room.instances.size(); ++i) {
        SCOPED_TRACE(room.instances[i].where);
        EXPECT_EQ(room.instances[i].kind->name, expected[i].kind);
        EXPECT_EQ(room.instances[i].x, expected[i].x);
        EXPECT_EQ(room.instances[i].y, expected[i].y);
        // Whole maps are compared, so a setting too many fails as surely as a missing or wrong
        // one.
        EXPECT_EQ(settings_of(room.instances[i]), expected[i].settings);
    }
}

TEST(TiledTiles, BadTilesAndTilesetsAreRefusedNamingFileAndObject) {
    const Scratch scratch;
    const json tileset = game_tileset();
    const std::uint32_t gid = 1 + tile_of(tileset, "spikes")["id"].get<std::uint32_t>();
    // This copy goes into the map itself, with a firstgid and no source, so the loader meets an
    // embedded tileset that does not say how its tiles are aligned.
    json bottom_left = tileset;
    bottom_left.erase("objectalignment");
    bottom_left["firstgid"] = 1;
    struct Case {
        const char* what;
        json object;
        json tilesets;
        std::string message;
    };
    const Case cases[] = {
        {"a gid of no tile",
         {{"id", 7}, {"gid", 99999}, {"x", 0}, {"y", 0}},
         kTheGamesTileset,
         "object 7: 'gid' should be a tile of the map's tilesets"},
        {"a tile turned on its diagonal",
         {{"id", 8}, {"gid", gid | kFlipDiagonal}, {"x", 0}, {"y", 0}},
         kTheGamesTileset,
         "object 8: 'gid' should be a tile flipped at most sideways or upside down"},
        {"a tileset that is nowhere",
         {{"id", 9}, {"gid", gid}, {"x", 0}, {"y", 0}},
         json::array({{{"firstgid", 1}, {"source", "no_such_tiles.tsj"}}}),
         "no_such_tiles.tsj: cannot read the file"},
        {"tiles aligned by another corner",
         {{"id", 10}, {"gid", gid}, {"x", 0}, {"y", 0}},
         json::array({bottom_left}),
         "'objectalignment' should be \"center\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            load(scratch.dir, json::array({c.object}), c.tilesets);
            // Reached when load() returns normally: a bad map that loads is the failure.
            ADD_FAILURE() << "loaded";
        } catch (const rt::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The map lies in the scratch directory, so finding that path shows that the message
            // says where the fault is and not just what it is.
            EXPECT_NE(std::string(e.what()).find(scratch.dir), std::string::npos) << e.what();
        }
    }
}

// Every shipped room names the kinds tileset: a shelf reads each file once, and
// prefers a tileset beside the room to the game's own.
TEST(TiledTiles, AShelfReadsEachTilesetOnceAndLooksBesideTheRoomFirst) {
    const Scratch scratch;
    const std::string own = scratch.dir + "/own";
    fs::create_directories(own);
    std::ofstream(own + "/kinds.tsj") << R"({"name": "own"})";
    rt::TilesetShelf shelf(own);
    const auto first = shelf.open("kinds.tsj", scratch.dir + "/a.tmj");
    EXPECT_EQ(first.file, own + "/kinds.tsj");
    EXPECT_EQ(first.body["name"], "own");
    // The file changes on disk between the two calls, so a second read would show up as "changed".
    std::ofstream(own + "/kinds.tsj") << R"({"name": "changed"})";
    const auto second = shelf.open("kinds.tsj", scratch.dir + "/b.tmj");
    // Equal addresses mean both results refer to one body, not to equal copies.
    EXPECT_EQ(&second.body, &first.body);  // not read again
    EXPECT_EQ(second.body["name"], "own");
    // Until now nothing lay beside the rooms, so the shelf's own directory answered. The new file
    // must win even though a tileset of that name has been read already.
    std::ofstream(scratch.dir + "/kinds.tsj") << R"({"name": "beside"})";
    EXPECT_EQ(shelf.open("kinds.tsj", scratch.dir + "/c.tmj").body["name"], "beside");
    EXPECT_THROW(shelf.open("missing.tsj", scratch.dir + "/d.tmj"), rt::ContentError);
}

// A scale of 1 given in a room is the scale every kind that rooms scale starts
// with; a tile at its own size says the same by leaving the setting out.
std::map<std::string, std::string> settings_but_unit_scales(const rt::PlacedInstance& p) {
    // The text must be exactly "1". A mirrored "-1" or a "0.5" stays in and has to match.
    auto out = settings_of(p);
    for (const char* scale : {"image_xscale", "image_yscale"})
        if (out.count(scale) && out[scale] == "1") out.erase(scale);
    return out;
}

// The conversion script may run again after any change to the rooms: its
// rooms must give the game the very instances the rooms gave before.
TEST(TiledTiles, EveryShippedRoomReadsTheSameAfterTheConversionScript) {
    const Scratch scratch;
    // The rooms go to the scratch directory, and so does what the script prints. The quotes keep a
    // path with spaces in one piece.
    const std::string cmd = "python3 '" + std::string(SS_SOURCE_DIR) + "/scripts/rooms-to-tiles.py' --out '" +
                            scratch.dir + "' > '" + scratch.dir + "/log.txt' 2>&1";
    const int status = std::system(cmd.c_str());
    // std::system gives a wait status, not an exit code, and WEXITSTATUS means something only
    // after a normal exit.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    const auto& names = game::definition().room_names;
    const std::string own = std::string(SS_SOURCE_DIR) + "/assets/rooms";
    const auto before = rt::load_rooms(names, "", own, game_assets().sprites);
    const auto after = rt::load_rooms(names, scratch.dir, own, game_assets().sprites);
    std::size_t tiles = 0;
    for (std::size_t r = 0; r < names.size(); ++r) {
        SCOPED_TRACE(names[r]);
        // Proves the room was read from the script's output. Had it come from the shipped
        // directory, the test would compare a room with itself.
        ASSERT_EQ(after[r].file, scratch.dir + "/" + names[r] + ".tmj");
        ASSERT_EQ(before[r].instances.size(), after[r].instances.size());
        for (std::size_t i = 0; i < before[r].instances.size(); ++i) {
            // Instances are paired by position, so the script must keep their order too.
            const rt::PlacedInstance &a = before[r].instances[i], &b = after[r].instances[i];
            EXPECT_EQ(a.kind, b.kind) << b.where;
            EXPECT_EQ(a.x, b.x) << b.where;
            EXPECT_EQ(a.y, b.y) << b.where;
            EXPECT_EQ(settings_but_unit_scales(a), settings_but_unit_scales(b)) << b.where;
        }
        std::ifstream in(after[r].file);
        // Adds 1 for a room that has a gid anywhere, however many tiles it holds: this counts
        // rooms, not tiles.
        tiles += json::parse(in).dump().find("\"gid\"") != std::string::npos;
    }
    // A script that copied the rooms unchanged would pass all the comparisons above; this is what
    // catches it.
    EXPECT_GT(tiles, names.size() / 2) << "most rooms place some kinds as tiles";
}

}  // namespace
