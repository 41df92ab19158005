// The program: command line, assets, backend, and the main loop.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/tiled.h"
#include "runtime/world.h"

namespace rt {

struct GameDefinition {
    std::string title;
    std::vector<std::string> room_names;  // the room order
    std::vector<std::string> save_files;  // kept in the save folder, beside one recording per room
    std::function<std::unique_ptr<GameHooks>()> make_hooks;
    std::vector<KindLimit> kind_limits;   // at most so many of a kind in one room
    // Kinds whose first instance every trace line shows under the kind's own
    // name (null when the room has none), whatever --trace-kinds asks for.
    std::vector<std::string> traced_figures;
};

// Finds the assets folder beside the executable (build tree or install prefix).
std::string find_asset_dir();

// Loads sprites, sounds, fonts and rooms; throws ContentError/AssetError.
void load_assets(Assets& assets, const GameDefinition& game, const std::string& asset_dir,
                 const std::string& rooms_override, bool require_media);

int run_app(int argc, char** argv, const GameDefinition& game);

}  // namespace rt
