// What the window holds in memory while frames are shown: where frames are
// drawn, and what the GL driver keeps of the frames already shown.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "runtime/log.h"
#include "runtime/platform.h"
#include "runtime/sdl_backend.h"
#include "runtime/sdl_renderer.h"
#include "support/heap.h"

namespace rt {
namespace {

class WindowMemorySdl : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        log_.set_quiet(true);
    }
    std::unique_ptr<Platform> open(bool software, bool keep_frames) {
        WindowOptions o;
        o.width = 1280, o.height = 720;
        o.vsync = false;
        o.software_renderer = software;
        o.keep_frames = keep_frames;
        auto p = make_sdl_platform(o, log_);
        p->set_port(1280, 720);
        return p;
    }
    Log log_;
};

SDL_Renderer* the_renderer() {
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return SDL_GetRenderer(w);
    return nullptr;
}

// The offscreen driver's swap is a no-op, as on any window without a screen
// behind it: a software GL driver that is never told to draw keeps every
// frame's commands until its store fills (tens of MiB), and one told only to
// start drawing keeps a store for each frame still being drawn when the next
// began. Each frame here is ten thousand small squares, a few MiB of commands.
TEST_F(WindowMemorySdl, FramesShownAreDrawnAndLetGoOfNotHeldByTheDriver) {
    auto p = open(false, false);
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(the_renderer(), &info), 0);
    ASSERT_EQ(std::string(info.name).rfind("opengl", 0), 0u) << "drawn with " << info.name << ", not GL";
    Renderer& r = *p->renderer();
    auto frame = [&] {
        r.begin_frame(Color{10, 20, 30});
        for (int i = 0; i < 10000; ++i) {
            const double x = (i * 37) % 1270, y = (i * 53) % 710;
            r.rect(x, y, x + 8, y + 8, Color{0, 0, 255}, 0.5, false);
        }
        p->present(0);
    };
    for (int i = 0; i < 5; ++i) frame();
    const double settled = heap::in_use_mib();
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_LT(heap::in_use_mib() - settled, 8) << "MiB the heap grew by over 20 frames, from " << settled << " MiB";
}

// An off-screen copy of the frame costs a window-sized texture and a
// full-window copy each frame: only a run that saves screenshots makes one.
TEST_F(WindowMemorySdl, FramesGoStraightToTheWindowUnlessKeptForScreenshots) {
    struct Case {
        const char* name;
        bool software, keep_frames;
    };
    const Case cases[] = {{"GL", false, false},
                          {"software", true, false},
                          {"GL, frames kept", false, true},
                          {"software, frames kept", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = open(c.software, c.keep_frames);
        SDL_Renderer* sdl = the_renderer();
        ASSERT_NE(sdl, nullptr);
        Renderer& r = *p->renderer();
        for (int i = 0; i < 3; ++i) {
            r.begin_frame(Color{10, 20, 30});
            r.rect(100, 100, 300, 200, Color{255, 0, 0}, 1, false);
            EXPECT_EQ(SDL_GetRenderTarget(sdl) != nullptr, c.keep_frames) << "while frame " << i << " is drawn";
            p->present(0);
            EXPECT_EQ(SDL_GetRenderTarget(sdl), nullptr) << "frame " << i << " shown from the window";
        }
    }
}

}  // namespace
}  // namespace rt
