// The replay theatre in a real window (SDL's offscreen driver): its playback
// controls change how fast the session's frames are shown, never the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/scenario.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A control pressed on `frame` and let go on the next: "key space", "pad0 a".
std::string tap(long long frame, const std::string& control) {
    return std::to_string(frame) + " " + control + " 1\n" + std::to_string(frame + 1) + " " + control + " 0\n";
}

struct Shown {
    int exit_code = -1;
    double fps = 0;
    long long run_on = -1;  // frames shown unpaced on the way to a room change
    std::string trace, out;
};

// Replays `recording` in the window with `controls` as the theatre's own input;
// a small window keeps the frames cheap, so that pacing and not drawing sets the rate.
Shown replay_in_window(const scenario::Run& run, const std::string& recording, const std::string& controls,
                       const std::string& name) {
    const std::string& dir = run.dir();
    std::ofstream(dir + "/" + name + ".controls") << controls;
    const std::string cmd = run.shell_prefix() + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            scenario::binary() + "' --software-renderer --window 128x72 --replay '" + recording +
                            "' --replay-controls " + name + ".controls --trace " + name + ".jsonl > " + name +
                            ".out 2>&1";
    Shown s;
    const int status = std::system(cmd.c_str());
    s.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    s.trace = slurp(dir + "/" + name + ".jsonl");
    s.out = slurp(dir + "/" + name + ".out");
    std::smatch m;
    if (std::regex_search(s.out, m, std::regex(R"(([0-9.]+) frames per second; ([0-9]+) run on)"))) {
        s.fps = std::stod(m[1]);
        s.run_on = std::stoll(m[2]);
    }
    return s;
}

class SdlReplayTheatre : public ::testing::Test {
protected:
    // A short session on the controller screen and the splash: cheap frames, one room change.
    void record_menus() { record(run_.input("1 pad0 connect\n12 pad0 a 1\n13 pad0 a 0\n").frames(45)); }
    // A session in a level, where the theatre's own keys (Space, Right) would move the hero.
    void record_level() { record(run_.start("world1_level1").input("1 pad0 connect\n30 pad0 dpleft 1\n").frames(40)); }
    void record(scenario::Run& run) {
        live_ = run.arg("--record").arg(run_.dir() + "/session.txt").go();
        ASSERT_EQ(live_.exit_code, 0) << live_.stderr_text;
        live_trace_ = slurp(run_.dir() + "/trace.jsonl");
    }
    Shown replay(const std::string& controls, const std::string& name) {
        return replay_in_window(run_, run_.dir() + "/session.txt", controls, name);
    }
    scenario::Run run_;
    scenario::Result live_;
    std::string live_trace_;
};

TEST_F(SdlReplayTheatre, SpeedChangesTheFrameRateShownAndNotTheTrace) {
    record_menus();
    const Shown slow = replay(tap(1, "key 1"), "slow");  // 0.5x: 15 frames a second
    const Shown fast = replay(tap(1, "key 5"), "fast");  // 16x: as fast as the machine can
    ASSERT_EQ(slow.exit_code, 0) << slow.out;
    ASSERT_EQ(fast.exit_code, 0) << fast.out;
    EXPECT_NEAR(slow.fps, 15, 1.5) << slow.out;
    EXPECT_EQ(slow.run_on, 0) << slow.out;
    EXPECT_GT(fast.fps, 2 * slow.fps) << fast.out;
    EXPECT_EQ(slow.trace, live_trace_);
    EXPECT_EQ(fast.trace, live_trace_);
}

TEST_F(SdlReplayTheatre, PauseStepAndRunningOnKeepTheTrace) {
    record_level();
    // Pause at once, two single steps, play on.
    const Shown stepped =
        replay(tap(1, "key space") + tap(8, "key right") + tap(14, "key right") + tap(20, "key space"), "stepped");
    ASSERT_EQ(stepped.exit_code, 0) << stepped.out;
    EXPECT_EQ(stepped.trace, live_trace_);
}

TEST_F(SdlReplayTheatre, RunningOnToTheNextRoomShowsItsFramesAtOnce) {
    record(run_.input("1 pad0 connect\n90 pad0 a 1\n91 pad0 a 0\n").frames(95));
    const Shown skipped = replay(tap(1, "key n"), "skipped");
    ASSERT_EQ(skipped.exit_code, 0) << skipped.out;
    EXPECT_EQ(skipped.trace, live_trace_);
    // Every frame up to the room change (A on frame 90 starts the splash) ran unpaced, and no more.
    EXPECT_EQ(skipped.run_on, 90) << skipped.out;
}

TEST_F(SdlReplayTheatre, WhilePausedNoFrameRuns) {
    record_menus();
    // Paused at once, one step, then two seconds paused before leaving: only
    // the frame that shows the pause and the one step asked for have run.
    // The same from the keyboard and from a pad (A, d-pad right, Back).
    struct Case {
        const char* device;
        std::string controls;
    };
    const Case cases[] = {
        {"keyboard", tap(1, "key space") + tap(8, "key right") + tap(70, "key escape")},
        {"pad", "1 pad0 connect\n" + tap(1, "pad0 a") + tap(8, "pad0 dpright") + tap(70, "pad0 back")},
    };
    for (const Case& c : cases) {
        const Shown held = replay(c.controls, std::string("held_") + c.device);
        EXPECT_EQ(held.exit_code, 0) << c.device << ": " << held.out;
        EXPECT_EQ(std::count(held.trace.begin(), held.trace.end(), '\n'), 2) << c.device << ": " << held.out;
    }
}

}  // namespace
