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
struct DisplayMode;

struct WindowOptions {
    bool fullscreen = false;
    int width = 1280, height = 720;  // initial window size
    bool vsync = true;
    bool software_renderer = false;  // pinned for screenshot tests
    // Keeps every frame in an off-screen copy as well, so that a screenshot
    // can be taken after the frame was shown; costs a copy per frame.
    bool keep_frames = false;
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
    // Writes the last frame drawn as PNG; false, with the reason in `error`,
    // when there is none (or it was already shown and frames are not kept)
    // or the file cannot be written in full.
    virtual bool screenshot(const std::string& path, std::string& error) = 0;
    bool screenshot(const std::string& path) {
        std::string error;
        return screenshot(path, error);
    }
    // The game's port size (the letterboxed logical size).
    virtual void set_port(int w, int h) = 0;
    // The room at hand changed (or the first one began): art the rooms that
    // may come next need is made ready ahead.
    // `ahead`: rooms it may lead to besides those its sheet lists give.
    virtual void room_started(int /*room*/, const std::vector<int>& /*ahead*/) {}
    // How often art was drawn before it was made ready ahead; empty without a window.
    virtual std::string art_report() const { return {}; }
    // Fullscreen or window, and vsync, as the player chose them in the game.
    virtual void apply_display(const DisplayMode&) {}
    // Whether the window is fullscreen now (F11 and Alt+Enter toggle it
    // outside the game); without a window, what the game chose.
    virtual bool is_fullscreen(const DisplayMode& chosen) const;
};

std::unique_ptr<Platform> make_headless_platform();

}  // namespace rt
