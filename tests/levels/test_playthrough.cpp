// The whole game in one run, as a player would go through it: the controller
// screen with a gamepad and A, the splash, the main screen's "Tutorial." door,
// world 1 along the route that meets the past self twice and ends in
// world1_level9, back on the main screen, world 2 through More_Levels. Each
// room is played by its committed solution, chained one after another.
// The game runs once, in this process, frame by frame as the main loop runs
// it: each solution joins the input on the frame its room begins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "progress/progress_world.h"
#include "runtime/script.h"
#include "support/levels.h"

namespace {

using levels::solution;
using levels::walk_right_then_b;

struct Segment {
    std::string room;    // the room this part is played in
    std::string script;  // its input, frames counted from the room's first frame
};

const char* const kPressA = "2 pad0 a 1\n3 pad0 a 0\n";

// Frames of walking from where the hero enters More_Levels to its door to world 2's level N.
constexpr int kWalkToDoor[] = {0, 16, 40, 63, 87, 110};

// Every control the solutions use, let go where a room begins: each solution
// starts from hands off the controls.
std::string release_all(long long frame) {
    static const char* const kControls[] = {
        "pad0 a 0",         "pad0 b 0",        "pad0 x 0",       "pad0 y 0",      "pad0 start 0",  "pad0 back 0",
        "pad0 lb 0",        "pad0 rb 0",       "pad0 dpup 0",    "pad0 dpdown 0", "pad0 dpleft 0", "pad0 dpright 0",
        "pad0 leftx 0",     "pad0 lefty 0",    "pad0 rightx 0",  "pad0 righty 0", "pad0 lt 0",     "pad0 rt 0",
        "key a 0",          "key d 0",         "key w 0",        "key s 0",       "key space 0",   "key return 0",
        "key left shift 0", "key left ctrl 0", "key backspace 0"};
    std::string out;
    for (const char* c : kControls) out += std::to_string(frame) + " " + c + "\n";
    return out;
}

// The segment's events moved to start at `first` (the room's first frame), its
// own gamepad connection dropped: the pad stays connected from the start.
std::string shifted(const std::string& script, long long first) {
    std::istringstream in(script);
    std::string line, out = release_all(first);
    while (std::getline(in, line)) {
        auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        long long frame;
        std::string rest;
        if (!(words >> frame)) continue;
        std::getline(words, rest);
        if (rest.find("connect") != std::string::npos) continue;
        out += std::to_string(first + frame - 1) + rest + "\n";
    }
    return out;
}

// The game with the input so far: each part of it a script of its own in
// whole-game frames, applied in the order they were added, as one script
// holding them one after another would be.
class Playing {
public:
    Playing() : game_(game::Controller_Message) {}
    void add_input(const std::string& text) {
        parts_.push_back(rt::InputScript::parse(text, "part " + std::to_string(parts_.size())));
        script_ += text;
    }
    // All the input so far as one script.
    const std::string& script() const { return script_; }
    // One frame as the main loop runs it; the room it ran in.
    const std::string& frame() {
        rt::World& w = game_.world();
        ++frame_;
        for (auto& part : parts_) part.apply(frame_, w);
        room_ = w.room_name();  // rooms change only once the frame is over
        w.run_frame();
        return room_;
    }
    void run_through(long long last) {
        while (frame_ < last && !ended()) frame();
    }
    // Plays on until the next frame would run in `room`, up to frame `limit`;
    // that frame's number, or -1 when it never comes.
    long long until_room(const std::string& room, long long limit) {
        while (frame_ < limit && !ended()) {
            if (game_.world().room_name() == room) return frame_ + 1;
            frame();
        }
        return -1;
    }
    bool ended() { return game_.world().ended(); }
    long long frames_run() const { return frame_; }
    const std::string& last_room() const { return room_; }
    std::string file(const std::string& name) const { return game_.read(name); }
    bool has_file(const std::string& name) const { return game_.exists(name); }

private:
    progress_test::ProgressWorld game_;
    std::vector<rt::InputScript> parts_;
    std::string script_;
    long long frame_ = 0;
    std::string room_;
};

TEST(Playthrough, FromTheControllerScreenThroughBothWorlds) {
    const std::vector<Segment> segments = {
        {"Controller_Message", kPressA},
        {"Initialize_Variables", ""},
        {"Main_Screen", solution("Main_Screen")},
        {"world1_map", kPressA},
        {"world1_level1", solution("world1_level1")},
        {"world1_map", kPressA},
        {"world1_level2", solution("world1_level2")},
        {"world1_map", kPressA},
        {"world1_level5", solution("world1_level5")},
        {"world1_map", kPressA},
        {"world1_level6", solution("world1_level6")},
        {"world1_map", kPressA},
        {"world1_level5a", solution("world1_level5a")},
        {"world1_map", kPressA},
        {"world1_level7", solution("world1_level7")},
        {"world1_map", kPressA},
        {"world1_level8", solution("world1_level8")},
        {"world1_map", kPressA},
        {"world1_level7a", solution("world1_level7a")},
        {"world1_map", kPressA},
        {"world1_level9", solution("world1_level9")},
        {"Main_Screen", walk_right_then_b(45)},
        {"More_Levels", solution("More_Levels")},
        {"world2_level1", solution("world2_level1")},
        {"More_Levels", walk_right_then_b(kWalkToDoor[2])},
        {"world2_level2", solution("world2_level2")},
        {"More_Levels", walk_right_then_b(kWalkToDoor[3])},
        {"world2_level3", solution("world2_level3")},
        {"world2_level3a", solution("world2_level3a")},
        {"More_Levels", walk_right_then_b(kWalkToDoor[4])},
        {"world2_level4", solution("world2_level4")},
        {"More_Levels", walk_right_then_b(kWalkToDoor[5])},
        {"world2_level5", solution("world2_level5")},
        {"world2_level5a", solution("world2_level5a")},
        {"end_screen", solution("end_screen")},
    };
    setenv("SECONDSELF_COMMUNITY_URL", "", 1);  // the end screen must not start a real browser
    Playing game;
    game.add_input("1 pad0 connect\n");
    long long first = 1;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        if (i > 0) {
            // The part begins on the first frame after the previous part's first that runs in its room.
            game.run_through(first);
            const long long next = game.until_room(s.room, first + 3000);
            ASSERT_GT(next, 0) << "never reached " << s.room << " (part " << i << ") after frame " << first
                               << "; last room " << game.last_room();
            first = next;
        }
        game.add_input(shifted(s.script, first));
    }
    // The whole script, for playing the route in the window (see the README on
    // measuring the sound mix).
    if (const char* out = std::getenv("SS_PLAYTHROUGH_SCRIPT")) std::ofstream(out) << game.script();
    // The end screen closes the game; the route taken left its marks in the
    // save files and the recordings.
    game.run_through(first + 3000);
    unsetenv("SECONDSELF_COMMUNITY_URL");
    EXPECT_EQ(game.last_room(), "end_screen");
    EXPECT_LT(game.frames_run(), first + 3000) << "the game did not end";
    std::string unlocked = game.file("LevelsUnlocked.ini");
    for (const char* level : {"world1_level1", "world1_level2", "world1_level5", "world1_level6", "world1_level5a",
                              "world1_level7", "world1_level8", "world1_level7a", "world1_level9"})
        EXPECT_NE(unlocked.find(std::string(level) + "=1"), std::string::npos) << level << "\n" << unlocked;
    for (const char* star : {"world1_level7a", "world1_level9", "world2_level1", "world2_level2", "world2_level3a",
                             "world2_level4", "world2_level5a"})
        EXPECT_NE(game.file("Stars.ini").find(std::string(star) + "=1"), std::string::npos) << star << "\n"
                                                                                            << game.file("Stars.ini");
    for (const char* rec : {"Main_Screen.ini", "world1_level5.ini", "world1_level7.ini", "world1_level9.ini",
                            "More_Levels.ini", "world2_level3.ini", "world2_level5.ini"})
        EXPECT_TRUE(game.has_file(rec)) << rec;
}

}  // namespace
