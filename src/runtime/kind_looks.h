// What every kind is like fresh from its creation handler (its sprite, scale
// and variables), for the tools that describe kinds to level editors. One
// scratch world holds the instances and goes with them.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/world.h"

namespace rt {

// Calls `look` once for every registered kind, in the order of their names,
// with an instance of it whose creation handler has run. Gives the kinds whose
// creation handler refused (asked for art the assets lack), each with the reason.
std::vector<std::string> each_fresh_kind(Assets& assets, std::unique_ptr<GameHooks> hooks,
                                         const std::function<void(Instance&)>& look);

}  // namespace rt
