// The window the drawing benchmarks draw in: 1280x720, under SDL's offscreen
// video driver unless the environment names another, with the game's renderer
// filling it (no bars).
#pragma once
#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "runtime/sdl_renderer.h"

namespace bench {

constexpr int kWindowWidth = 1280, kWindowHeight = 720;

struct BenchWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<rt::SdlRenderer> renderer;  // null when SDL could not make a renderer

    BenchWindow() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_Init(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("bench", 0, 0, kWindowWidth, kWindowHeight, 0);
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!sdl) return;
        renderer = std::make_unique<rt::SdlRenderer>(sdl);
        renderer->set_port(kWindowWidth, kWindowHeight);
    }
};

}  // namespace bench
