// The pause overlay: suspending the room, the remark for each pause, and the
// ways out (resume, back to the main screen, quit).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "runtime/random.h"
#include "shell/pause.h"
#include "support/scenario.h"

namespace {

// Expected at five of the counts in the table below (27, 39, 45, 89 and 99 earlier pauses),
// between the milestones that have a line of their own.
const std::string kInfiniteLoop =
    "If you pause it one more time I#will trap you in an infinite loop#and watch you go crazy!";

// The argument is how many pauses came before, so the eleventh pause passes 10. Rows sit on both
// sides of the changes, such as 9 and 10, 39 and 40, 99 and 100, to catch a bound that is off by
// one. Counts 11 to 22 are missing because their remark is drawn at random; the next test takes
// them.
TEST(PauseRemark, FixedRemarksFollowTheNumberOfEarlierPauses) {
    struct Case {
        int earlier;
        std::string remark;
    };
    const std::vector<Case> cases = {
        {0, "Paused"},
        {9, "Paused"},
        {10, "Acheivement Get!#Pause the game 10 times"},
        {23, "This is getting old, just like you!"},
        {24, "Stop it!"},
        {25, "No more pausing!"},
        {26, "I can't take it anymore!"},
        {27, kInfiniteLoop},
        {39, kInfiniteLoop},
        {40, "Are you crazy yet?"},
        {45, kInfiniteLoop},
        {50, "Are you crazy yet?"},
        {80, "Are you crazy yet?"},
        {89, kInfiniteLoop},
        {90, "I hope you don't have epilepsy!"},
        {99, kInfiniteLoop},
        {100, "You've proven you have no life 100 times!"},
        {250, "You've proven you have no life 250 times!"},
    };
    // One generator serves all rows in turn, so each expected text has to hold whatever state the
    // earlier calls left it in.
    rt::Random random(1);
    for (const Case& c : cases) EXPECT_EQ(game::pause_remark(c.earlier, random), c.remark) << c.earlier << " earlier";
}

// Checks both directions: each remark drawn must be in the list for its range, and by the end the
// whole list must have turned up. Forty rounds give 400 draws for the eight remarks of 11 to 20,
// and 80 for the two of 21 and 22. The fixed seed makes the result repeatable, so a change in how
// the generator is used can change what is drawn.
TEST(PauseRemark, RandomRemarksComeFromTheirListAndUseAllOfIt) {
    const std::set<std::string> eleven_to_twenty = {"Paused...",
                                                    "Paused",
                                                    "Paws",
                                                    "Hey where you going?",
                                                    "Does this look infected to you?",
                                                    "I am pause",
                                                    "In Mother Russia, game pauses you!",
                                                    "Who turned out the lights?"};
    const std::set<std::string> twenty_one_and_two = {"Gee wiz! How many times#do you need to pause?",
                                                      "This game is a lot better#if you don't keep pausing!"};
    struct Case {
        int first, last;
        const std::set<std::string>* remarks;
    };
    rt::Random random(7);
    for (const Case& c : {Case{11, 20, &eleven_to_twenty}, Case{21, 22, &twenty_one_and_two}}) {
        std::set<std::string> seen;
        for (int round = 0; round < 40; ++round)
            for (int earlier = c.first; earlier <= c.last; ++earlier) {
                std::string remark = game::pause_remark(earlier, random);
                EXPECT_TRUE(c.remarks->count(remark)) << "'" << remark << "' after " << earlier;
                seen.insert(remark);
            }
        // Strangers were already caught above, so a mismatch here on its own means a listed remark
        // never came up.
        EXPECT_EQ(seen, *c.remarks) << "pauses " << c.first << " to " << c.last;
    }
}

// A level with a hovering hero (it reads the gamepad) and a typing message
// whose progress shows whether the room runs; the main screen is an empty room.
scenario::Run level_run() {
    // Returns the run without input or length; each test adds those and calls go(). The two traced
    // kinds are the ones overlay() and typed() read.
    scenario::Map level;
    level.add("player", 1000, 1000, {{"grav", 0}}).add("message", 200, 200);
    scenario::Run run;
    run.room("world1_level1", level)
        .room("Main_Screen", scenario::Map{})
        .start("world1_level1")
        .trace_kinds("pause,textbox2");
    return run;
}

// One press (down on `frame`, up on the next) of a control, as an input script line pair.
std::string press(long long frame, const std::string& control) {
    // press(5, "key escape") yields "5 key escape 1" and "6 key escape 0". Presses of the same
    // control must start at least two frames apart, or a release lands on the frame of the next
    // press.
    return std::to_string(frame) + " " + control + " 1\n" + std::to_string(frame + 1) + " " + control + " 0\n";
}

const nlohmann::json& overlay(const scenario::Result& r, long long frame) {
    // at(0) throws when the frame has no overlay, so a missing one fails the test instead of
    // reading as a default value.
    return r.frame(frame)["instances"]["pause"].at(0);
}

double typed(const scenario::Result& r, long long frame) {
    return r.frame(frame)["instances"]["textbox2"].at(0)["time"].get<double>();
}

TEST(PauseOverlay, SuspendsTheRoomUntilResumedAndCountsOnlyTheStartOfAPause) {
    struct Case {
        std::string toggle;
    };
    for (const Case& c : {Case{"key escape"}, Case{"pad0 start"}}) {
        auto r = level_run().input("1 pad0 connect\n" + press(5, c.toggle) + press(10, c.toggle)).frames(14).go();
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        EXPECT_EQ(overlay(r, 4)["paused"], 0) << c.toggle;
        EXPECT_EQ(overlay(r, 5)["paused"], 1) << c.toggle;
        EXPECT_EQ(overlay(r, 5)["ptext"], "Paused") << c.toggle;
        EXPECT_EQ(overlay(r, 5)["count"], 1) << c.toggle;
        EXPECT_EQ(typed(r, 9), typed(r, 5)) << c.toggle << ": the message typed on while paused";
        EXPECT_EQ(overlay(r, 10)["paused"], 0) << c.toggle;
        EXPECT_EQ(overlay(r, 14)["count"], 1) << c.toggle << ": resuming counted as a pause";
        // One step for each frame after the resume: 14 - 10 = 4.
        EXPECT_EQ(typed(r, 14), typed(r, 10) + 4) << c.toggle;
    }
}

TEST(PauseOverlay, TheEleventhPauseGetsTheAchievementAndTheHundredAndFirstTheNoLifeLine) {
    // Every cycle: pause on frame s, resume on s + 2.
    std::string script = "1 pad0 connect\n";
    // Pause 1 falls on frame 3, pause 11 on 43, pause 101 on 403. Four frames hold a full cycle:
    // Escape down, up, down, up.
    auto pause_frame = [](int n) { return 3 + 4LL * (n - 1); };  // frame of the n-th pause
    for (int n = 1; n <= 101; ++n)
        script += press(pause_frame(n), "key escape") + press(pause_frame(n) + 2, "key escape");
    // Ends on frame 404, inside the last pause; its resume, scripted for 405, is not reached.
    auto r = level_run().input(script).frames(pause_frame(101) + 1).go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // The tenth pause has nine before it, so it still gets the plain text.
    EXPECT_EQ(overlay(r, pause_frame(10))["ptext"], "Paused");
    EXPECT_EQ(overlay(r, pause_frame(11))["ptext"], "Acheivement Get!#Pause the game 10 times");
    EXPECT_EQ(overlay(r, pause_frame(24))["ptext"], "This is getting old, just like you!");
    EXPECT_EQ(overlay(r, pause_frame(101))["ptext"], "You've proven you have no life 100 times!");
    EXPECT_EQ(overlay(r, pause_frame(101))["count"], 101);
    // The remark stays for the whole pause.
    EXPECT_EQ(overlay(r, pause_frame(11) + 1)["ptext"], overlay(r, pause_frame(11))["ptext"]);
}

TEST(PauseOverlay, ReturnLeavesForTheMainScreenWhereEscapeDoesNothing) {
    struct Case {
        std::string control;
    };
    for (const Case& c : {Case{"key x"}, Case{"key q"}, Case{"pad0 x"}}) {
        auto r = level_run()
                     .input("1 pad0 connect\n" + press(3, "key escape") + press(6, c.control) + press(9, "key escape"))
                     .frames(12)
                     .go();
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        // The room change shows one frame after the press: frame 6 is still the level, already
        // resumed, and frame 7 is the main screen.
        EXPECT_EQ(r.frame(6)["room"], "world1_level1") << c.control;
        EXPECT_EQ(overlay(r, 6)["paused"], 0) << c.control << ": returning also resumes";
        EXPECT_EQ(r.frame(7)["room"], "Main_Screen") << c.control;
        EXPECT_EQ(overlay(r, 9)["paused"], 0) << c.control << ": paused in the main screen";
        EXPECT_EQ(overlay(r, 12)["count"], 1) << c.control;
    }
}

TEST(PauseOverlay, QuitEndsTheGameOnlyWhilePausedAndWinsOverReturn) {
    struct Case {
        std::string name;
        std::string script;
        bool ends;
        std::string room_after;
    };
    // In the X and B row the two presses are joined one after the other, so its lines name frames
    // 6, 7, 6, 7. room_after stays empty where the game ends, as it is not read there.
    const std::vector<Case> cases = {
        {"B while paused", press(3, "key escape") + press(6, "key b"), true, ""},
        {"pad B while paused", press(3, "key escape") + press(6, "pad0 b"), true, ""},
        {"X and B on one frame", press(3, "key escape") + press(6, "key x") + press(6, "key b"), true, ""},
        {"B while running", press(6, "key b"), false, "world1_level1"},
        {"X while running", press(6, "key x"), false, "world1_level1"},
    };
    for (const Case& c : cases) {
        auto r = level_run().input("1 pad0 connect\n" + c.script).frames(12).go();
        ASSERT_EQ(r.exit_code, 0) << c.name << ": " << r.stderr_text;
        if (c.ends) {
            // The frame of the quitting press is still traced, and is the last of the twelve asked
            // for.
            EXPECT_EQ(r.frames.size(), 6u) << c.name;
            continue;
        }
        EXPECT_EQ(r.frames.size(), 12u) << c.name;
        EXPECT_EQ(r.last()["room"], c.room_after) << c.name;
        EXPECT_EQ(overlay(r, 12)["paused"], 0) << c.name;
    }
}

TEST(PauseOverlay, IsCarriedFromTheControllerScreenAndInertInTheSplash) {
    // Sets no room and no start, so the game begins where it does by itself; the pad's A on frame
    // 3 moves it on before Escape arrives on frame 8.
    auto r = scenario::Run()
                 .input("1 pad0 connect\n" + press(3, "pad0 a") + press(8, "key escape") + press(12, "pad0 start"))
                 .frames(16)
                 .trace_kinds("pause")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    ASSERT_EQ(r.frame(8)["room"], "Initialize_Variables");
    ASSERT_EQ(r.frame(8)["instances"]["pause"].size(), 1u);
    // Equal ids show that one overlay lived through the room change, rather than a new one being
    // made in the splash.
    EXPECT_EQ(overlay(r, 1)["id"], overlay(r, 16)["id"]);
    for (long long f : {8, 12, 16}) {
        EXPECT_EQ(overlay(r, f)["paused"], 0) << "frame " << f;
        EXPECT_EQ(overlay(r, f)["count"], 0) << "frame " << f;
    }
}

}  // namespace
