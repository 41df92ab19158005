// Fixture rooms for the hero's scenario tests: a floor of always-solid
// ground and helpers to read the trace.
#pragma once
#include <string>

#include "support/scenario.h"

namespace hero_test {

// The floor's top edge; the hero's box is 100 x 256 above its origin (feet).
constexpr double kFloor = 1024;

// A room 4096 x 2048 with always-solid ground from y = 1024 down to the bottom.
inline scenario::Map floor_room() {
    scenario::Map m;
    m.add("ground_wall_solid", 0, kFloor, {{"image_xscale", 16}, {"image_yscale", 4}});
    return m;
}

inline scenario::Result run(const scenario::Map& m, const std::string& script, long long frames,
                            const std::string& kinds = "", const std::string& room = "world1_level1") {
    scenario::Run r;
    r.room(room, m).start(room).frames(frames);
    if (!script.empty()) r.input(script);
    if (!kinds.empty()) r.trace_kinds(kinds);
    return r.go();
}

inline double num(const nlohmann::json& j, const char* key) { return j.at(key).get<double>(); }
inline double hero(const scenario::Result& r, long long f, const char* key) { return num(r.frame(f)["player"], key); }

inline int count_sound(const scenario::Result& r, long long f, const std::string& name) {
    int n = 0;
    for (const auto& s : r.frame(f)["sounds"])
        if (s.get<std::string>().rfind(name, 0) == 0) ++n;
    return n;
}

inline int count_effects(const scenario::Result& r, long long f, const std::string& type) {
    int n = 0;
    for (const auto& e : r.frame(f)["effects"])
        if (e["type"] == type) ++n;
    return n;
}

}  // namespace hero_test
