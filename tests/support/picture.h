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

}  // namespace picture
