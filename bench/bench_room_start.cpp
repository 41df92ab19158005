// The longest frame in the first second of every room, drawn in the window
// (SDL_VIDEODRIVER=offscreen without a display), unpaced, as the game starts
// it: the sprites are set loading once, as at start-up, and then every room
// is entered in turn, each for 30 frames, so that a sheet still decoding or
// decoded on the spot shows as a long frame. Reports the slowest room's
// longest frame and each room's in the log.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench_game.h"
#include "runtime/log.h"
#include "runtime/platform.h"
#include "runtime/sdl_backend.h"

namespace {

using bench::game_assets;

constexpr int kFirstSecond = 30;

// The longest of the room's first frames, in seconds.
double longest_first_frame(rt::World& world, rt::Platform& platform, int room) {
    world.goto_room(room);
    world.apply_requests();
    platform.set_port(world.view().port_w, world.view().port_h);
    double longest = 0;
    for (int i = 0; i < kFirstSecond; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        world.run_frame();
        platform.present(0);
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return longest;
}

void BM_RoomStartLongestFrame(benchmark::State& state) {
    rt::Log log;
    log.set_quiet(true);
    rt::WindowOptions options;
    options.vsync = false;
    double slowest = 0;
    std::string slowest_room;
    for (auto _ : state) {
        std::unique_ptr<rt::Platform> platform = rt::make_sdl_platform(options, log);
        platform->prepare(game_assets());
        rt::World world(game_assets(), game::definition().make_hooks(), 1);
        world.log().set_quiet(true);
        world.draw().set_renderer(platform->renderer());
        world.start(0);
        for (int room = 0; room < world.room_count(); ++room) {
            const double ms = longest_first_frame(world, *platform, room) * 1e3;
            std::fprintf(stderr, "%-22s longest first-second frame %6.1f ms\n", world.room_name().c_str(), ms);
            if (ms > slowest) slowest = ms, slowest_room = world.room_name();
        }
    }
    state.SetLabel("slowest: " + slowest_room);
    state.counters["longest_ms"] = slowest;
}

}  // namespace

BENCHMARK(BM_RoomStartLongestFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
