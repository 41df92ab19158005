// Pieces the renderer's three files share.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace rt {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

inline bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Sprites are kept at most this many times smaller than their frames.
constexpr int kMaxShrink = 4;

// The whole shrink that keeps at least `scale` of the frames' pixels.
inline int shrink_for(double scale) {
    if (!(scale > 0)) return 1;
    return static_cast<int>(std::clamp(std::floor(1 / scale + 1e-6), 1.0, double(kMaxShrink)));
}

// Whether every one of these ARGB pixels is wholly opaque.
inline bool all_opaque(const std::vector<std::uint32_t>& argb) {
    return std::all_of(argb.begin(), argb.end(), [](std::uint32_t p) { return (p >> 24) == 0xff; });
}

// A blended, linearly filtered texture that is written, never drawn into.
SDL_Texture* make_page(SDL_Renderer* r, int w, int h);

}  // namespace rt
