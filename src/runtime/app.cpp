#include "runtime/app.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>

#include "runtime/errors.h"
#include "runtime/platform.h"
#include "runtime/save_dir.h"
#include "runtime/script.h"
#include "runtime/soak.h"
#include "runtime/tiled.h"
#include "runtime/trace.h"

namespace rt {

namespace fs = std::filesystem;

std::string find_asset_dir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    fs::path dir = ec ? fs::current_path() : exe.parent_path();
    for (const fs::path& candidate : {dir / "assets", dir / ".." / "share" / "secondself" / "assets"})
        if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate).string();
    throw AssetError((dir / "assets").string() + ": the game's assets folder is missing");
}

void load_assets(Assets& assets, const GameDefinition& game, const std::string& asset_dir,
                 const std::string& rooms_override, bool require_media) {
    assets.dir = asset_dir;
    assets.sprites.load_manifests(asset_dir + "/sprites");
    assets.sounds.load(asset_dir + "/sounds.json", asset_dir + "/sounds", require_media);
    assets.fonts.load(asset_dir + "/fonts.json", asset_dir + "/fonts");
    KindRegistry::global().finalize();
    assets.rooms = load_rooms(game.room_names, rooms_override, asset_dir + "/rooms", assets.sprites, game.kind_limits);
}

namespace {

struct Options {
    bool headless = false;
    std::string room;
    std::string input;
    long long frames = 0;
    std::string trace;
    std::string trace_kinds;
    std::uint64_t seed = 1;
    std::string rooms;
    std::string screenshot;
    std::string log;
    bool timedemo = false;
    bool fullscreen = false;
    std::string window;
    bool software = false;
    long long soak = 0;
    bool unpaced = false;
    std::string save_dir;
};

std::vector<std::string> split_commas(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

WindowOptions window_options(const Options& o) {
    WindowOptions w;
    w.fullscreen = o.fullscreen;
    w.software_renderer = o.software;
    if (!o.window.empty()) {
        int ww = 0, hh = 0;
        if (std::sscanf(o.window.c_str(), "%dx%d", &ww, &hh) != 2 || ww < 64 || hh < 64 || ww > 16384 || hh > 16384)
            throw ContentError("--window: expected WIDTHxHEIGHT, got '" + o.window + "'");
        w.width = ww;
        w.height = hh;
    }
    return w;
}

// Random play throws the reset lever and overwrites recordings: unless told
// otherwise, a soak keeps its files in a scratch folder that goes with it.
class SoakSaveDir {
public:
    explicit SoakSaveDir(const Options& o) {
        if (o.soak <= 0 || save_dir_named(o.save_dir)) return;
        std::string tmpl = (fs::temp_directory_path() / "secondself-soak-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw SaveDirError(tmpl + ": cannot make a scratch save folder for the soak");
        dir_ = tmpl;
    }
    ~SoakSaveDir() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    SoakSaveDir(const SoakSaveDir&) = delete;
    SoakSaveDir& operator=(const SoakSaveDir&) = delete;
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

int run(const Options& o, const GameDefinition& game) {
    const bool headless = o.headless || o.timedemo || o.soak > 0;
    const SoakSaveDir soak_dir(o);
    set_save_dir(soak_dir.dir().empty() ? choose_save_dir(o.save_dir, "secondself") : soak_dir.dir());
    // Random keys reach the end screen too: a soak run must never open a browser.
    if (o.soak > 0) setenv("SECONDSELF_COMMUNITY_URL", "", 1);
    Assets assets;
    load_assets(assets, game, find_asset_dir(), o.rooms, !headless);
    std::optional<InputScript> script;
    if (!o.input.empty()) script = InputScript::load(o.input);
    int start_room = 0;
    int jump_room = -1;
    if (!o.room.empty()) {
        for (std::size_t i = 0; i < game.room_names.size(); ++i)
            if (game.room_names[i] == o.room) jump_room = static_cast<int>(i);
        if (jump_room < 0) throw ContentError("--room: unknown room '" + o.room + "'");
    }

    World world(assets, game.make_hooks(), o.seed);
    if (!o.log.empty() && !world.log().open_file(o.log)) throw ContentError(o.log + ": cannot write the log");
    std::unique_ptr<Platform> platform =
        headless ? make_headless_platform() : make_sdl_platform(window_options(o), world.log());
    platform->prepare(assets);
    world.draw().set_renderer(platform->renderer());
    world.audio().set_device(platform->audio());
    std::unique_ptr<TraceWriter> trace;
    if (!o.trace.empty()) trace = std::make_unique<TraceWriter>(o.trace, split_commas(o.trace_kinds));

    world.start(start_room);
    if (jump_room >= 0) {
        world.goto_room(jump_room);
        world.apply_requests();
    }
    platform->set_port(world.view().port_w, world.view().port_h);

    std::optional<SoakInput> soak;
    if (o.soak > 0) soak.emplace(o.seed);
    const long long frame_limit = o.soak > 0 ? o.soak : o.frames;
    long rss_early = 0;
    auto t0 = std::chrono::steady_clock::now();
    std::vector<AsyncEvent> events;
    long long frame = 0;
    while (!world.ended()) {
        ++frame;
        if (script) script->apply(frame, world);
        if (soak) soak->apply(frame, world);
        events.clear();
        if (!platform->poll(world.input(), events)) break;
        for (auto& e : events) world.queue_async(e);
        world.input().latch();
        world.step();
        if (trace) trace->write_frame(world);
        world.clear_frame_records();
        int room_before = world.room_index();
        world.apply_requests();
        if (world.room_index() != room_before) platform->set_port(world.view().port_w, world.view().port_h);
        if (soak) {
            soak->keep_going(world);
            if (frame == frame_limit / 10) rss_early = resident_kb();
        }
        if (frame_limit > 0 && frame >= frame_limit) break;
        if (!world.ended()) platform->present(o.unpaced ? 0 : world.room_speed());
    }
    if (o.timedemo) {
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("timedemo: %lld frames in %.3f s: %.0f frames per second\n", frame, secs,
                    secs > 0 ? frame / secs : 0.0);
    }
    if (soak)
        std::printf("soak: %lld frames, %lld room jumps, %lld restarts, %lld gamepad changes; "
                    "resident memory %ld kB at 10%%, %ld kB at the end\n",
                    frame, soak->room_jumps, soak->restarts, soak->plugs, rss_early, resident_kb());
    if (!o.screenshot.empty() && !platform->screenshot(o.screenshot)) {
        std::fprintf(stderr, "secondself: %s: no frame was drawn to save (screenshots need the window backend)\n",
                     o.screenshot.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int run_app(int argc, char** argv, const GameDefinition& game) {
    CLI::App cli{game.title + ": a puzzle platformer in two worlds", "secondself"};
    Options o;
    cli.add_flag("--headless", o.headless, "No window and no audio device; frames run as fast as they can");
    cli.add_option("--room", o.room, "Run the start-up, then go to this room instead of waiting for A");
    cli.add_option("--input", o.input, "Input script: one event a line, FRAME DEVICE CONTROL [VALUE]");
    cli.add_option("--frames", o.frames, "Stop after N frames (exit 0), or earlier when the game ends");
    cli.add_option("--trace", o.trace, "Write one JSON object per frame to FILE (JSON Lines)");
    cli.add_option("--trace-kinds", o.trace_kinds, "Comma-separated kinds whose instances the trace lists");
    cli.add_option("--seed", o.seed, "Seed of the simulation's random numbers (default 1)");
    cli.add_option("--rooms", o.rooms, "Load room files from DIR first, then from the game's own rooms");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame drawn (window backend)");
    cli.add_option("--log", o.log, "Write the debug log's lines to FILE as well as to standard error");
    cli.add_flag("--timedemo", o.timedemo, "Replay the input script headless as fast as possible; print frames per second");
    cli.add_option("--soak", o.soak, "Play N frames of random input across every room, headless (seeded by --seed)");
    cli.add_flag("--unpaced", o.unpaced, "In the window, draw frames as fast as they come (for screenshots and timing)");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 or Alt+Enter toggles)");
    cli.add_option("--window", o.window, "Initial window size, WIDTHxHEIGHT");
    cli.add_flag("--software-renderer", o.software, "Draw with SDL's software renderer (for exact screenshots)");
    cli.add_option("--save-dir", o.save_dir,
                   "Folder for save files and recordings (default: $SECONDSELF_SAVE_DIR, else the per-user data folder)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    try {
        return run(o, game);
    } catch (const ContentError& e) {
        std::fprintf(stderr, "secondself: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "secondself: %s\n", e.what());
        return 3;
    }
}

}  // namespace rt
