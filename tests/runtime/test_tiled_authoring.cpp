// What level authors see in Tiled comes from the game itself: the committed
// object types are the game's own export, and the committed previews are the
// build's art.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/scenario.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string kTiledDir = std::string(SS_SOURCE_DIR) + "/assets/tiled";

std::string exported_types() {
    const std::string file = fs::temp_directory_path() / ("secondself-types-" + std::to_string(getpid()) + ".json");
    const std::string cmd = "'" + scenario::binary() + "' --export-tiled-types '" + file + "'";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::string text = read_file(file);
    fs::remove(file);
    return text;
}

const json* find_type(const json& types, const std::string& kind) {
    for (const json& t : types)
        if (t["name"] == kind) return &t;
    return nullptr;
}

const json* find_property(const json& type, const std::string& name) {
    for (const json& p : type["properties"])
        if (p["name"] == name) return &p;
    return nullptr;
}

TEST(TiledTypes, TheCommittedObjectTypesAreTheGamesOwnExport) {
    const json project = json::parse(read_file(kTiledDir + "/secondself.tiled-project"));
    const std::string types_file = kTiledDir + "/" + project.at("objectTypesFile").get<std::string>();
    const std::string committed = read_file(types_file), exported = exported_types();
    std::size_t line = 1;
    for (std::size_t i = 0; i < std::min(committed.size(), exported.size()) && committed[i] == exported[i]; ++i)
        line += committed[i] == '\n';
    EXPECT_TRUE(committed == exported) << "the kinds changed (first at line " << line << " of " << types_file
                                       << "): run build/secondself --export-tiled-types assets/tiled/objecttypes.json";
}

// Each kind with each variable a room may set, typed as the loader reads it
// and valued as the kind's creation handler leaves it.
TEST(TiledTypes, EveryKindListsItsSettableVariablesWithTypeAndDefault) {
    const json types = json::parse(exported_types());
    struct Expect {
        const char* kind;
        const char* var;
        const char* type;
        json value;  // null: only the type is checked
    };
    const Expect cases[] = {
        {"doordirect", "dest", "string", nullptr},
        {"sign1", "text", "string", nullptr},
        {"key", "color", "color", nullptr},
        {"enemyspawner", "enemy", "string", "enemy_new"},
        {"enemyspawner", "timerset", "float", 50.0},
        {"ground_wall_alive", "image_xscale", "float", 1.0},
        {"parallax_element", "depth", "float", nullptr},
        {"player", "persistent", "bool", nullptr},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + "." + c.var);
        const json* type = find_type(types, c.kind);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->at("color").get<std::string>().size(), 9u) << "#AARRGGBB";
        const json* p = find_property(*type, c.var);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->at("type"), c.type);
        if (!c.value.is_null()) {
            EXPECT_EQ(p->at("value"), c.value);
        }
    }
    // What the object itself gives (place, turn, visibility) is no property,
    // and neither is a reference to another instance, which no room can set.
    for (const char* own : {"x", "y", "image_angle", "visible"})
        EXPECT_EQ(find_property(*find_type(types, "player"), own), nullptr) << own;
    EXPECT_EQ(find_property(*find_type(types, "levelbarrier"), "device"), nullptr);
    EXPECT_NE(find_property(*find_type(types, "levelbarrier"), "identifier"), nullptr);
    EXPECT_EQ(types.size(), json::parse(read_file(kTiledDir + "/objecttypes.json")).size());
}

// The tileset and its previews as committed are what the build's art tool drew.
TEST(TiledTiles, TheCommittedTilesetAndPreviewsAreTheBuildsArt) {
    const std::string built = std::string(SS_ASSET_DIR) + "/tiled";
    EXPECT_EQ(read_file(kTiledDir + "/kinds.tsj"), read_file(built + "/kinds.tsj"))
        << "copy " << built << "/kinds.tsj and previews/ to assets/tiled";
    const json tileset = json::parse(read_file(built + "/kinds.tsj"));
    ASSERT_GT(tileset["tiles"].size(), 40u);
    std::size_t previews = 0;
    for (const auto& entry : fs::directory_iterator(kTiledDir + "/previews")) {
        SCOPED_TRACE(entry.path().filename().string());
        ++previews;
        const std::string own = read_file(built + "/previews/" + entry.path().filename().string());
        EXPECT_FALSE(own.empty()) << "a preview no kind has any more";
        EXPECT_TRUE(own == read_file(entry.path().string())) << "a preview differs from the build's art";
    }
    EXPECT_EQ(previews, tileset["tiles"].size());
}

}  // namespace
