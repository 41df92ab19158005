// How much room for error a level's committed solution leaves: every press
// and release in its input script is moved, alone, one frame at a time
// earlier and later, and each moved script is replayed with the game's own
// code until the run no longer leaves the room the way the committed solution
// does. The frames an input can be moved are its window; tight windows are
// what a player must hit.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "runtime/app.h"

namespace slack {

// A press or release in an input script: a button, key or axis set to a value.
struct Change {
    std::size_t line = 0;  // 0-based line of the script text
    long long frame = 0;
    std::string control;  // the device and its control, "pad0 a" or "key left shift"
    std::string value;
};

// An input script kept line by line, so that moved copies of it read as the
// original did, comments and all.
class Script {
public:
    // Throws rt::ContentError "NAME:LINE: problem" for a script the game would refuse.
    static Script parse(const std::string& text, const std::string& name);
    const std::vector<Change>& changes() const { return changes_; }
    // The script with change `index` moved by `by` frames. Another change of
    // the same control that it would reach or pass (its own release, say) is
    // carried along, keeping their distance, so that the moved input is still
    // the same press or release. Empty when a change would move before frame 1.
    std::string moved(std::size_t index, long long by) const;
    // The same with every later change moved by as much: what is left to stop
    // the input moving is the level's own clock (cannons, creatures, the past
    // self) and the length of a press whose release stays behind.
    std::string moved_with_the_rest(std::size_t index, long long by) const;

private:
    std::string moved(std::size_t index, long long by, bool rest) const;
    std::vector<std::string> lines_;
    std::vector<Change> changes_;
};

// Where a run went when it first left its room.
struct Departure {
    long long frame = 0;             // the first frame spent in another room; 0 when never left
    std::string next;                // that room
    double exit_x = 0;               // the hero's x on the last frame in the room
    std::string route;               // the map route set on that frame: "next path pathreversed"
    bool recorded = false;           // the run's recording was written
    std::vector<std::string> stars;  // the counted stars taken, as Stars.ini holds them
};

// The level tests' reach around a way out: a hero this near the committed
// solution's exit left by the same door.
inline constexpr double kDoorReach = 150;

// Empty when `run` left the way `intended` did (the same next room and map
// route, by a door within kDoorReach, its recording written alike, and unless
// `stars` is false every star of the intended run taken); else what differs.
std::string way_out_differs(const Departure& intended, const Departure& run, bool stars = true);

struct Options {
    std::string solutions;       // folder of ROOM.txt and ROOM.check
    std::string rooms;           // a level pack loaded before the game's rooms, "" for none
    long long reach = 30;        // frames tried either way
    int jobs = 4;                // processes replaying at once
    bool stars = true;           // a run must take the stars the solution takes
    bool with_the_rest = false;  // every later input moves with the one measured
};

// The window of one change.
struct Window {
    Change change;
    long long earlier = 0, later = 0;      // frames it can be moved and still work
    std::string earlier_stop, later_stop;  // why the search stopped: "fails", "reach" or "start"
    std::string earlier_why, later_why;    // for "fails": how the first run that failed left
    long long size() const { return earlier + later + 1; }
};

struct Report {
    std::string room;
    std::string base;             // the level whose recording the past self replays, "" for none
    long long frames = 0;         // frames in the room, as the level tests report them
    bool checked = false;         // the committed run agreed with its check file
    bool with_the_rest = false;   // each input was moved with every later one
    std::vector<Window> windows;  // one per change made before the room was left
    long long replays = 0;
    // Inputs whose window is at most `width` frames wide.
    int at_most(long long width) const;
    // Timing bits: for each input, log2 of how many times narrower its window
    // is than kTimingSpread (0 when wider); their sum.
    double timing_bits() const;
};

// A player's timing spread, in frames: windows this wide or wider cost a
// player who aims for the right moment nothing.
inline constexpr double kTimingSpread = 8;

// Loads the game once and measures each room; throws rt::ContentError for a
// missing or refused solution, a committed run that never leaves its room, or
// one that disagrees with its check file.
std::vector<Report> measure(const std::vector<std::string>& rooms, const Options& options);

// The level whose recording an "a" level's past self replays: its name
// without the "a", when that level has a solution too.
std::string base_level(const std::string& room, const std::string& solutions);

// The table the command prints.
std::string describe(const Report& r, bool every_input);

}  // namespace slack
