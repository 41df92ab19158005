// Headless frames per second of a stress room: N creatures of all five kinds
// walking to and fro over 300 ground walls, with the hero standing at one
// end. The room is built in code and simulated in-process, as the game runs
// it, on one core. Each run reports "fps" and the creatures left at the end.
// BM_CreatureScaling runs 1,000 and 4,000 side by side, in alternating
// blocks of frames, and reports how many times the larger room's frame costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench_game.h"

namespace {

using bench::game_assets;
using bench::placed;

constexpr int kWalls = 300;
constexpr double kPiece = 256;
constexpr double kFloor = 1024;
constexpr int kObstacleEvery = 10;  // a wall standing on the floor turns the walkers back; one closes each end

// The stress room for `creatures` creatures, added to the room order once per size.
int stress_room(int creatures) {
    rt::Assets& assets = game_assets();
    const std::string name = "bench_creatures_" + std::to_string(creatures);
    for (const auto& r : assets.rooms)
        if (r.name == name) return r.index;
    rt::RoomData room;
    room.name = name;
    room.index = static_cast<int>(assets.rooms.size());
    room.width = kWalls * kPiece;
    room.height = 2048;
    room.instances.push_back(placed("player", 1.5 * kPiece, kFloor));
    for (int i = 0; i < kWalls; ++i) {
        room.instances.push_back(placed("ground_wall_solid", i * kPiece, kFloor, {{"image_yscale", 2.0}}));
        if (i % kObstacleEvery == 0 || i == kWalls - 1)
            room.instances.push_back(placed("ground_wall_solid", i * kPiece, kFloor - kPiece));
    }
    static const char* const kinds[] = {"enemy_new", "enemy2_new", "enemy3", "enemy4", "enemy5"};
    // Spread over the room away from the hero, one kind after another.
    const double first = 2 * kPiece, span = room.width - 4 * kPiece;
    for (int i = 0; i < creatures; ++i) {
        double x = first + span * (i + 0.5) / creatures;
        room.instances.push_back(placed(kinds[i % 5], x, kFloor - kPiece - 40));
    }
    assets.rooms.push_back(std::move(room));
    return assets.rooms.back().index;
}

int creatures_in(rt::World& w) {
    int n = 0;
    for (const char* k : {"enemy_new", "enemy2_new", "enemy3", "enemy4", "enemy5"})
        n += w.count(rt::KindRegistry::global().get(k));
    return n;
}

// The stress room, with everything landed and walking.
std::unique_ptr<rt::World> walking_room(int creatures) {
    const int room = stress_room(creatures);
    auto world = std::make_unique<rt::World>(game_assets(), game::definition().make_hooks(), 1);
    world->log().set_quiet(true);
    world->start(room);
    for (int i = 0; i < 30; ++i) world->run_frame();
    return world;
}

void BM_CreatureFrames(benchmark::State& state) {
    auto world = walking_room(static_cast<int>(state.range(0)));
    for (auto _ : state) world->run_frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["creatures_left"] = creatures_in(*world);
}

// The thread's own processor time: on a shared machine the wall clock also
// counts the moments another process had the core.
double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds per frame over a block of frames.
double block(rt::World& world, int frames) {
    const double t0 = thread_seconds();
    for (int i = 0; i < frames; ++i) world.run_frame();
    return (thread_seconds() - t0) / frames;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Alternating blocks share whatever else the machine is doing; the median
// block of each keeps one slow moment from deciding the ratio. Blocks of as
// many frames each start as cold after the other room ran. Timed in the
// thread's processor time.
void BM_CreatureScaling(benchmark::State& state) {
    auto small = walking_room(1000), large = walking_room(4000);
    std::vector<double> small_frames, large_frames;
    for (auto _ : state) {
        small_frames.push_back(block(*small, 30));
        large_frames.push_back(block(*large, 30));
    }
    state.counters["ms_1000"] = median(small_frames) * 1e3;
    state.counters["ms_4000"] = median(large_frames) * 1e3;
    state.counters["ratio"] = median(large_frames) / median(small_frames);
}

}  // namespace

BENCHMARK(BM_CreatureFrames)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreatureScaling)->Iterations(25)->Unit(benchmark::kMillisecond);
