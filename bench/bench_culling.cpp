// What a room full of objects outside the view costs to draw: world2_level1
// as shipped, and the same room with copies of its objects laid side by side
// to its right until it holds 100 times as many, both drawn in the window
// (SDL_VIDEODRIVER=offscreen without a display), unpaced, the view where the
// room starts it, each frame read back. The two run in alternating blocks of
// frames through one window, so that they share whatever else the machine is
// doing; reports the median frame of each and their ratio, with and without
// culling: the whole frame (the crowded room also runs 100 times the objects'
// simulation) and its drawing alone (from its first drawing call to the
// read-back: the draw handlers, the renderer and the GPU's work).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench_game.h"
#include "bench_window.h"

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

std::unique_ptr<rt::World> world_in(int room, bench::BenchWindow& window, bool cull) {
    auto world = std::make_unique<rt::World>(game_assets(), game::definition().make_hooks(), 1);
    world->log().set_quiet(true);
    world->draw().set_renderer(&window.timed());
    world->draw().set_culling(cull);
    world->start(0);
    world->goto_room(room);
    world->apply_requests();
    for (int i = 0; i < 30; ++i) window.frame(*world);
    return world;
}

// Seconds per frame over a block: whole, and the drawing alone.
bench::BenchWindow::Frame block(rt::World& world, bench::BenchWindow& window, int frames) {
    bench::BenchWindow::Frame sum;
    for (int i = 0; i < frames; ++i) {
        const bench::BenchWindow::Frame f = window.frame(world);
        sum.whole += f.whole / frames, sum.draw += f.draw / frames;
    }
    return sum;
}

void BM_CrowdedRoomDrawn(benchmark::State& state) {
    const bool cull = state.range(0) != 0;
    bench::BenchWindow window(game_assets());
    if (!window.ok()) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    const int crowded = crowded_room(), original = room_index("world2_level1");
    auto plain = world_in(original, window, cull);
    auto full = world_in(crowded, window, cull);
    window.renderer().set_port(plain->view().port_w, plain->view().port_h);
    std::vector<double> plain_frames, full_frames, plain_draws, full_draws;
    rt::RenderStats plain_stats, full_stats;  // what reached the renderer's batch in the last frame of each
    for (auto _ : state) {
        const auto p = block(*plain, window, 10);
        plain_stats = window.renderer().last_frame_stats();
        const auto f = block(*full, window, 10);
        full_stats = window.renderer().last_frame_stats();
        plain_frames.push_back(p.whole), plain_draws.push_back(p.draw);
        full_frames.push_back(f.whole), full_draws.push_back(f.draw);
    }
    using bench::median;
    state.SetLabel(cull ? "culled" : "not culled");
    state.counters["instances_x"] = static_cast<double>(full->instances().size()) / plain->instances().size();
    state.counters["ms_original"] = median(plain_frames) * 1e3;
    state.counters["ms_x100"] = median(full_frames) * 1e3;
    state.counters["ratio"] = median(full_frames) / median(plain_frames);
    state.counters["ms_draw_original"] = median(plain_draws) * 1e3;
    state.counters["ms_draw_x100"] = median(full_draws) * 1e3;
    state.counters["ratio_draw"] = median(full_draws) / median(plain_draws);
    state.counters["quads_original"] = plain_stats.quads;
    state.counters["quads_x100"] = full_stats.quads;
    state.counters["batches_original"] = plain_stats.batches;
    state.counters["batches_x100"] = full_stats.batches;
}

}  // namespace

BENCHMARK(BM_CrowdedRoomDrawn)->Arg(1)->Arg(0)->Iterations(15)->Unit(benchmark::kMillisecond);
