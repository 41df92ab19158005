// How long the game takes from being started to its first frame on the
// screen (the controller screen), in the window under whatever video and
// audio drivers the environment names (SDL_VIDEODRIVER=offscreen for a
// machine without a display). Each iteration starts the real binary; the time
// runs from the start of the process to the moment it reports the first frame
// shown (--startup-time; --unpaced, so that the wait for the next frame time
// is not counted). Reports the median, the fastest and the slowest start.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Seconds from the start of the process to its start-up line; negative when it never came.
double one_start() {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    std::string binary = SS_BINARY;
    std::vector<std::string> args = {binary, "--frames", "2", "--unpaced", "--startup-time"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double seconds = -1;
    if (spawned == 0) {
        FILE* in = fdopen(out[0], "r");
        char line[256];
        while (in && std::fgets(line, sizeof line, in))
            if (std::string(line).rfind("start-up:", 0) == 0 && seconds < 0)
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (in) std::fclose(in);
        int status = 0;
        waitpid(pid, &status, 0);
    } else {
        close(out[0]);
    }
    return seconds;
}

void BM_StartUp(benchmark::State& state) {
    std::vector<double> starts;
    for (auto _ : state) {
        const double s = one_start();
        if (s < 0) {
            state.SkipWithError("the game did not report its first frame");
            return;
        }
        starts.push_back(s);
    }
    std::sort(starts.begin(), starts.end());
    state.counters["median_s"] = starts[starts.size() / 2];
    state.counters["min_s"] = starts.front();
    state.counters["max_s"] = starts.back();
}

}  // namespace

BENCHMARK(BM_StartUp)->Iterations(9)->Unit(benchmark::kMillisecond);
