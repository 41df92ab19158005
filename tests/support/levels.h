// Helpers for the tests that play the game's own rooms by their committed
// solution scripts.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace levels {

// The committed solution script of a room.
inline std::string solution(const std::string& room) {
    std::ifstream in(std::string(SS_SOURCE_DIR) + "/assets/rooms/solutions/" + room + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first frame of the run spent in another room than `room`; 0 if none.
inline long long frame_after_leaving(const scenario::Result& r, const std::string& room) {
    for (const auto& f : r.frames)
        if (f["room"] != room) return f["frame"].get<long long>();
    return 0;
}

// Plays `script` in `room` for at most `frames`; when `base` is given, the
// recording that `base_script` leaves in `base` is put in the working
// directory first, as the past self of an "a" room needs it.
inline scenario::Result play(const std::string& room, const std::string& script, long long frames,
                             const std::string& base = "", const std::string& base_script = "") {
    scenario::Run run;
    if (!base.empty()) {
        auto before = scenario::Run().start(base).input(base_script).frames(frames).go();
        EXPECT_NE(frame_after_leaving(before, base), 0) << "the base run never left " << base;
        run.file(base + ".ini", before.file(base + ".ini"));
    }
    return run.start(room).input(script).frames(frames).go();
}

// Plays the committed solution of `room`; for an "a" room, with the recording
// that the committed solution of its base level `base` leaves.
inline scenario::Result play_solution(const std::string& room, long long frames, const std::string& base = "") {
    const std::string script = solution(room);
    EXPECT_FALSE(script.empty()) << "no solution for " << room;
    return play(room, script, frames, base, base.empty() ? "" : solution(base));
}

// The frames a replay of `script` runs for: its last event and five seconds
// more, enough to leave the room and see where the way out leads.
inline long long replay_length(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    long long last = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        long long frame = 0;
        if (words >> frame && frame > last) last = frame;
    }
    return last + 150;
}

// Input that walks the hero right for `frames` frames from frame 2, then
// presses B: the menu door that far along. No gamepad connection in it.
inline std::string walk_right_then_b(int frames) {
    return "2 pad0 dpright 1\n" + std::to_string(2 + frames) + " pad0 dpright 0\n" + std::to_string(4 + frames) +
           " pad0 b 1\n" + std::to_string(5 + frames) + " pad0 b 0\n";
}

// A way out of a level besides its solution's: the input that takes it and the
// route the world map must then get.
struct WayOut {
    const char* door;
    std::string script;
    double path;
    double reversed;
    const char* next;
};

// Plays each way out of `room` for at most `frames` and checks the route its
// exit frame leaves, before the map's walker reads it.
inline void expect_routes(const std::string& room, const std::vector<WayOut>& ways, long long frames) {
    for (const WayOut& w : ways) {
        auto r = scenario::Run().start(room).input(w.script).frames(frames).go();
        ASSERT_EQ(r.exit_code, 0) << w.door << ": " << r.stderr_text;
        const long long left = frame_after_leaving(r, room);
        ASSERT_GT(left, 0) << w.door << ": " << room << " was never left";
        const auto& route = r.frame(left - 1)["globals"];
        EXPECT_EQ(route["path"], w.path) << w.door;
        EXPECT_EQ(route["pathreversed"], w.reversed) << w.door;
        EXPECT_EQ(route["next"], w.next) << w.door;
    }
}

}  // namespace levels
