// Headless frames per second of every room of the game, as the game runs it
// (the room's own instances, no input), on one core.
#include <benchmark/benchmark.h>

#include "bench_game.h"

namespace {

using bench::game_assets;

void BM_RoomFrames(benchmark::State& state) {
    const int room = static_cast<int>(state.range(0));
    rt::Assets& assets = game_assets();
    rt::World world(assets, game::definition().make_hooks(), 1);
    world.log().set_quiet(true);
    world.start(0);
    world.goto_room(room);
    world.apply_requests();
    for (auto _ : state) {
        world.run_frame();
        // Stay in the room: a room change would measure another room.
        if (world.ended() || world.room_index() != room) world.restart_game_at(room);
    }
    state.SetLabel(world.room_name());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_RoomFrames)->DenseRange(0, 27)->Unit(benchmark::kMicrosecond);
