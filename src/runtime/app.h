// The program: command line, assets, backend, and the main loop.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/tiled.h"
#include "runtime/world.h"

namespace rt {

// What the pack checker (--check-rooms) asks of a room, by kind name.
struct RoomRules {
    std::string hero;                 // a level places at least one
    std::vector<std::string> exits;   // kinds that lead out of a level
    std::vector<std::string> ground;  // kinds (or groups) the hero may land on
    // Rooms that are no levels (start-up, menus, map, end): a pack replaces one
    // only on purpose, saying so with the map property `replaces_game_room`.
    std::vector<std::string> menu_rooms;
};

struct GameDefinition {
    std::string title;
    std::vector<std::string> room_names;  // the room order
    std::vector<std::string> save_files;  // kept in the save folder, beside one recording per room
    std::function<std::unique_ptr<GameHooks>()> make_hooks;
    std::vector<KindLimit> kind_limits;  // at most so many of a kind in one room
    // Kinds whose first instance every trace line shows under the kind's own
    // name (null when the room has none), whatever --trace-kinds asks for.
    std::vector<std::string> traced_figures;
    RoomRules room_rules;
};

// Finds the assets folder beside the executable (build tree or install prefix).
std::string find_asset_dir();

// Loads sprites, sounds, fonts and rooms; throws ContentError/AssetError.
void load_assets(Assets& assets, const GameDefinition& game, const std::string& asset_dir,
                 const std::string& rooms_override, bool require_media);

int run_app(int argc, char** argv, const GameDefinition& game);

}  // namespace rt
