// The command line: options that mean nothing, paths the game cannot use and
// outputs it cannot write are refused with a message naming the option or
// the file and the reason, and never end in exit status 0.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    // Stays -1 when the shell did not end by exiting, so it can't be mistaken for an exit status,
    // which runs from 0 to 255.
    int exit_code = -1;
    std::string err;
};

// Wraps one word for the shell in single quotes. A quote inside closes the string, adds an escaped
// quote and opens it again, so it's becomes 'it'\''s'. An empty string becomes '', which still
// reaches the game as an argument; the case of --frames with an empty value depends on that.
std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the game in `dir`. The timeout turns a start that blocks (on a FIFO,
// say) into a failure instead of a hung test.
Outcome run_game(const std::string& dir, const std::vector<std::string>& args, const std::string& env = "") {
    // The cd comes first, so relative paths in the arguments and the two output files land in
    // `dir`. `env` goes in unquoted because it may hold several NAME=value pairs, which the game
    // inherits through timeout. After 60 seconds timeout sends TERM, then KILL 5 seconds later if
    // the game is still there.
    std::string cmd = "cd " + quote(dir) + " && SECONDSELF_SAVE_DIR=" + quote(dir) + " " + env + " timeout -k 5 60 " +
                      quote(scenario::binary());
    for (const auto& a : args) cmd += " " + quote(a);
    cmd += " > stdout.txt 2> stderr.txt";
    const int status = std::system(cmd.c_str());
    Outcome o;
    // std::system returns a wait status, not an exit code, so it has to be unpacked before it is
    // compared with 0 or 124.
    o.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dir + "/stderr.txt");
    std::stringstream text;
    // For an empty file this sets the fail bit on `text`, but str() still gives "", so a silent
    // run yields an empty `err`.
    text << in.rdbuf();
    o.err = text.str();
    return o;
}

// The window under the offscreen driver. The GL and audio drivers SDL loads
// keep small allocations past SDL_Quit, so the sanitizer build's leak check
// is off for these runs (as the test command does for its window tests).
const std::string kWindow =
    "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:abort_on_error=1";

struct Case {
    std::vector<std::string> args;
    std::string message;  // "" for a run that must succeed
};

// Runs the cases one after another in the same folder, so a file left by one run is there for the
// next. The checks are EXPECTs: a failed case is reported and the rest still run.
void expect_outcomes(const std::string& dir, const std::vector<Case>& cases, const std::string& env = "") {
    for (const Case& c : cases) {
        std::string shown;
        // The brackets make empty and padded arguments visible in a failure message: "" shows as
        // [] and " 5" as [ 5].
        for (const auto& a : c.args) shown += " [" + a + "]";
        const Outcome o = run_game(dir, c.args, env);
        if (c.message.empty()) {
            EXPECT_EQ(o.exit_code, 0) << shown << ": " << o.err;
            // A run that must succeed skips the checks below, which demand a nonzero status.
            continue;
        }
        EXPECT_NE(o.exit_code, 0) << shown;
        // 124 is timeout's own status for a run it had to stop. It is nonzero, so the check above
        // would let a blocked game pass as a refusal.
        EXPECT_NE(o.exit_code, 124) << shown << ": the game blocked";
        // Looks for the message anywhere in stderr, so a case may give just the start of a reason,
        // as "No such file" does.
        EXPECT_NE(o.err.find(c.message), std::string::npos) << shown << ": " << o.err;
    }
}

TEST(CommandLine, NumbersThatMeanNothingAreRefused) {
    scenario::Run scratch;
    // 9223372036854775807 is 2^63 - 1, so the case ending in 808 is the first value past the
    // range.
    const std::string frames_range = "--frames: expected a whole number from 1 to 9223372036854775807, got ";
    // The upper end is 2^64 - 1. The case 36893488147419103233 is 2^65 + 1, which would wrap to a
    // plausible seed of 1 in 64 bits, so it shows that overflow is noticed rather than cut off.
    const std::string seed_range = "--seed: expected a whole number from 0 to 18446744073709551615, got ";
    // The width 4294967999 is 2^32 + 703: cut to 32 bits it would be 703, well inside the range.
    // 63 is one below the smallest side, and 16384x64 touches both ends at once.
    const std::string window = "--window: expected WIDTHxHEIGHT, each from 64 to 16384, got ";
    expect_outcomes(
        scratch.dir(),
        {
            {{"--headless", "--frames", "-1"}, frames_range + "'-1'"},
            {{"--headless", "--frames", ""}, frames_range + "''"},
            {{"--headless", "--frames", "0"}, frames_range + "'0'"},
            {{"--headless", "--frames", "9223372036854775808"}, frames_range + "'9223372036854775808'"},
            {{"--headless", "--frames", "99999999999999999999999"}, frames_range + "'99999999999999999999999'"},
            {{"--headless", "--frames", "5x"}, frames_range + "'5x'"},
            {{"--headless", "--frames", "+5"}, frames_range + "'+5'"},
            {{"--headless", "--frames", " 5"}, frames_range + "' 5'"},
            {{"--headless", "--frames", "1", "--seed", "-1"}, seed_range + "'-1'"},
            {{"--headless", "--frames", "1", "--seed", "36893488147419103233"}, seed_range + "'36893488147419103233'"},
            {{"--headless", "--frames", "1", "--seed", "18446744073709551616"}, seed_range + "'18446744073709551616'"},
            {{"--soak", "-1"}, "--soak: expected a whole number from 1 to 9223372036854775807, got '-1'"},
            {{"--soak", "0"}, "--soak: expected a whole number from 1 to 9223372036854775807, got '0'"},
            {{"--headless", "--frames", "1", "--window", "800x600junk"}, window + "'800x600junk'"},
            {{"--headless", "--frames", "1", "--window", "4294967999x600"}, window + "'4294967999x600'"},
            {{"--headless", "--frames", "1", "--window", "800x-600"}, window + "'800x-600'"},
            {{"--headless", "--frames", "1", "--window", "800"}, window + "'800'"},
            {{"--headless", "--frames", "1", "--window", "63x600"}, window + "'63x600'"},
            // The ends of each range still run.
            {{"--headless", "--frames", "1", "--seed", "18446744073709551615"}, ""},
            {{"--headless", "--frames", "1", "--seed", "0"}, ""},
            {{"--headless", "--frames", "1", "--window", "16384x64"}, ""},
            // Without a gamepad the controller screen ends the game after 151 frames.
            {{"--headless", "--frames", "9223372036854775807"}, ""},
        });
}

TEST(CommandLine, PathsTheGameCannotUseAreRefusedByName) {
    scenario::Run scratch;
    const std::string dir = scratch.dir();
    fs::create_directories(dir + "/empty_pack");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // game starts. The file serves twice: as a --rooms path that is no folder, and as a valid
    // input script in the last case.
    std::ofstream(dir + "/a_file.txt") << "1 pad0 a 1\n";
    // Opening a FIFO for reading blocks until a writer comes, and none does here, so the game has
    // to check the file's type before opening it.
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0644), 0);
    // Creates a folder that bears a room file's name.
    fs::create_directories(dir + "/folder_pack/world1_level1.tmj");
    fs::create_directories(dir + "/dangling_pack");
    // The target comes first and need not exist. The expected message repeats this target text, so
    // the two must stay the same.
    fs::create_symlink(dir + "/no_such_room.tmj", dir + "/dangling_pack/world1_level1.tmj");
    fs::create_directories(dir + "/fifo_pack");
    ASSERT_EQ(::mkfifo((dir + "/fifo_pack/world1_level1.tmj").c_str(), 0644), 0);
    fs::create_directories(dir + "/device_pack");
    // Reading /dev/zero never reaches an end. The link also means that the type check must look at
    // what the link points to.
    fs::create_symlink("/dev/zero", dir + "/device_pack/world1_level1.tmj");
    const std::vector<std::string> run = {"--headless", "--frames", "2"};
    // Appends to a copy, so `run` stays the same for each case.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = run;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    expect_outcomes(
        dir,
        {
            {with({"--rooms", "/no/such/folder"}), "/no/such/folder: no such folder of rooms"},
            {with({"--rooms", "a_file.txt"}), "a_file.txt: is not a folder"},
            {with({"--input", "."}), ".: cannot read the input script: is a folder"},
            {with({"--input", "fifo"}), "fifo: cannot read the input script: is not a regular file"},
            {with({"--input", "no_such_script.txt"}), "no_such_script.txt: cannot read the input script: No such file"},
            {with({"--rooms", "folder_pack"}), "folder_pack/world1_level1.tmj: is a folder, not a room file"},
            {with({"--rooms", "dangling_pack"}), "dangling_pack/world1_level1.tmj: room file is a link to " + dir +
                                                     "/no_such_room.tmj, which does not exist"},
            {with({"--rooms", "fifo_pack"}), "fifo_pack/world1_level1.tmj: is not a regular file"},
            {with({"--rooms", "device_pack"}), "device_pack/world1_level1.tmj: is not a regular file"},
            // Usable paths still run: an empty pack plays the game's own rooms.
            {with({"--rooms", "empty_pack", "--input", "a_file.txt"}), ""},
        });
}

// /dev/full takes the file open and fails every write with "No space left on
// device", as a full disk does.
TEST(CommandLine, OutputsThatCannotBeWrittenEndTheRunWithTheReason) {
    scenario::Run scratch;
    const std::string dir = scratch.dir();
    // /dev/full fails on writes, so the --log case needs a script that gives the log something to
    // write.
    std::ofstream(dir + "/pad.txt") << "1 pad0 connect\n";  // logs three lines on the first frame
    // Leaves out --headless, because the second group below needs a window to draw the frames it
    // saves.
    const std::vector<std::string> run = {"--frames", "3", "--room", "world1_level1"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = run;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    expect_outcomes(dir, {
                             {with({"--headless", "--trace", "/dev/full"}),
                              "/dev/full: cannot write the trace: No space left on device"},
                             {with({"--headless", "--input", "pad.txt", "--log", "/dev/full"}),
                              "/dev/full: cannot write the log: No space left on device"},
                             {with({"--headless", "--trace", "no/such/folder/t.jsonl"}),
                              "no/such/folder/t.jsonl: cannot write the trace: No such file or directory"},
                             {with({"--headless", "--log", "no/such/folder/log.txt"}),
                              "no/such/folder/log.txt: cannot write the log: No such file or directory"},
                             {with({"--headless", "--screenshot", "shot.png"}),
                              "shot.png: cannot write the screenshot: no frame was drawn"},
                         });
    expect_outcomes(
        dir,
        {
            {with({"--screenshot", "/dev/full"}), "/dev/full: cannot write the screenshot: No space left on device"},
            {with({"--screenshot", "no/such/folder/shot.png"}),
             "no/such/folder/shot.png: cannot write the screenshot: No such file or directory"},
            {with({"--screenshot", "shot.png"}), ""},
        },
        kWindow);
    // file_size throws if the picture is missing, which fails the test too; the floor of 1000
    // bytes catches an empty file.
    EXPECT_GT(fs::file_size(dir + "/shot.png"), 1000u);
}

// The game in its window with one sheet of its own art damaged: a copy of
// the game (a hard link to the binary, so it finds the assets beside it)
// whose sprites are links to the real ones but for the damaged sheet.
class DamagedGame {
public:
    explicit DamagedGame(const std::string& sheet) {
        const fs::path binary = scenario::binary();
        // Sits beside the real binary because a hard link cannot cross file systems, as a
        // temporary folder might. The process id keeps test processes that run at the same time
        // apart.
        root_ = binary.parent_path() / ("damaged_game_" + std::to_string(::getpid()));
        // Clears what a killed run with the same process id may have left; create_hard_link and
        // create_symlink throw if the name is taken.
        fs::remove_all(root_);
        fs::create_directories(root_ / "assets" / "sprites");
        fs::create_hard_link(binary, root_ / "secondself");
        const fs::path assets = binary.parent_path() / "assets";
        // Links everything but the sprites folder, which must be a real folder here: through a
        // link, the entries made below would land among the real sprites.
        for (const auto& e : fs::directory_iterator(assets))
            if (e.path().filename() != "sprites") fs::create_symlink(e.path(), root_ / "assets" / e.path().filename());
        for (const auto& e : fs::directory_iterator(assets / "sprites")) {
            const fs::path to = root_ / "assets" / "sprites" / e.path().filename();
            // Copies this one sheet because the test shortens it in place; through a link, that
            // would cut the game's real art.
            if (e.path().filename() == sheet) fs::copy_file(e.path(), to);
            else fs::create_symlink(e.path(), to);
        }
        sheet_ = (root_ / "assets" / "sprites" / sheet).string();
    }
    ~DamagedGame() {
        std::error_code ec;
        // Takes an error code because an exception leaving a destructor would end the test
        // program. remove_all deletes links without following them, so the real assets stay.
        fs::remove_all(root_, ec);
    }
    const std::string& sheet() const { return sheet_; }
    std::string binary() const { return (root_ / "secondself").string(); }

private:
    // Owned by this object and deleted with it, so the paths from sheet() and binary() are good
    // only while it lives.
    fs::path root_;
    std::string sheet_;
};

TEST(DamagedArt, ARunningHeroWithItsSheetCutInHalfStopsTheGameWithTheFilesName) {
    DamagedGame game("player_run.png");
    // Must come before the game starts. Keeping the first half leaves the file present and its
    // beginning intact, so the damage lies in the missing rest.
    fs::resize_file(game.sheet(), fs::file_size(game.sheet()) / 2);
    scenario::Run scratch;
    // The right button is pressed on frame 2 and never released, so the hero keeps running and its
    // running sheet is needed.
    std::ofstream(scratch.dir() + "/run.txt") << "1 pad0 connect\n2 pad0 dpright 1\n";
    // Builds its own command because run_game starts the undamaged binary.
    const std::string cmd = "cd " + quote(scratch.dir()) + " && SECONDSELF_SAVE_DIR=" + quote(scratch.dir()) + " " +
                            kWindow + " " + "timeout -k 5 60 " + quote(game.binary()) +
                            " --room world1_level1 --input run.txt --frames 90 --unpaced 2> err.txt";
    const int status = std::system(cmd.c_str());
    std::ifstream in(scratch.dir() + "/err.txt");
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Asks for exactly 2, which a timeout (124) or a crash would not give. WEXITSTATUS means
    // something only after WIFEXITED holds, hence the order.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "a refused asset ends with status 2: " << err;
    // The expected path lies in the copied folder, so a match also shows that the game read its
    // art from there.
    EXPECT_NE(err.find(game.sheet() + ": cannot load sprite sheet"), std::string::npos) << err;
}

}  // namespace
