// The speedrun clock: frames of the current level and of the whole run from
// Initialize_Variables to the end screen. It is counted in simulation frames,
// so a time is exact and the same on every machine, by the game controller's
// frame handler, which the pause overlay suspends: pausing is not counted.
// Best times live in "times.ini": unassisted ones under [best]; runs shown
// below full speed are kept apart under [assisted] and never count as best.
#pragma once
#include <string>

#include "runtime/ini.h"
#include "runtime/world.h"

namespace game {

inline constexpr const char* kTimesFile = "times.ini";
inline constexpr const char* kBestSection = "best";
inline constexpr const char* kAssistedSection = "assisted";
inline constexpr const char* kRunKey = "run";

class RunClock {
public:
    void room_started(rt::World& w);
    void tick(rt::World& w);
    // The hero left the current level by a door: the level's time is final.
    void level_left_by_door(rt::World& w);

    bool timing_level() const { return level_room_ >= 0; }
    bool timing_run() const { return run_on_; }
    long long level_frames() const { return level_frames_; }
    long long run_frames() const { return run_frames_; }
    // The run that reached the end screen last, or -1.
    long long finished_run() const { return finished_run_; }
    // The best run kept when that run ended (itself, when it was the best).
    long long best_run() const { return best_run_; }

private:
    int last_room_ = -1;
    int level_room_ = -1;
    long long level_frames_ = 0, run_frames_ = 0, finished_run_ = -1, best_run_ = -1;
    bool run_on_ = false, level_assisted_ = false, run_assisted_ = false;
};

// Whether the room is a level that has a time of its own.
bool is_timed_level(const std::string& room);
// A best time in frames from times.ini, or -1 when there is none (or it cannot be read).
long long best_time(const std::string& key);
// The same from times.ini already read (for many keys at once).
long long best_time(const rt::IniFile& times, const std::string& key);
rt::IniFile read_times();
// Keeps `frames` under `key` when it beats the time kept there; assisted
// times go to their own section. False when the file could not be saved.
bool keep_time(const std::string& key, long long frames, bool assisted);
// "1:02.33": minutes, seconds and hundredths of `frames` at `fps`.
std::string format_time(long long frames, double fps);

// The timer on the HUD, and the run's time on the end screen.
void draw_timers(rt::World& w, const RunClock& clock);

}  // namespace game
