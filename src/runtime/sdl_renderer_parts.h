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

// The first of the rows of these `w`-wide ARGB pixels from which every row
// down to the last is wholly opaque: 0 when all are, the number of rows when
// the last is not.
inline int opaque_from_row(const std::vector<std::uint32_t>& argb, int w) {
    if (w < 1) return 0;
    std::size_t row = argb.size() / static_cast<std::size_t>(w);
    const auto opaque = [](std::uint32_t p) { return (p >> 24) == 0xff; };
    while (row > 0) {
        const auto first = argb.begin() + static_cast<std::ptrdiff_t>((row - 1) * static_cast<std::size_t>(w));
        if (!std::all_of(first, first + w, opaque)) break;
        --row;
    }
    return static_cast<int>(row);
}

// A blended, linearly filtered texture that is written, never drawn into.
SDL_Texture* make_page(SDL_Renderer* r, int w, int h);

}  // namespace rt
