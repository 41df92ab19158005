// The save folder: where save files and recordings go, how it is chosen
// (--save-dir, SECONDSELF_SAVE_DIR, the per-user data folder), and the
// refusal to start without one that can be written.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../player/hero_rooms.h"
#include "runtime/save_dir.h"

namespace {

namespace fs = std::filesystem;

// The hero stands in an open red exit door and leaves on frame 20: the run
// writes its recording and unlocks the second level.
scenario::Run leaving_run() {
    scenario::Map m = hero_test::floor_room();
    m.add("player", 1000, hero_test::kFloor);
    m.add("door", 1000, hero_test::kFloor, {{"color", "#FF0000"}, {"unlocked", 1}});
    scenario::Run run;
    // Return goes down on frame 20 of 22, which leaves two more frames for the room change.
    // Callers check that the last frame is already in world1_map.
    run.room("world1_level1", m).start("world1_level1").input("20 key return 1\n").frames(22);
    return run;
}

std::string slurp(const fs::path& p) {
    // A file that cannot be opened gives an empty string rather than an error, so a missing save
    // shows up as a failed comparison in the caller. Binary mode keeps the line ends exactly as
    // written.
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SaveFolder, EveryFileGoesToTheChosenFolderUnderItsOwnName) {
    struct Case {
        std::string what;
        std::string folder;  // under the run's directory
        // A plain function pointer, so the lambdas below cannot capture anything: the run and the
        // folder have to come in as arguments.
        void (*choose)(scenario::Run&, const std::string& folder);
    };
    const Case cases[] = {
        {"--save-dir, made on first use", "chosen/deeper",
         [](scenario::Run& r, const std::string& f) { r.arg("--save-dir").arg(f); }},
        {"--save-dir wins over the environment", "option",
         [](scenario::Run& r, const std::string& f) {
             // The variable points at a sibling folder named "ignored", so that the last check of
             // the loop can tell whether the program wrote there despite the option.
             r.without_save_dir_variable().env("SECONDSELF_SAVE_DIR", r.dir() + "/ignored").arg("--save-dir").arg(f);
         }},
        {"SECONDSELF_SAVE_DIR", "from_env",
         [](scenario::Run& r, const std::string& f) { r.without_save_dir_variable().env("SECONDSELF_SAVE_DIR", f); }},
        {"XDG_DATA_HOME/secondself by default", "xdg/secondself",
         [](scenario::Run& r, const std::string&) {
             // Only the parent is given here. The program adds "secondself" itself, which is why
             // the expected folder is xdg/secondself.
             r.without_save_dir_variable().env("XDG_DATA_HOME", r.dir() + "/xdg");
         }},
        {"~/.local/share/secondself without XDG_DATA_HOME", "home/.local/share/secondself",
         [](scenario::Run& r, const std::string&) {
             // XDG_DATA_HOME has to be removed from the environment, not just left alone, or a
             // value inherited from the tester's session could be used ahead of HOME.
             r.without_save_dir_variable().unset_env("XDG_DATA_HOME").env("HOME", r.dir() + "/home");
         }},
    };
    for (const Case& c : cases) {
        scenario::Run run = leaving_run();
        // The path is only computed, never created: for "chosen/deeper" the program has to make
        // both levels itself.
        const fs::path folder = fs::path(run.dir()) / c.folder;
        c.choose(run, folder.string());
        auto r = run.go();
        ASSERT_EQ(r.exit_code, 0) << c.what << ": " << r.stderr_text;
        ASSERT_EQ(r.last()["room"], "world1_map") << c.what;
        EXPECT_EQ(slurp(folder / "LevelsUnlocked.ini"), "[unlocked]\nworld1_level2=1\n") << c.what;
        EXPECT_NE(slurp(folder / "world1_level1.ini").find("[bbutton]"), std::string::npos) << c.what;
        EXPECT_FALSE(r.has_file("LevelsUnlocked.ini")) << c.what << ": nothing in the working directory";
        EXPECT_FALSE(r.has_file("world1_level1.ini")) << c.what;
        // This can only fail in the case that sets the variable to "ignored"; in the others
        // nothing names that folder.
        EXPECT_FALSE(fs::exists(fs::path(run.dir()) / "ignored" / "LevelsUnlocked.ini")) << c.what;
    }
}

// The window backend's per-user folder is made by the system when asked for,
// so it must not be asked for when the player named another.
TEST(SaveFolder, ThePerUserFolderIsAskedForOnlyWhenNothingNamesOne) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("ss_choose_" + std::to_string(getpid()));
    const char* kept = std::getenv(rt::kSaveDirVariable);
    // The text is copied because the setenv calls below may invalidate the pointer from getenv.
    // Afterwards the pointer only tells whether the variable was set at all.
    const std::string before = kept ? kept : "";
    struct Case {
        const char* what;
        std::string option, variable;
        const char* chosen;
    };
    const Case cases[] = {
        {"the option", (dir / "option").string(), "", "option"},
        {"the variable", "", (dir / "variable").string(), "variable"},
        {"the option over the variable", (dir / "option").string(), (dir / "variable").string(), "option"},
        {"neither", "", "", "per_user"},
    };
    for (const Case& c : cases) {
        // In the "neither" case the variable is set but empty, so that case also fixes that an
        // empty value counts as naming no folder.
        setenv(rt::kSaveDirVariable, c.variable.c_str(), 1);
        int asked = 0;
        // The callback stands in for the window backend. It counts its calls and returns a path
        // without making the folder, so the directory check below proves that choose_save_dir
        // makes it.
        const std::string chosen = rt::choose_save_dir(c.option, [&] {
            ++asked;
            return (dir / "per_user").string();
        });
        EXPECT_EQ(chosen, (dir / c.chosen).string()) << c.what;
        EXPECT_EQ(asked, std::string(c.chosen) == "per_user" ? 1 : 0) << c.what;
        EXPECT_TRUE(fs::is_directory(chosen)) << c.what;
    }
    // The environment belongs to the whole process, so later tests would see a leftover value. The
    // loop uses only EXPECT checks, which do not return early, so a failed one still reaches this
    // clean-up. Unset and empty are restored as different states.
    if (kept) setenv(rt::kSaveDirVariable, before.c_str(), 1);
    else unsetenv(rt::kSaveDirVariable);
    fs::remove_all(dir);
}

TEST(SaveFolder, ProgressIsReadFromTheFolderNotFromTheWorkingDirectory) {
    scenario::Run run;
    const fs::path folder = fs::path(run.dir()) / "saves";
    // The folder must exist first, as an ofstream does not create directories. The temporary
    // stream on the next line closes at the end of its statement, so the file is complete before
    // the run starts.
    fs::create_directories(folder);
    std::ofstream(folder / "LevelsUnlocked.ini") << "[unlocked]\nworld1_level4=1\n";
    // A decoy that unlocks a different level: reading the wrong file would give W1L4 = 0 and W1L6
    // = 1, and merging both would give 1 and 1.
    run.file("LevelsUnlocked.ini", "[unlocked]\nworld1_level6=1\n");
    auto r = run.arg("--save-dir").arg(folder.string()).frames(1).go();
    EXPECT_EQ(r.frame(1)["globals"]["W1L4"], 1);
    EXPECT_EQ(r.frame(1)["globals"]["W1L6"], 0);
}

// Random play throws the reset lever and leaves through recording doors: left
// to itself, a soak must not touch the player's own folder.
TEST(SaveFolder, ASoakWithoutANamedFolderKeepsAwayFromThePlayersFolder) {
    scenario::Run run;
    const fs::path home = fs::path(run.dir()) / "xdg";
    auto r = run.without_save_dir_variable().env("XDG_DATA_HOME", home.string()).arg("--soak").arg("2000").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // The folder itself must be absent, so even creating it and leaving it empty fails the test.
    EXPECT_FALSE(fs::exists(home / "secondself"));
    EXPECT_FALSE(r.has_file("LevelsUnlocked.ini"));
}

TEST(SaveFolder, AFolderThatCannotBeMadeOrWrittenStopsTheGameNamingIt) {
    struct Case {
        std::string what;
        std::string folder;  // "" : a file in the run's directory
        std::string message;
    };
    const Case cases[] = {
        {"a file stands in the way", "", "cannot be made"},
        {"under a file", "/in_the_way/saves", "cannot be made"},
        // Not even the superuser may create files here.
        {"not writable", "/proc/self", "cannot be written"},
    };
    for (const Case& c : cases) {
        scenario::Run run;
        run.file("in_the_way", "not a folder");
        // Three forms are resolved here: "" becomes the file in the run's directory,
        // "/in_the_way/saves" gets the run's directory put in front, and "/proc/self" is used as
        // it stands. The rfind with position 0 is a starts-with test.
        const std::string folder = c.folder.empty() ? run.dir() + "/in_the_way"
                                   : c.folder[0] == '/' && c.folder.rfind("/in_the_way", 0) == 0 ? run.dir() + c.folder
                                                                                                 : c.folder;
        for (bool by_option : {true, false}) {
            // Each attempt works on its own copy, so the --save-dir added in the first pass is not
            // still there when the variable has to be the only source in the second.
            scenario::Run attempt = run;
            if (by_option) attempt.arg("--save-dir").arg(folder);
            else attempt.without_save_dir_variable().env("SECONDSELF_SAVE_DIR", folder);
            auto r = attempt.frames(1).go();
            EXPECT_NE(r.exit_code, 0) << c.what;
            // The message has to begin with the full folder path, for example "/proc/self: the
            // save folder cannot be written".
            EXPECT_NE(r.stderr_text.find(folder + ": the save folder " + c.message), std::string::npos)
                << c.what << ": " << r.stderr_text;
            EXPECT_TRUE(r.frames.empty()) << c.what << ": the game must not start";
        }
    }
    // The default folder under a HOME that cannot hold it.
    scenario::Run run;
    // HOME is a regular file here, so no directory can be made beneath it.
    run.file("home", "a file");
    auto r = run.without_save_dir_variable().unset_env("XDG_DATA_HOME").env("HOME", run.dir() + "/home").frames(1).go();
    EXPECT_NE(r.exit_code, 0);
    // Matching only up to ".local" leaves open which level of .local/share/secondself the message
    // names.
    EXPECT_NE(r.stderr_text.find(run.dir() + "/home/.local"), std::string::npos) << r.stderr_text;
    EXPECT_TRUE(r.frames.empty());
}

}  // namespace
