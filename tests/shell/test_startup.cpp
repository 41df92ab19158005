// The start of the game: the controller screen, the splash and the globals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scenario.h"

namespace {

// Gives the frame number recorded in the trace, not the index in the list. A room never entered
// gives -1, which cannot match a real frame, so a comparison with the expected frame fails by
// itself.
long long first_frame_in(const scenario::Result& r, const std::string& room) {
    for (const auto& f : r.frames)
        if (f["room"] == room) return f["frame"].get<long long>();
    return -1;
}

TEST(ControllerScreen, WithNoInputTheGameEndsWhenTheTimerFallsBelowZeroAndSaysWhy) {
    // Neither input nor a frame limit is given, so the run ends only if the game ends itself.
    auto r = scenario::Run().go();
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    // The timer stands at 150 - n on frame n: 0 on frame 150, which is not yet below zero, and -1
    // on frame 151.
    ASSERT_EQ(r.frames.size(), 151u);  // 5 x 30 + 1 frames
    EXPECT_EQ(r.last()["room"], "Controller_Message");
    EXPECT_EQ(r.frame(1)["globals"]["pad"], -1);
    EXPECT_EQ(r.frame(1)["globals"]["gamepaddesc"], "NO CONTROLLER");
    // No kinds were asked for, so the trace lists no instances even though the room has some.
    EXPECT_EQ(r.frame(1)["instances"].size(), 0u);
    EXPECT_NE(r.stderr_text.find("nothing pressed on the controller screen within five seconds"), std::string::npos)
        << r.stderr_text;
    // Stopped by --frames instead, the game has nothing to explain.
    auto cut = scenario::Run().frames(150).go();
    // One frame short of the timer's end, so the limit is what stops the game.
    EXPECT_EQ(cut.frames.size(), 150u);
    EXPECT_EQ(cut.stderr_text, "");
}

TEST(ControllerScreen, EnterOrSpaceStartsTheGameLikeAWithoutTakingAGamepad) {
    struct Case {
        std::string script;
        long long pressed;  // frame of the press; -1: the game must end on the controller screen
    };
    // A press on frame n still belongs to the controller screen; the next room shows from frame n
    // + 1.
    const Case cases[] = {
        {"20 key return 1\n21 key return 0\n", 20},
        {"7 key space 1\n", 7},
        {"1 pad0 connect\n30 key return 1\n", 30},  // a gamepad in the slot does not lock the keyboard out
        {"20 key a 1\n21 key backspace 1\n", -1},   // only the two keys that stand in for A
        {"151 key return 1\n", -1},                 // the last frame ends the game, as A would
    };
    for (const Case& c : cases) {
        // The limit lies beyond frame 151, so the rows with -1 must end through the timer and not
        // through the limit.
        auto r = scenario::Run().input(c.script).frames(200).go();
        EXPECT_EQ(r.exit_code, 0) << c.script << r.stderr_text;
        if (c.pressed < 0) {
            EXPECT_EQ(r.frames.size(), 151u) << c.script;
            EXPECT_EQ(r.last()["room"], "Controller_Message") << c.script;
            continue;
        }
        // Frames count from 1, so more frames than the number of the press means that the frame
        // after it exists for the checks below.
        ASSERT_GT(r.frames.size(), static_cast<std::size_t>(c.pressed)) << c.script;
        EXPECT_EQ(r.frame(c.pressed)["room"], "Controller_Message") << c.script;
        EXPECT_EQ(r.frame(c.pressed + 1)["room"], "Initialize_Variables") << c.script;
        // The expected slot is read off the script: 0 if it connects a gamepad, otherwise -1,
        // since the keyboard must not claim a slot.
        EXPECT_EQ(r.frame(c.pressed + 1)["globals"]["pad"], c.script.find("connect") == std::string::npos ? -1 : 0)
            << c.script;
        EXPECT_EQ(r.stderr_text.find("controller screen"), std::string::npos) << c.script;
    }
}

TEST(ControllerScreen, TheTimerCountsDownEveryFrame) {
    auto r = scenario::Run().frames(3).trace_kinds("gamepad").go();
    ASSERT_EQ(r.frames.size(), 3u);
    // The count has already gone down once on the first frame, from 150 to 149.
    EXPECT_EQ(r.frame(1)["instances"]["gamepad"][0]["timer"], 149);
    EXPECT_EQ(r.frame(3)["instances"]["gamepad"][0]["timer"], 147);
}

TEST(ControllerScreen, AOnTheGamepadInUseLeadsToTheSplashAndThenTheMainScreen) {
    // The limit leaves room for the whole way: the press on frame 5, the splash from frame 6 and
    // the main screen on frame 66.
    auto r = scenario::Run().input("1 pad0 connect Xbox Wireless Controller\n5 pad0 a 1\n").frames(120).go();
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.frame(1)["globals"]["pad"], 0);
    EXPECT_EQ(r.frame(1)["globals"]["gamepaddesc"], "Xbox Wireless Controller");
    EXPECT_EQ(r.frame(5)["room"], "Controller_Message");
    EXPECT_EQ(r.frame(6)["room"], "Initialize_Variables");
    // The splash plays its 44 frames, holds the last, and goes on 16 frames later.
    EXPECT_EQ(first_frame_in(r, "Main_Screen"), 6 + 44 + 16);
    // The log cuts the description to its first six characters, while the global above keeps it in
    // full. Only the first three entries are compared, so later ones do not matter.
    std::vector<std::string> want = {"Event = gamepad discovered", "Pad = 0", "Game Pad Description: Xbox W"};
    EXPECT_EQ(std::vector<std::string>(r.log.begin(), r.log.begin() + 3), want);
}

TEST(ControllerScreen, APressedOnTheLastFrameEndsTheGameInsteadOfGoingOn) {
    // On frame 151 the press and the end of the timer fall together, and the end wins. One row of
    // the keyboard test above checks the same for Enter.
    auto r = scenario::Run().input("1 pad0 connect\n151 pad0 a 1\n").go();
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.frames.size(), 151u);
    EXPECT_EQ(r.last()["room"], "Controller_Message");
}

TEST(ControllerScreen, HotPlugFollowsTheNewestGamepadAndAnyLossClearsTheSlot) {
    struct Step {
        long long frame;
        double pad;
        std::string desc;
    };
    // Frame 5 is the telling step: the first gamepad leaves while the second is in use, yet the
    // slot goes to -1 and the description stays at "Second Pad". The slot fills again only when a
    // gamepad connects on frame 7.
    auto r = scenario::Run()
                 .input(
                     "1 pad0 connect First Pad\n"
                     "3 pad1 connect Second Pad\n"
                     "5 pad0 disconnect\n"
                     "7 pad0 connect First Pad\n")
                 .frames(8)
                 .go();
    for (const Step& s :
         {Step{1, 0, "First Pad"}, Step{3, 1, "Second Pad"}, Step{5, -1, "Second Pad"}, Step{7, 0, "First Pad"}}) {
        EXPECT_EQ(r.frame(s.frame)["globals"]["pad"], s.pad) << "frame " << s.frame;
        EXPECT_EQ(r.frame(s.frame)["globals"]["gamepaddesc"], s.desc) << "frame " << s.frame;
    }
    // The old slot's A no longer counts once a second gamepad took over.
    auto moved = scenario::Run().input("1 pad0 connect\n2 pad1 connect\n4 pad0 a 1\n").frames(6).go();
    // The second gamepad took over on frame 2, so the press on the first one at frame 4 must leave
    // the game where it is.
    EXPECT_EQ(moved.last()["room"], "Controller_Message");
}

TEST(StartUp, AnyFirstRoomGoesThroughTheControllerScreenStartUp) {
    auto r = scenario::Run().start("world1_level3").frames(1).go();
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.frame(1)["room"], "world1_level3");
    EXPECT_EQ(r.frame(1)["globals"]["pad"], -1);
    // With no save file the first level is open and the second is not, even though the game
    // started in the third.
    EXPECT_EQ(r.frame(1)["globals"]["W1L1"], 1);
    EXPECT_EQ(r.frame(1)["globals"]["W1L2"], 0);
}

// The pause overlay and the game controller stand in the controller screen's
// room and live on from there; coming back to it must not add more of them.
TEST(StartUp, ComingBackToTheControllerScreenKeepsOnePauseAndOneGameController) {
    scenario::Map menu;  // a main screen whose one door leads back to the controller screen
    menu.add("ground_wall_solid", 0, 1024, {{"image_xscale", 16}, {"image_yscale", 4}});
    // The hero stands on top of the wall and already inside the door, so a round needs no walking.
    menu.add("player", 1000, 1024);
    menu.add("doordirect", 1000, 1024, {{"dest", "Controller_Message"}});
    // Each round: B in the door, A on the controller screen, the splash, the menu again.
    constexpr int kRounds = 3, kRound = 64;
    std::string script = "1 pad0 connect\n";
    for (int k = 0; k < kRounds; ++k) {
        // Rounds start on frames 2, 66 and 130. A comes on t + 3, the splash room on t + 4, and 44
        // + 16 frames later the main screen is back on t + 64, just in time for the next round's
        // press. If the splash changes length, kRound has to follow.
        const int t = 2 + k * kRound;
        // The watcher starts without a gamepad each time: the pad announces itself again.
        for (const auto& [frame, event] : {std::pair{t, "key return 1"},
                                           {t + 1, "key return 0"},
                                           {t + 2, "pad0 connect"},
                                           {t + 3, "pad0 a 1"},
                                           {t + 4, "pad0 a 0"}})
            script += std::to_string(frame) + " " + event + "\n";
    }
    scenario::Run run;
    run.room("Main_Screen", menu).start("Main_Screen").frames(kRounds * kRound).input(script);
    auto r = run.trace_kinds("pause,game_controller,gamepad").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    int visits = 0;
    for (const auto& f : r.frames) {
        // Counts only the frame that enters the room. The frame before is looked up only when the
        // current one is in the controller screen, which frame 1 is not, so frame 0 is never asked
        // for.
        const bool first_of_visit = f["room"] == "Controller_Message" &&
                                    r.frame(f["frame"].get<long long>() - 1)["room"] != "Controller_Message";
        visits += first_of_visit ? 1 : 0;
        EXPECT_EQ(f["instances"]["pause"].size(), 1u) << "frame " << f["frame"];
        EXPECT_EQ(f["instances"]["game_controller"].size(), 1u) << "frame " << f["frame"];
        // The gamepad watcher is checked only here; unlike the pause and the game controller, it
        // is not expected to live on in other rooms.
        if (f["room"] == "Controller_Message") {
            EXPECT_EQ(f["instances"]["gamepad"].size(), 1u) << "frame " << f["frame"];
        }
    }
    // Without this, a door that led nowhere would let the checks above pass with nothing ever
    // duplicated.
    EXPECT_EQ(visits, kRounds);
}

TEST(StartUp, UnlockedLevelsComeFromTheSaveFile) {
    auto r = scenario::Run()
                 .file("LevelsUnlocked.ini", "[unlocked]\nworld1_level1=0\nworld1_level4=1\nworld1_level9 = 1\n")
                 .frames(1)
                 .go();
    // The file's 0 must win over the 1 that the first level has without a file. Level 9 shows that
    // blanks around the equals sign are accepted, and level 5, which is not in the file, stays
    // locked.
    EXPECT_EQ(r.frame(1)["globals"]["W1L1"], 0);
    EXPECT_EQ(r.frame(1)["globals"]["W1L4"], 1);
    EXPECT_EQ(r.frame(1)["globals"]["W1L9"], 1);
    EXPECT_EQ(r.frame(1)["globals"]["W1L5"], 0);
}

TEST(StartUp, TheMainScreenStartsTheMusicAndTheEndScreenStopsOnlyPlayingMusic) {
    auto main_screen = scenario::Run().start("Main_Screen").frames(2).go();
    EXPECT_EQ(main_screen.frame(1)["sounds"], nlohmann::json::array({"sound_music"}));
    // The list holds the music on frame 1 and is empty on frame 2, so it tells what started in a
    // frame, not what is still playing.
    EXPECT_EQ(main_screen.frame(2)["sounds"].size(), 0u);
    auto end_screen = scenario::Run().start("end_screen").frames(1).go();
    EXPECT_EQ(end_screen.frame(1)["sounds"].size(), 0u);  // no music playing: no record-stop sound
}

TEST(CommandLine, BadInputIsRefusedBeforeAnythingRuns) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--room", "Nowhere"}, "unknown room 'Nowhere'"},
        {{"--trace-kinds", "dragon"}, "unknown kind 'dragon'"},
    };
    for (const Case& c : cases) {
        scenario::Run run;
        for (const auto& a : c.args) run.arg(a);
        auto r = run.frames(1).go();
        // Any failing exit code will do; the message is what tells the cases apart.
        EXPECT_NE(r.exit_code, 0);
        EXPECT_NE(r.stderr_text.find(c.message), std::string::npos) << r.stderr_text;
    }
    auto bad_script = scenario::Run().input("1 pad0 a 1\n2 pad0 fly 1\n").frames(5).go();
    EXPECT_NE(bad_script.exit_code, 0);
    EXPECT_NE(bad_script.stderr_text.find("input.txt:2:"), std::string::npos) << bad_script.stderr_text;
    // Not even the frame of the good line was played: the whole script is read before the game
    // starts.
    EXPECT_TRUE(bad_script.frames.empty());
}

TEST(CommandLine, ABadRoomFileStopsTheGameWithoutWritingAnyFile) {
    scenario::Map bad;
    bad.add("no_such_kind", 10, 20);
    scenario::Run run;
    run.room("Main_Screen", bad);
    // The command is put together by hand, so that the folder can be searched afterwards for files
    // the game left behind.
    std::string dir = run.dir();
    std::string cmd =
        run.shell_prefix() + "'" + scenario::binary() + "' --headless --rooms rooms --frames 1 2> err.txt";
    // The status is the raw one from the wait, not the exit code, so it is only compared with
    // zero.
    int status = std::system(cmd.c_str());
    EXPECT_NE(status, 0);
    std::ifstream err(dir + "/err.txt");
    std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Main_Screen.tmj: object 1: unknown kind 'no_such_kind'"), std::string::npos) << text;
    int files = 0;
    // The rooms folder is a directory and does not count, and err.txt comes from the shell's
    // redirection. Anything else was written by the game.
    for (auto& e : std::filesystem::directory_iterator(dir))
        files += e.is_regular_file() && e.path().filename() != "err.txt";
    EXPECT_EQ(files, 0);
}

}  // namespace
