// Headless frames per second of a long level of ground walls with the hero
// walking and jumping across it, on one core; and the cost of writing and
// reading a recording of a few thousand frames at a door and at the start of
// an "a" room.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "bench_game.h"
#include "player/player.h"
#include "replay/recording.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWalls = 300;
constexpr double kPiece = 256;
constexpr double kFloor = 1024;

rt::Setting number(const char* name, double v) { return rt::Setting{name, v}; }

using bench::placed;

// A floor of single walls with a low step every fifth wall and a block to
// jump over every seventh, as wide as the walls need.
rt::Assets& level_assets() {
    static std::unique_ptr<rt::Assets> assets = [] {
        auto a = std::make_unique<rt::Assets>();
        rt::load_assets(*a, game::definition(), SS_ASSET_DIR, "", false);
        rt::RoomData& room = a->rooms[game::world1_level1];
        room.instances.clear();
        room.width = kWalls * kPiece;
        room.height = 2048;
        room.instances.push_back(placed("player", 600, kFloor));
        for (int i = 0; i < kWalls; ++i) {
            const double x = i * kPiece;
            room.instances.push_back(placed("ground_wall_solid", x, kFloor, {number("image_yscale", 3)}));
            if (i % 5 == 2) room.instances.push_back(placed("ground_wall_alive", x, kFloor - 48));
            if (i % 7 == 4) room.instances.push_back(placed("ground_wall_solid", x, kFloor - 200));
        }
        return a;
    }();
    return *assets;
}

void BM_HeroRunsAndJumpsAcrossAWallLevel(benchmark::State& state) {
    rt::Assets& assets = level_assets();
    rt::World world(assets, game::definition().make_hooks(), 1);
    world.log().set_quiet(true);
    world.start(game::world1_level1);
    long long frame = 0, airborne = 0;
    bool right = true;
    double travelled = 0, last_x = 600;
    for (auto _ : state) {
        game::player* hero = world.first<game::player>();
        // Turn at either end of the level; jump often.
        if (hero && hero->x > world.room_width() - 1000) right = false;
        if (hero && hero->x < 1000) right = true;
        world.input().set_key(rt::Key::d, right);
        world.input().set_key(rt::Key::a, !right);
        world.input().set_key(rt::Key::space, frame % 23 == 0);
        world.run_frame();
        if (hero) {
            travelled += std::abs(hero->x - last_x);
            last_x = hero->x;
            airborne += hero->grounded > 0.5 ? 0 : 1;
        }
        ++frame;
    }
    // Proof that it really ran and jumped rather than standing against a wall.
    state.counters["px_per_frame"] = travelled / static_cast<double>(frame);
    state.counters["airborne"] = static_cast<double>(airborne) / static_cast<double>(frame);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["walls"] = static_cast<double>(world.count(rt::KindRegistry::global().get("ground_wall_solid")));
}
BENCHMARK(BM_HeroRunsAndJumpsAcrossAWallLevel)->Unit(benchmark::kMicrosecond);

// A scratch working directory for the recording files.
struct ScratchDir {
    fs::path old = fs::current_path();
    fs::path dir = fs::temp_directory_path() / ("ss_bench_hero_" + std::to_string(getpid()));
    ScratchDir() {
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    ~ScratchDir() {
        fs::current_path(old);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

replay::Channels a_run(long frames) {
    replay::Channels c;
    for (long k = 2; k <= frames; ++k)
        for (std::size_t ch = 0; ch < c.maps.size(); ++ch)
            c.maps[ch].set(k, ch == 8 ? 0.001 * static_cast<double>(k % 997) : static_cast<double>((k / 7 + ch) % 2));
    return c;
}

void BM_DoorExitWritesTheRecording(benchmark::State& state) {
    ScratchDir scratch;
    const long frames = state.range(0);
    const replay::Channels run = a_run(frames);
    for (auto _ : state) benchmark::DoNotOptimize(replay::write_recording("bench_room", run, frames + 1));
    state.SetLabel(std::to_string(frames) + " frames");
}
BENCHMARK(BM_DoorExitWritesTheRecording)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PastSelfLoadsTheRecording(benchmark::State& state) {
    ScratchDir scratch;
    const long frames = state.range(0);
    replay::write_recording("bench_room", a_run(frames), frames + 1);
    for (auto _ : state) benchmark::DoNotOptimize(replay::read_recording("bench_room"));
    state.SetLabel(std::to_string(frames) + " frames");
}
BENCHMARK(BM_PastSelfLoadsTheRecording)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
