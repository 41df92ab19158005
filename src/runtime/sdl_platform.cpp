// The window backend: an SDL window with a renderer, SDL_mixer sound,
// gamepads through SDL's game controller layer, keyboard and mouse, and frame
// pacing at the room speed.
#include <SDL.h>

#include <cmath>
#include <filesystem>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>
#include <stdexcept>

#include "runtime/errors.h"
#include "runtime/log.h"
#include "runtime/room_sheets.h"
#include "runtime/sdl_audio.h"
#include "runtime/sdl_backend.h"
#include "runtime/sdl_input.h"
#include "runtime/sdl_renderer.h"
#include "runtime/world.h"

namespace rt {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
constexpr double kResyncFrames = 4;  // later than this, stop trying to catch up

struct WindowClose {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererClose {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

std::string base_path() {
    char* p = SDL_GetBasePath();
    std::string out = p ? p : "";
    SDL_free(p);
    return out;
}

// Mappings shipped beside the executable; SDL reads SDL_GAMECONTROLLERCONFIG itself.
void load_controller_mappings(Log& log) {
    const std::string file = base_path() + "gamecontrollerdb.txt";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;
    if (SDL_GameControllerAddMappingsFromFile(file.c_str()) < 0)
        log.line("warning: " + file + ": cannot read gamepad mappings: " + SDL_GetError());
}

// Owns the SDL subsystems this backend started, so a failure half-way through
// set-up still shuts them down.
class Subsystems {
public:
    void start(Uint32 flags) {
        if (SDL_InitSubSystem(flags) != 0) throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
        flags_ |= flags;
    }
    ~Subsystems() {
        SDL_QuitSubSystem(flags_);
        if (SDL_WasInit(0) == 0) SDL_Quit();
    }

private:
    Uint32 flags_ = 0;
};

class SdlPlatform final : public Platform {
public:
    SdlPlatform(const WindowOptions& options, Log& log) : log_(log) {
#if defined(__GLIBC__)
        // Decoded sprite sheets are large and short-lived, and are freed on
        // other threads than the ones that made them; a fixed threshold keeps
        // them in their own mappings, so their memory goes back at once
        // instead of staying in the heap for the whole game.
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
        // Without keyboard focus (always so under the offscreen and dummy
        // video drivers) SDL would drop gamepad events and state.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        subsystems_.start(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
        load_controller_mappings(log_);
        // Started after the mappings, so pads present at start-up are announced with them.
        subsystems_.start(SDL_INIT_GAMECONTROLLER);
        // Probing for a sound card can take long: it goes on while the window opens and after.
        audio_.open(log_);
        open_window(options);
    }

    void prepare(const Assets& assets) override {
        audio_.load(assets.sounds);
        const std::string dir = assets.dir.empty() ? base_path() + "assets" : assets.dir;
        std::vector<std::string> room_names;
        for (const RoomData& r : assets.rooms) room_names.push_back(r.name);
        RoomSheets lists;
        const std::string list_path = dir + "/rooms/" + kRoomSheetsFile;
        std::string error;
        if (!assets.rooms.empty() && std::filesystem::exists(list_path) && !read_room_sheets(list_path, lists, error))
            throw AssetError(error);
        renderer_->load_sprites(assets.sprites, dir + "/sprites", usual_world_scale(assets.rooms), &lists, room_names);
    }

    void room_started(int room, const std::vector<int>& ahead) override { renderer_->keep_room_sheets(room, ahead); }

    std::string art_report() const override {
        return "sprite sheets: " + std::to_string(renderer_->sheets_missed()) + " loaded when drawn, " +
               std::to_string(renderer_->sheets_awaited()) + " awaited, " +
               std::to_string(renderer_->sheets_sharpened()) + " made sharper when drawn; " +
               std::to_string(renderer_->atlas_pages()) + " pages of " +
               std::to_string(renderer_->atlas_bytes() >> 20) + " MiB at the end";
    }

    bool poll(Input& input, std::vector<AsyncEvent>& events) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e, input, events);
        pads_.copy_state(input);
        audio_.ready();  // the sound joins as soon as its device is open
        return !quit_;
    }

    Renderer* renderer() override { return renderer_.get(); }
    AudioDevice* audio() override { return &audio_; }

    // A sheet found damaged (checked as it is decoded, before it is first
    // drawn) stops the game before a frame without it is shown or saved.
    void present(double fps) override {
        stop_on_damaged_art();
        renderer_->show();
        stop_on_damaged_art();
        pace(fps);
    }

    void wait_frame(double fps) override { pace(fps); }

    bool screenshot(const std::string& path, std::string& error) override {
        stop_on_damaged_art();
        return renderer_->save_frame(path, error);
    }
    void set_port(int w, int h) override { renderer_->set_port(w, h); }

    bool is_fullscreen(const DisplayMode&) const override {
        return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }

    void apply_display(const DisplayMode& mode) override {
        SDL_SetWindowFullscreen(window_.get(), mode.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!software_ && SDL_RenderSetVSync(sdl_renderer_.get(), mode.vsync ? 1 : 0) != 0)
            log_.line(std::string("warning: cannot change vsync: ") + SDL_GetError());
    }

private:
    void stop_on_damaged_art() {
        const std::vector<std::string> errors = renderer_->take_errors();
        if (!errors.empty()) throw AssetError(errors.front());
    }

    void open_window(const WindowOptions& o) {
        // The renderer draws in two dimensions and never tests depth: without
        // a depth buffer a window-sized one is not kept beside the picture.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_.reset(
            SDL_CreateWindow("Second Self", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags));
        if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
        Uint32 rflags = SDL_RENDERER_TARGETTEXTURE;
        software_ = o.software_renderer;
        if (o.software_renderer) {
            rflags |= SDL_RENDERER_SOFTWARE;
        } else {
            rflags |= SDL_RENDERER_ACCELERATED;
            if (o.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
        }
        sdl_renderer_.reset(SDL_CreateRenderer(window_.get(), -1, rflags));
        if (!sdl_renderer_ && !o.software_renderer)
            sdl_renderer_.reset(
                SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
        if (!sdl_renderer_) throw std::runtime_error(std::string("cannot start drawing: ") + SDL_GetError());
        renderer_ = std::make_unique<SdlRenderer>(sdl_renderer_.get(), o.keep_frames);
    }

    void handle(const SDL_Event& e, Input& input, std::vector<AsyncEvent>& events) {
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.release_all_keys();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: key(e.key, input); break;
            case SDL_MOUSEMOTION: mouse(e.motion.x, e.motion.y, input); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: pads_.button_event(e.cbutton, input); break;
            case SDL_CONTROLLERAXISMOTION: pads_.axis_event(e.caxis, input); break;
            case SDL_CONTROLLERDEVICEADDED: pads_.added(e.cdevice.which, input, events); break;
            case SDL_CONTROLLERDEVICEREMOVED: pads_.removed(e.cdevice.which, input, events); break;
            default: break;
        }
    }

    void key(const SDL_KeyboardEvent& k, Input& input) {
        const bool down = k.state == SDL_PRESSED;
        const bool alt_enter = k.keysym.sym == SDLK_RETURN && (k.keysym.mod & KMOD_ALT);
        if (down && !k.repeat && (alt_enter || k.keysym.sym == SDLK_F11)) toggle_fullscreen();
        if (alt_enter && down) return;  // the toggle is not also an Enter for the game
        input.key_event(key_from_sdl(k.keysym.sym, k.keysym.scancode), down);
    }

    void mouse(int wx, int wy, Input& input) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_.get(), &w, &h);
        double px = 0, py = 0;
        renderer_->window_to_port(wx, wy, w, h, px, py);
        input.set_mouse(px, py);
    }

    void toggle_fullscreen() {
        const bool full = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    // Target times are accumulated, not measured from the last wake-up, so
    // the frame rate does not drift; after a long stall the schedule restarts.
    void pace(double fps) {
        if (!(fps > 0) || !std::isfinite(fps)) return;
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        const double period = freq / fps;
        double now = static_cast<double>(SDL_GetPerformanceCounter());
        if (fps != paced_fps_) next_frame_ = now, paced_fps_ = fps;
        next_frame_ += period;
        if (now - next_frame_ > kResyncFrames * period) {
            next_frame_ = now;
            return;
        }
        while (now < next_frame_) {
            const double ms = (next_frame_ - now) * 1000.0 / freq;
            if (ms > 2) SDL_Delay(static_cast<Uint32>(ms - 1));  // the last millisecond is spun for precision
            now = static_cast<double>(SDL_GetPerformanceCounter());
        }
    }

    Log& log_;
    Subsystems subsystems_;  // declared first: everything below needs SDL running
    std::unique_ptr<SDL_Window, WindowClose> window_;
    std::unique_ptr<SDL_Renderer, RendererClose> sdl_renderer_;
    std::unique_ptr<SdlRenderer> renderer_;
    SdlGamepads pads_;
    SdlAudio audio_;
    bool quit_ = false;
    bool software_ = false;  // pinned for screenshots: vsync is not touched
    double next_frame_ = 0, paced_fps_ = 0;
};

}  // namespace

std::unique_ptr<Platform> make_sdl_platform(const WindowOptions& options, Log& log) {
    return std::make_unique<SdlPlatform>(options, log);
}

}  // namespace rt
