// A backend: where input comes from, where drawing and sound go, and how the
// frame is paced. The headless backend has no window, no audio device and no
// pacing; the SDL backend has all three. The game runs the same either way.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio.h"
#include "runtime/draw.h"
#include "runtime/input.h"

namespace rt {

struct AsyncEvent;
struct Assets;
class Log;

struct WindowOptions {
    bool fullscreen = false;
    int width = 1280, height = 720;   // initial window size
    bool vsync = true;
    bool software_renderer = false;   // pinned for screenshot tests
};

class Platform {
public:
    virtual ~Platform() = default;
    // Loads textures for every sprite etc. Called once, before the first frame.
    virtual void prepare(const Assets& assets) = 0;
    // Reads devices into `input` and appends gamepad notifications; returns
    // false when the player closed the window.
    virtual bool poll(Input& input, std::vector<AsyncEvent>& events) = 0;
    virtual Renderer* renderer() = 0;
    virtual AudioDevice* audio() = 0;
    // Shows the frame and waits for the next frame time at `fps`.
    virtual void present(double fps) = 0;
    // Waits for the next frame time at `fps` without showing anything new.
    virtual void wait_frame(double fps) = 0;
    // Writes the last frame drawn as PNG; false when there is none.
    virtual bool screenshot(const std::string& path) = 0;
    // The game's port size (the letterboxed logical size).
    virtual void set_port(int w, int h) = 0;
};

std::unique_ptr<Platform> make_headless_platform();
// Throws std::runtime_error when no window can be made.
std::unique_ptr<Platform> make_sdl_platform(const WindowOptions& options, Log& log);

}  // namespace rt
