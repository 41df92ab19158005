// What a room full of objects outside the view costs to draw: world2_level1
// as shipped, and the same room with copies of its objects laid side by side
// to its right until it holds 100 times as many, both drawn in the window
// (SDL_VIDEODRIVER=offscreen without a display), unpaced, the view where the
// room starts it. The two run in alternating blocks of frames through one
// window, so that they share whatever else the machine is doing; reports the
// median frame of each and their ratio, with and without culling.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench_game.h"
#include "runtime/log.h"
#include "runtime/platform.h"
#include "runtime/sdl_backend.h"

namespace {

using bench::game_assets;

constexpr int kTimes = 100;

// Kinds drawn against the view rather than where they stand, or one of a
// kind in a room: they are not copied.
const std::set<std::string> kNotCopied = {"player", "bg",     "parallax_element", "cloud1",
                                          "cloud2", "cloud3", "camera_tilt"};

int room_index(const std::string& name) {
    for (const auto& r : game_assets().rooms)
        if (r.name == name) return r.index;
    return -1;
}

int crowded_room() {
    rt::Assets& assets = game_assets();
    const std::string name = "bench_world2_level1_x100";
    if (room_index(name) >= 0) return room_index(name);
    const rt::RoomData& original = assets.rooms[static_cast<std::size_t>(room_index("world2_level1"))];
    rt::RoomData room = original;  // copied before the room order grows
    room.name = name;
    room.index = static_cast<int>(assets.rooms.size());
    std::vector<rt::PlacedInstance> copied;
    for (const auto& p : original.instances)
        if (!kNotCopied.count(p.kind->name)) copied.push_back(p);
    const std::size_t wanted = original.instances.size() * kTimes;
    for (int copy = 1; room.instances.size() < wanted; ++copy)
        for (rt::PlacedInstance p : copied) {
            if (room.instances.size() >= wanted) break;
            p.x += copy * original.width;
            room.instances.push_back(std::move(p));
        }
    room.width = original.width * (1 + static_cast<double>(wanted) / std::max<std::size_t>(1, copied.size()));
    assets.rooms.push_back(std::move(room));
    return assets.rooms.back().index;
}

std::unique_ptr<rt::World> world_in(int room, rt::Platform& platform, bool cull) {
    auto world = std::make_unique<rt::World>(game_assets(), game::definition().make_hooks(), 1);
    world->log().set_quiet(true);
    world->draw().set_renderer(platform.renderer());
    world->draw().set_culling(cull);
    world->start(0);
    world->goto_room(room);
    world->apply_requests();
    for (int i = 0; i < 30; ++i) world->run_frame();
    return world;
}

double block(rt::World& world, rt::Platform& platform, int frames) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        world.run_frame();
        platform.present(0);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / frames;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_CrowdedRoomDrawn(benchmark::State& state) {
    const bool cull = state.range(0) != 0;
    rt::Log log;
    log.set_quiet(true);
    rt::WindowOptions options;
    options.vsync = false;
    std::unique_ptr<rt::Platform> platform = rt::make_sdl_platform(options, log);
    platform->prepare(game_assets());
    const int crowded = crowded_room(), original = room_index("world2_level1");
    auto plain = world_in(original, *platform, cull);
    auto full = world_in(crowded, *platform, cull);
    platform->set_port(plain->view().port_w, plain->view().port_h);
    std::vector<double> plain_frames, full_frames;
    for (auto _ : state) {
        plain_frames.push_back(block(*plain, *platform, 10));
        full_frames.push_back(block(*full, *platform, 10));
    }
    state.SetLabel(cull ? "culled" : "not culled");
    state.counters["instances_x"] = static_cast<double>(full->instances().size()) / plain->instances().size();
    state.counters["ms_original"] = median(plain_frames) * 1e3;
    state.counters["ms_x100"] = median(full_frames) * 1e3;
    state.counters["ratio"] = median(full_frames) / median(plain_frames);
}

}  // namespace

BENCHMARK(BM_CrowdedRoomDrawn)->Arg(1)->Arg(0)->Iterations(15)->Unit(benchmark::kMillisecond);
