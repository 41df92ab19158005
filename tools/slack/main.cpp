// solution-slack: how precisely a level's committed solution must be played.
//   solution-slack [--every-input] [--without-stars] [--with-the-rest] [--reach N] [--jobs N] [--solutions DIR]
//   [--rooms DIR] ROOM... solution-slack --levels     (every level with a solution, world 1 then world 2)
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/app.h"
#include "runtime/errors.h"
#include "slack/slack.h"

namespace {

namespace fs = std::filesystem;

// The levels that have a solution, in the order the player meets the worlds.
std::vector<std::string> every_level(const std::string& solutions) {
    std::vector<std::string> rooms;
    for (const auto& e : fs::directory_iterator(solutions)) {
        const std::string name = e.path().stem().string();
        if (e.path().extension() == ".txt" && name.rfind("world", 0) == 0) rooms.push_back(name);
    }
    // Directory order is unspecified, so this text sort is what puts the "world1" names ahead of
    // the "world2" ones.
    std::sort(rooms.begin(), rooms.end());
    return rooms;
}

void print_summary(const std::vector<slack::Report>& reports) {
    std::printf("\n%-16s %7s %7s %9s %6s %6s %12s\n", "level", "frames", "inputs", "tightest", "<=2", "<=5",
                "timing bits");
    for (const slack::Report& r : reports) {
        long long tightest = 0;
        // Zero means that no window has been looked at yet, so the first one is taken as it is. A
        // room without inputs prints 0.
        for (const slack::Window& w : r.windows) tightest = tightest ? std::min(tightest, w.size()) : w.size();
        std::printf("%-16s %7lld %7zu %9lld %6d %6d %12.1f\n", r.room.c_str(), r.frames, r.windows.size(), tightest,
                    r.at_most(2), r.at_most(5), r.timing_bits());
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{
        "How many frames each input of a level's committed solution can be moved, alone, with the run "
        "still leaving the room the way the solution does",
        "solution-slack"};
    slack::Options o;
    std::vector<std::string> rooms;
    bool levels = false, every_input = false, without_stars = false;
    cli.add_option("rooms", rooms, "Rooms to measure");
    cli.add_flag("--levels", levels, "Measure every level that has a solution script");
    cli.add_flag("--every-input", every_input, "List every input's window, not only the three tightest");
    cli.add_flag("--without-stars", without_stars,
                 "Judge the way out alone: a run may miss the stars the solution takes");
    cli.add_flag("--with-the-rest", o.with_the_rest,
                 "Move every later input with the one measured: only the level's clock and the length of a press "
                 "stop it");
    cli.add_option("--reach", o.reach, "Frames to try either way (default 30)")->check(CLI::Range(1, 900));
    cli.add_option("--jobs", o.jobs, "Processes replaying at once (default 4)")->check(CLI::Range(1, 64));
    cli.add_option("--solutions", o.solutions,
                   "Folder of the solution scripts and check files (default: the assets' rooms/solutions)");
    cli.add_option("--rooms", o.rooms, "Load room files from DIR first, then from the game's own rooms");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help through the same exception as a bad argument; exit() prints the
        // matching text and returns the code, so both end here before any room is loaded.
        return cli.exit(e);
    }
    try {
        // The flag is negative and the option positive, so it goes through a local variable
        // instead of being bound to the option directly.
        o.stars = !without_stars;
        if (o.solutions.empty()) o.solutions = rt::find_asset_dir() + "/rooms/solutions";
        // With --levels, rooms named on the command line are replaced, not added to. If the folder
        // holds no matching script the list ends up empty and the next check reports it.
        if (levels) rooms = every_level(o.solutions);
        if (rooms.empty()) throw rt::ContentError("no room to measure: name rooms or give --levels");
        const std::vector<slack::Report> reports = slack::measure(rooms, o);
        // Printing starts only after all rooms are measured, so a failure in one of them means
        // that no report is printed for the others either.
        for (const slack::Report& r : reports) std::printf("%s", slack::describe(r, every_input).c_str());
        if (reports.size() > 1) print_summary(reports);
        return 0;
    } catch (const rt::ContentError& e) {
        std::fprintf(stderr, "solution-slack: %s\n", e.what());
        // Content errors, such as a missing script or a run that parts from its check file, exit
        // with 2, other exceptions with 1. An exception caught in a worker process also ends up
        // here, because the parent rethrows its message as a ContentError.
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "solution-slack: %s\n", e.what());
        return 1;
    }
}
