// A PNG the game wrote, read back for pixel checks in the window tests.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <string>

namespace picture {

class Picture {
public:
    explicit Picture(const std::string& path) {
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (raw) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() {
        if (s) SDL_FreeSurface(s);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    SDL_Surface* s = nullptr;  // null when the file could not be read
    SDL_Color at(int x, int y) const {
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return SDL_Color{p[0], p[1], p[2], p[3]};
    }
};

// The number of pixels whose colour differs; -1 when the pictures cannot be
// compared (one is missing, or their sizes differ).
inline long differing_pixels(const Picture& a, const Picture& b) {
    if (!a.s || !b.s || a.s->w != b.s->w || a.s->h != b.s->h) return -1;
    long n = 0;
    for (int y = 0; y < a.s->h; ++y)
        for (int x = 0; x < a.s->w; ++x) {
            const SDL_Color p = a.at(x, y), q = b.at(x, y);
            n += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    return n;
}

}  // namespace picture
