// The longest frame in the first second of every room, drawn in the window
// (SDL_VIDEODRIVER=offscreen without a display), unpaced, as the game starts
// it: the controller screen right after the sprites are set loading, as at
// start-up; every other room entered from a room that leads to it (by the
// rooms' sheet lists, or the world map routed to it), after two seconds
// there, as a player comes to it, so that a sheet still decoding or decoded
// on the spot shows as a long frame. Frames are shown at the room's speed
// (the time a frame takes is measured without the wait for the next). Reports the slowest room's longest
// frame and each room's in the log.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "bench_game.h"
#include "runtime/log.h"
#include "runtime/platform.h"
#include "runtime/room_sheets.h"
#include "runtime/sdl_backend.h"
#include "shell/globals.h"

namespace {

using bench::game_assets;

constexpr int kFirstSecond = 30;
constexpr int kBefore = 60;  // frames in the room before

// Enters the room as the game does, the art of the rooms after it set loading.
void enter(rt::World& world, rt::Platform& platform, int room) {
    world.goto_room(room);
    world.apply_requests();
    platform.set_port(world.view().port_w, world.view().port_h);
    std::vector<int> ahead;
    world.hooks().rooms_ahead(world, ahead);
    platform.room_started(world.room_index(), ahead);
}

// The longest of `frames` frames, in seconds. Frames are shown at the
// room's speed, as a player sees them: the workers decode meanwhile.
double longest_frame(rt::World& world, rt::Platform& platform, int frames) {
    double longest = 0;
    const auto step = std::chrono::duration<double>(1.0 / world.room_speed());
    for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        world.run_frame();
        platform.present(0);
        const auto took = std::chrono::steady_clock::now() - t0;
        longest = std::max(longest, std::chrono::duration<double>(took).count());
        if (took < step) std::this_thread::sleep_for(step - took);
    }
    return longest;
}

// A room whose list leads to `room`; else the world map, routed to it.
int room_before(const rt::RoomSheets& lists, int room) {
    const auto& rooms = game_assets().rooms;
    for (const auto& [name, list] : lists.rooms)
        for (const std::string& next : list.next)
            if (next == rooms[static_cast<std::size_t>(room)].name)
                for (const rt::RoomData& r : rooms)
                    if (r.name == name) return r.index;
    return game::world1_map;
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
        rt::RoomSheets lists;
        std::string error;
        if (!rt::read_room_sheets(game_assets().dir + "/rooms/" + rt::kRoomSheetsFile, lists, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        world.start(0);
        for (int room = 0; room < world.room_count(); ++room) {
            if (room > 0) {
                game::globals(world).next.index = room;  // where the map leads
                enter(world, *platform, room_before(lists, room));
                longest_frame(world, *platform, kBefore);
            }
            enter(world, *platform, room);
            const double ms = longest_frame(world, *platform, kFirstSecond) * 1e3;
            std::fprintf(stderr, "%-22s longest first-second frame %6.1f ms\n", world.room_name().c_str(), ms);
            if (ms > slowest) slowest = ms, slowest_room = world.room_name();
        }
    }
    state.SetLabel("slowest: " + slowest_room);
    state.counters["longest_ms"] = slowest;
}

}  // namespace

BENCHMARK(BM_RoomStartLongestFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
