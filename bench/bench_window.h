// What the benchmarks that draw the game in a window share: a 1280x720
// window (SDL_VIDEODRIVER=offscreen without a display) with the game's
// renderer drawing to its back buffer, and a frame of a world drawn there,
// read back so that the drawing is really done, timed whole and from its
// first drawing call.
#pragma once
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "forward_renderer.h"
#include "runtime/app.h"
#include "runtime/sdl_renderer.h"
#include "runtime/world.h"

namespace bench {

class BenchWindow {
public:
    static constexpr int kWidth = 1280, kHeight = 720;

    explicit BenchWindow(const rt::Assets& assets) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window_ = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, 0);
        if (window_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!sdl_) return;
        renderer_ = std::make_unique<rt::SdlRenderer>(sdl_);
        renderer_->set_port(kWidth, kHeight);
        renderer_->load_sprites(assets.sprites, std::string(SS_ASSET_DIR) + "/sprites");
        timer_ = std::make_unique<ForwardRenderer>(*renderer_);
    }
    ~BenchWindow() {
        timer_.reset();
        renderer_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
    }
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    SDL_Renderer* sdl() const { return sdl_; }
    rt::SdlRenderer& renderer() { return *renderer_; }
    // What a world draws through to be timed.
    rt::Renderer& timed() { return *timer_; }

    std::vector<std::uint32_t>& pixels() { return pixels_; }  // the last frame read back
    void read_back() { SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), kWidth * 4); }

    // Seconds of one frame of `world` (which draws through timed()): whole,
    // and from its first drawing call to the read-back.
    struct Frame {
        double whole = 0, draw = 0;
    };
    Frame frame(rt::World& world) {
        const auto t0 = std::chrono::steady_clock::now();
        world.run_frame();
        renderer_->show();
        read_back();
        const auto t1 = std::chrono::steady_clock::now();
        return Frame{std::chrono::duration<double>(t1 - t0).count(),
                     std::chrono::duration<double>(t1 - timer_->frame_began()).count()};
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<rt::SdlRenderer> renderer_;
    std::unique_ptr<ForwardRenderer> timer_;
    std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth) * kHeight);
};

}  // namespace bench
