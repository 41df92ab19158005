// Headless frames per second of a stress room: N creatures of all five kinds
// walking to and fro over 300 ground walls, with the hero standing at one
// end. The room is built in code and simulated in-process, as the game runs
// it, on one core. Each run reports "fps" and the creatures left at the end.
#include <benchmark/benchmark.h>

#include <string>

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

void BM_CreatureFrames(benchmark::State& state) {
    const int creatures = static_cast<int>(state.range(0));
    const int room = stress_room(creatures);
    rt::World world(game_assets(), game::definition().make_hooks(), 1);
    world.log().set_quiet(true);
    world.start(room);
    // Let everything land and start walking before measuring.
    for (int i = 0; i < 30; ++i) {
        world.input().latch();
        world.step();
        world.clear_frame_records();
    }
    for (auto _ : state) {
        world.input().latch();
        world.step();
        world.clear_frame_records();
        if (world.has_pending_request()) world.apply_requests();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["creatures_left"] = creatures_in(world);
}

}  // namespace

BENCHMARK(BM_CreatureFrames)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
