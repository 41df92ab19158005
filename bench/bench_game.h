// What the benchmarks that run the game's rooms share: the game's assets,
// loaded once, and instances placed in rooms built in code.
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "runtime/app.h"
#include "runtime/kind.h"
#include "shell/rooms.h"

namespace bench {

// The game's assets without media; benchmarks may add rooms at the end.
inline rt::Assets& game_assets() {
    static std::unique_ptr<rt::Assets> assets = [] {
        auto a = std::make_unique<rt::Assets>();
        rt::load_assets(*a, game::definition(), SS_ASSET_DIR, "", false);
        return a;
    }();
    return *assets;
}

inline rt::PlacedInstance placed(const char* kind, double x, double y, std::vector<rt::Setting> settings = {}) {
    rt::PlacedInstance p;
    p.kind = &rt::KindRegistry::global().get(kind);
    p.x = x;
    p.y = y;
    p.settings = std::move(settings);
    p.where = "bench";
    return p;
}

}  // namespace bench
