// An in-process game world for the scenery's pure parts: the game's own
// sprites, fonts and globals, with rooms made in code.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/sdl_backend.h"
#include "runtime/world.h"
#include "shell/globals.h"
#include "shell/rooms.h"

namespace scenery_test {

struct SceneryWorld {
    rt::Assets assets;
    std::unique_ptr<rt::World> world;

    // `level` becomes world1_level1; `layers` names its background images.
    explicit SceneryWorld(const std::vector<std::string>& layers = {}, const std::string& os = "linux") {
        const std::string dir = SS_ASSET_DIR;
        assets.dir = dir;
        assets.sprites.load_manifests(dir + "/sprites");
        assets.fonts.load(dir + "/fonts.json", dir + "/fonts", rt::make_ttf_metrics());
        for (const std::string& name : game::room_names()) {
            rt::RoomData r;
            r.name = name;
            r.index = static_cast<int>(assets.rooms.size());
            r.width = 4096;
            r.height = 2048;
            assets.rooms.push_back(std::move(r));
        }
        for (const std::string& l : layers) {
            rt::ImageLayer il;
            il.sprite = assets.sprites.find(l);
            il.x = 11;  // where the room put it
            il.y = 22;
            assets.rooms[game::world1_level1].layers.push_back(il);
        }
        world = std::make_unique<rt::World>(assets, std::make_unique<game::Game>(), 1);
        world->os_type = os;
        world->start(game::world1_level1);
    }
    game::Globals& globals() { return game::globals(*world); }
    void frame() { world->run_frame(); }
};

}  // namespace scenery_test
