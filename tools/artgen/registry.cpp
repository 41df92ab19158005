/*
 * Maps names to drawing routines, filled by static initialisers, and builds the layers a Canvas
 * holds.
 */
#include "registry.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace art {

// A function-local table so that registrations from any translation unit's
// static initialisers find it constructed.
static std::map<std::string, ArtFn>& table() {
    static std::map<std::string, ArtFn> routines;
    return routines;
}

bool register_art(const char* name, ArtFn fn) {
    auto [it, inserted] = table().emplace(name, fn);
    if (!inserted) {
        std::fprintf(stderr, "artgen: drawing routine '%s' is registered twice\n", name);
        std::abort();
    }
    return true;
}

// An unknown name gives nullptr, which the caller must check before calling.
ArtFn find_art(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second;
}

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    // svg() takes the last layer, so there must be one from the start.
    layers_.push_back(Layer{Svg(width, height), 1.0});
}

Svg& Canvas::layer(double opacity) {
    // From here on svg() returns this new layer too.
    layers_.push_back(Layer{Svg(width_, height_), opacity});
    return layers_.back().svg;
}

}  // namespace art
