// Every room's drawn frame in the window at 1280x720: each room as it starts,
// without input, its sheets on their pages first (30 frames), then 60 frames
// timed whole (simulation, drawing, the read-back). Prints one line per room
// (median, 95th percentile and slowest frame) and reports the slowest room by
// its median. Run under SDL_VIDEODRIVER=offscreen; bench/rooms_two_cores.sh
// runs it on two cores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_game.h"
#include "bench_window.h"

namespace {

constexpr int kWarmFrames = 30, kTimedFrames = 60;

struct RoomFigure {
    double median = 0, p95 = 0, slowest = 0;
};

RoomFigure time_room(bench::BenchWindow& window, int room) {
    rt::World world(bench::game_assets(), game::definition().make_hooks(), 1);
    world.log().set_quiet(true);
    world.draw().set_renderer(&window.timed());
    world.start(0);
    world.goto_room(room);
    world.apply_requests();
    std::vector<double> frames;
    for (int i = 0; i < kWarmFrames + kTimedFrames; ++i) {
        window.renderer().set_port(world.view().port_w, world.view().port_h);
        const double s = window.frame(world).whole;
        // Stay in the room: a room that moves on by itself is timed again from its start.
        if (world.ended() || world.room_index() != room) world.restart_game_at(room);
        if (i >= kWarmFrames) frames.push_back(s);
    }
    std::sort(frames.begin(), frames.end());
    const auto at = [&](double q) { return frames[static_cast<std::size_t>(q * (frames.size() - 1))] * 1e3; };
    return RoomFigure{at(0.5), at(0.95), frames.back() * 1e3};
}

void BM_EveryRoomDrawn(benchmark::State& state) {
    bench::BenchWindow window(bench::game_assets());
    if (!window.ok()) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    const auto& names = game::definition().room_names;
    std::string slowest_room;
    RoomFigure slowest;
    for (auto _ : state) {
        std::printf("%-28s %9s %9s %9s\n", "room", "median", "p95", "slowest");
        for (std::size_t r = 0; r < names.size(); ++r) {
            const RoomFigure f = time_room(window, static_cast<int>(r));
            std::printf("%-28s %6.2f ms %6.2f ms %6.2f ms\n", names[r].c_str(), f.median, f.p95, f.slowest);
            std::fflush(stdout);
            if (f.median > slowest.median) slowest = f, slowest_room = names[r];
        }
    }
    state.SetLabel("slowest: " + slowest_room);
    state.counters["slowest_median_ms"] = slowest.median;
    state.counters["slowest_p95_ms"] = slowest.p95;
}

}  // namespace

BENCHMARK(BM_EveryRoomDrawn)->Iterations(1)->Unit(benchmark::kMillisecond);
