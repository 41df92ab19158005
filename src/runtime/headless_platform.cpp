// No window, no audio device, no pacing: frames run as fast as they can.
#include "runtime/platform.h"
#include "runtime/world.h"

namespace rt {

// Answers from the chosen mode alone, without asking a window.
bool Platform::is_fullscreen(const DisplayMode& chosen) const { return chosen.fullscreen; }

namespace {

class HeadlessPlatform : public Platform {
public:
    void prepare(const Assets&) override {}
    // Leaves both the input and the event list untouched; true comes back on every call.
    bool poll(Input&, std::vector<AsyncEvent>&) override { return true; }
    // Null here and for the audio device, so callers have to test both before use.
    Renderer* renderer() override { return nullptr; }
    AudioDevice* audio() override { return nullptr; }
    void present(double) override {}
    void wait_frame(double) override {}
    bool screenshot(const std::string&, std::string& error) override {
        // The reason is filled in because the call fails every time.
        error = "no frame was drawn to save (screenshots need the window backend)";
        return false;
    }
    void set_port(int, int) override {}
};

}  // namespace

std::unique_ptr<Platform> make_headless_platform() { return std::make_unique<HeadlessPlatform>(); }

}  // namespace rt
