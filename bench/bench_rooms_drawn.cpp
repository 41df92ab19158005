// Every room's drawn frame in the window at 1280x720: each room as it starts,
// without input, its sheets on their pages first (30 frames), then 60 frames
// timed whole (simulation, drawing, the read-back). Prints one line per room
// (median, 95th percentile and slowest frame) and reports the slowest room by
// its median. Beside it: the CPU time all the process's threads spent on a
// frame (the rasteriser's threads included), and what the last frame handed
// the rasteriser: batches (of them, those drawn unblended), quads and pixels
// filled, in screens (1 is the whole window once).
//
// The machine's load moves the time on the clock more than anything the game
// does, so the same room is also drawn with every sprite blended (as it was
// before opaque sprites skipped blending), in blocks of 10 frames alternating
// with the game's own, and `ratio` gives the game's median over that one's:
// both share whatever else the machine is doing.
//
// Run under SDL_VIDEODRIVER=offscreen; bench/rooms_two_cores.sh runs it on two
// cores. SS_BENCH_ROOMS=name,name times only those rooms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench_game.h"
#include "bench_window.h"

namespace {

constexpr int kWarmFrames = 30, kTimedFrames = 60, kBlockFrames = 10;

struct RoomFigure {
    double median = 0, p95 = 0, slowest = 0;
    double cpu = 0;      // median CPU milliseconds of all threads per frame
    double blended = 0;  // median milliseconds with every sprite blended
    rt::RenderStats last;
};

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool wanted(const std::string& room) {
    const char* list = std::getenv("SS_BENCH_ROOMS");
    if (!list || !*list) return true;
    const std::string rooms = std::string(",") + list + ",";
    return rooms.find("," + room + ",") != std::string::npos;
}

double at_share(const std::vector<double>& sorted, double q) {
    return sorted[static_cast<std::size_t>(q * double(sorted.size() - 1))] * 1e3;
}

RoomFigure time_room(bench::BenchWindow& window, int room) {
    rt::World world(bench::game_assets(), game::definition().make_hooks(), 1);
    world.log().set_quiet(true);
    world.draw().set_renderer(&window.timed());
    world.start(0);
    world.goto_room(room);
    world.apply_requests();
    std::vector<double> frames, cpu, blended;
    rt::RenderStats last;
    for (int i = 0; i < kWarmFrames + 2 * kTimedFrames; ++i) {
        const bool timed = i >= kWarmFrames, own = ((i - kWarmFrames) / kBlockFrames) % 2 == 0;
        window.renderer().set_skip_blending_opaque(!timed || own);
        window.renderer().set_port(world.view().port_w, world.view().port_h);
        const double c = process_cpu_seconds();
        const double s = window.frame(world).whole;
        if (timed && own) {
            cpu.push_back((process_cpu_seconds() - c) * 1e3);
            frames.push_back(s);
            last = window.renderer().last_frame_stats();
        } else if (timed) {
            blended.push_back(s);
        }
        // Stay in the room: a room that moves on by itself is timed again from its start.
        if (world.ended() || world.room_index() != room) world.restart_game_at(room);
    }
    window.renderer().set_skip_blending_opaque(true);
    std::sort(frames.begin(), frames.end());
    std::sort(blended.begin(), blended.end());
    return RoomFigure{at_share(frames, 0.5), at_share(frames, 0.95), frames.back() * 1e3, bench::median(cpu),
                      at_share(blended, 0.5), last};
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
        std::printf("%-22s %9s %9s %9s %9s %9s %6s %7s %6s %5s %7s\n", "room", "median", "p95", "slowest", "cpu",
                    "blended", "ratio", "batches", "unbl.", "quads", "screens");
        for (std::size_t r = 0; r < names.size(); ++r) {
            if (!wanted(names[r])) continue;
            const RoomFigure f = time_room(window, static_cast<int>(r));
            const double screens = f.last.pixels / (bench::BenchWindow::kWidth * bench::BenchWindow::kHeight);
            std::printf("%-22s %6.2f ms %6.2f ms %6.2f ms %6.2f ms %6.2f ms %6.2f %7d %6d %5d %7.2f\n",
                        names[r].c_str(), f.median, f.p95, f.slowest, f.cpu, f.blended, f.median / f.blended,
                        f.last.batches, f.last.opaque_batches, f.last.quads, screens);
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
