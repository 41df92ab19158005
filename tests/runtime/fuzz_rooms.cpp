// Seeded random damage to room files: the loader must load or refuse every
// one with a short message naming the file, never crash, hang or load a room
// past its limits. A longer run, with another seed, as for the other fuzz tests:
//   SS_FUZZ_CASES=200000 SS_FUZZ_SEED=7 build-asan/tests/secondself_tests --gtest_filter='FuzzRooms.*'
// The damage is JSON's own (brackets, numbers, keys, values), not the INI
// files' of support/mutator.h.

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/sprite.h"
#include "runtime/tiled.h"
#include "runtime/tiled_tiles.h"
#include "shell/rooms.h"
#include "support/mutator.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pieces that matter to JSON and to the loader come up far more often than chance.
const char* const kPieces[] = {"[",
                               "]",
                               "{",
                               "}",
                               ",",
                               ":",
                               "\"",
                               "0",
                               "-1",
                               "1e308",
                               "-1e308",
                               "1e10",
                               "2.5",
                               "true",
                               "false",
                               "null",
                               "\"no\"",
                               "[[[[[[[[[[[[[[[[",
                               "]]]]]]]]]]]]]]]]",
                               "\"properties\"",
                               "\"objects\"",
                               "\"layers\"",
                               "\"type\"",
                               "\"group\"",
                               "\"polyline\"",
                               "\"value\"",
                               "\"name\"",
                               "\"id\"",
                               "\"x\"",
                               "\\u0000",
                               " x"};

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : rng_(seed) {}

    std::string mutate(std::string text) {
        const int edits = 1 + static_cast<int>(below(6));
        for (int i = 0; i < edits; ++i) edit(text);
        return text;
    }

    // Damage at the level of values: the document stays valid JSON, so the
    // loader's own checks of every field are what is tried.
    std::string mutate_values(const nlohmann::json& seed) {
        nlohmann::json doc = seed;
        const int edits = 1 + static_cast<int>(below(4));
        for (int i = 0; i < edits; ++i) damage(pick(doc));
        return doc.dump();
    }

    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng_() % n); }

private:
    // A random node: a walk down from the root that stops at random.
    nlohmann::json& pick(nlohmann::json& root) {
        nlohmann::json* at = &root;
        while ((at->is_object() || at->is_array()) && !at->empty() && below(5) != 0) {
            auto it = at->begin();
            std::advance(it, static_cast<long>(below(at->size())));
            at = &*it;
        }
        return *at;
    }

    void damage(nlohmann::json& node) {
        switch (below(10)) {
            case 0: node = "no"; break;
            case 1: node = below(2) ? 1e308 : -1e300; break;
            case 2: node = below(2) ? -5 : 4294967296.0; break;
            case 3: node = nlohmann::json::array(); break;
            case 4: node = nlohmann::json::object(); break;
            case 5: node = below(2); break;
            case 6: node = nullptr; break;
            case 7: node = 2.5; break;
            case 8:  // a duplicate of itself inside a list: deeper nesting, more objects
                node = nlohmann::json::array({node, node});
                break;
            default:
                if (node.is_object() && !node.empty()) node.erase(node.begin());
                else node = std::string(below(3000), 'a');
                break;
        }
    }

    std::string piece() {
        if (below(3) == 0) return std::string(1, static_cast<char>(below(256)));
        return kPieces[below(std::size(kPieces))];
    }

    // A place to edit: near a structural character most of the time.
    std::size_t place(const std::string& text) {
        std::size_t at = below(text.size() + 1);
        if (below(4) != 0) {
            const std::size_t next = text.find_first_of("[]{}:,\"", at);
            if (next != std::string::npos) at = next + below(2);
        }
        return std::min(at, text.size());
    }

    void edit(std::string& text) {
        const std::size_t at = place(text);
        switch (below(5)) {
            case 0:  // overwrite a few bytes
                text.replace(at, below(4), piece());
                break;
            case 1:  // insert
                text.insert(at, piece());
                break;
            case 2:  // cut a range
                text.erase(at, below(48));
                break;
            case 3: {  // copy a range elsewhere (duplicates objects, nests layers)
                const std::string copy = text.substr(at, below(400));
                text.insert(place(text), copy);
                break;
            }
            default:  // swap a number for an extreme one
                text.insert(at, below(2) ? "1e300" : "-2147483649");
                break;
        }
    }

    std::mt19937_64 rng_;
};

void check_room(const rt::RoomData& room) {
    ASSERT_LE(room.instances.size() + room.paths.size(), rt::kMaxRoomObjects);
    ASSERT_TRUE(room.width >= 1 && room.width <= rt::kMaxRoomPixels);
    ASSERT_TRUE(room.height >= 1 && room.height <= rt::kMaxRoomPixels);
    ASSERT_TRUE(room.view.port_w >= 1 && room.view.port_w <= rt::kMaxPortSize);
    for (const auto& p : room.instances) {
        ASSERT_NE(p.kind, nullptr);
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        for (const auto& s : p.settings) {
            if (const auto* d = std::get_if<double>(&s.value)) {
                ASSERT_TRUE(std::isfinite(*d)) << s.name;
            }
        }
    }
}

TEST(FuzzRooms, DamagedRoomsLoadOrAreRefusedNamingTheFile) {
    rt::SpriteBank sprites;
    sprites.load_manifests(std::string(SS_ASSET_DIR) + "/sprites");
    const auto& names = game::room_names();
    const auto& limits = game::definition().kind_limits;
    std::vector<std::string> seeds;
    std::vector<nlohmann::json> parsed;
    for (const char* room : {"world1_level4", "world1_map", "About_Game", "world2_level5a"}) {
        seeds.push_back(read_text(std::string(SS_ASSET_DIR) + "/rooms/" + room + ".tmj"));
        parsed.push_back(nlohmann::json::parse(seeds.back()));
    }

    const fs::path dir = fs::temp_directory_path() / ("ss_fuzz_rooms_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "fuzz.tmj").string();
    const auto cases = static_cast<std::uint64_t>(fuzz::cases(1500));
    Mutator mutator(fuzz::seed(0x5eed0f0f));
    std::size_t loaded = 0;
    for (std::uint64_t i = 0; i < cases; ++i) {
        const std::size_t seed = mutator.below(seeds.size());
        const std::string text = i % 2 ? mutator.mutate(seeds[seed]) : mutator.mutate_values(parsed[seed]);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        SCOPED_TRACE("case " + std::to_string(i));
        try {
            rt::TilesetShelf tiles(std::string(SS_ASSET_DIR) + "/tiled");
            check_room(rt::load_tiled_room(file, sprites, names, limits, nullptr, &tiles));
            ++loaded;
        } catch (const rt::ContentError& e) {
            const std::string msg = e.what();
            ASSERT_EQ(msg.rfind(file + ": ", 0), 0u) << msg;
            ASSERT_LT(msg.size(), file.size() + 400) << msg;
            ASSERT_EQ(msg.find("json.exception"), std::string::npos) << msg;
        }
        if (HasFatalFailure()) break;
    }
    fs::remove_all(dir);
    std::cout << "[ fuzz     ] " << cases << " damaged rooms: " << loaded << " loaded, " << cases - loaded
              << " refused\n";
    // The damage must not be all fatal at once: some rooms still load, most are refused.
    EXPECT_GT(loaded, 0u);
    EXPECT_LT(loaded, cases);
}

}  // namespace
