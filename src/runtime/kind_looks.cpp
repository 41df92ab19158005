/*
 * Creates one instance of each registered kind in a temporary world and hands it to a callback,
 * collecting the kinds that fail with a ContentError.
 */
#include "runtime/kind_looks.h"

#include <algorithm>

#include "runtime/errors.h"

namespace rt {

std::vector<std::string> each_fresh_kind(Assets& assets, std::unique_ptr<GameHooks> hooks,
                                         const std::function<void(Instance&)>& look) {
    std::vector<const KindInfo*> kinds;
    for (const auto& kind : KindRegistry::global().all()) kinds.push_back(kind.get());
    // Sorts a copy of the pointers, leaving the registry's own order alone.
    std::sort(kinds.begin(), kinds.end(), [](const KindInfo* a, const KindInfo* b) { return a->name < b->name; });
    World scratch(assets, std::move(hooks), 1);
    std::vector<std::string> refused;
    for (const KindInfo* kind : kinds) {
        try {
            look(scratch.create(*kind, 0, 0));
        } catch (const ContentError& e) {
            refused.push_back(kind->name + ": " + e.what());
        }
    }
    return refused;
}

}  // namespace rt
