// Input scripts: the events that reach the input state, and the lines refused.
#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "runtime/script.h"
#include "support/test_world.h"

namespace {

// Parses short input scripts and checks either the error they raise or the input state they lead
// to. Scripts that run are played against a TestWorld: apply puts one frame's events in, then
// latch makes them readable as held, pressed and axis values, so the two go in that order once per
// frame, frames rising from 1. Refused scripts must throw a ContentError whose text begins with
// the source name passed to parse. The last test uses no script and writes a pad's state straight
// into the input.
TEST(InputScript, MalformedLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* where;
    };
    // Lines count from 1, with comments and blank lines included, so the pad9 line after "# fine"
    // and an empty line is reported as s:3:. In the two s:2: cases the fault shows only against
    // the line before: a frame going back from 1 to 0, and a second session end.
    const Case cases[] = {
        {"1 pad0 a 1\n0 pad0 a 1\n", "s:2:"},
        {"x pad0 a 1\n", "s:1:"},
        {"# fine\n\n3 pad9 a 1\n", "s:3:"},
        {"1 pad0 a 2\n", "s:1:"},
        {"1 pad0 leftx 1.5\n", "s:1:"},
        {"1 pad0 lt -0.1\n", "s:1:"},
        {"1 pad0 jump 1\n", "s:1:"},
        {"1 key nosuchkey 1\n", "s:1:"},
        {"1 mouse 10\n", "s:1:"},
        {"1 pad0 a\n", "s:1:"},
        {"1 pad0 a nan\n", "s:1:"},
        {"1.5 pad0 a 1\n", "s:1:"},
        {"1 pad0 disconnect now\n", "s:1:"},
        {"5 session end 1\n", "s:1:"},
        {"5 session stop\n", "s:1:"},
        {"5 session end\n9 session end\n", "s:2:"},
    };
    for (const Case& c : cases) {
        try {
            rt::InputScript::parse(c.text, "s");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const rt::ContentError& e) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test; the rest of the message is free to change.
            EXPECT_EQ(std::string(e.what()).rfind(c.where, 0), 0u) << e.what();
        }
    }
}

TEST(InputScript, StatesHoldUntilChangedAndTakeEffectAtTheStartOfTheirFrame) {
    testing_support::TestWorld t;
    t.world->start(0);
    auto script = rt::InputScript::parse(
        "# a comment\n"
        "1 pad connect Test Pad  # trailing comment\n"
        "2 pad0 a 1\n"
        "2 key left shift 1\n"
        "2 pad0 leftx -0.75\n"
        "4 pad0 a 0\n"
        "5 pad0 disconnect\n",
        "s");
    rt::Input& in = t.world->input();
    auto run = [&](long long f) {
        script.apply(f, *t.world);
        in.latch();
    };
    run(1);
    EXPECT_TRUE(in.connected(0));
    EXPECT_EQ(in.description(0), "Test Pad");
    EXPECT_FALSE(in.held(0, rt::Button::a));
    run(2);
    EXPECT_TRUE(in.pressed(0, rt::Button::a));
    EXPECT_TRUE(in.key_pressed(rt::Key::lshift));
    EXPECT_DOUBLE_EQ(in.axis(0, rt::Axis::leftx), -0.75);
    // Frame 3 has no events, so the button and key stay held, while pressed drops because it marks
    // only the frame of the change.
    run(3);
    EXPECT_TRUE(in.held(0, rt::Button::a));
    EXPECT_FALSE(in.pressed(0, rt::Button::a));
    EXPECT_TRUE(in.key_held(rt::Key::lshift));
    run(4);
    EXPECT_FALSE(in.held(0, rt::Button::a));
    run(5);
    EXPECT_FALSE(in.connected(0));
    // The script never moves leftx back from -0.75; the 0 comes from the disconnect.
    EXPECT_DOUBLE_EQ(in.axis(0, rt::Axis::leftx), 0);
}

// The same script with each kind of line end, and behind a byte-order mark,
// gives the same events: the pad's description ends at its line's end.
TEST(InputScript, EveryLineEndAndAByteOrderMarkReadTheSame) {
    const std::string lines[] = {"1 pad0 connect My Pad", "2 pad0 a 1", "# a comment", "3 key left shift 1",
                                 "4 pad0 leftx -0.5"};
    struct Case {
        const char* what;
        std::string start, end;
    };
    const Case cases[] = {
        {"LF", "", "\n"},
        {"CRLF", "", "\r\n"},
        {"CR only", "", "\r"},
        {"byte-order mark and LF", "\xEF\xBB\xBF", "\n"},
        {"byte-order mark and CR only", "\xEF\xBB\xBF", "\r"},
    };
    for (const Case& c : cases) {
        std::string text = c.start;
        for (const std::string& line : lines) text += line + c.end;
        testing_support::TestWorld t;
        t.world->start(0);
        // Declared outside the try block so that it is still there for the checks below; the empty
        // text merely gives it a value to start from.
        rt::InputScript script = rt::InputScript::parse("", "s");
        try {
            script = rt::InputScript::parse(text, "s");
        } catch (const rt::ContentError& e) {
            ADD_FAILURE() << c.what << ": " << e.what();
            // Without this the checks would run on the empty script and add misleading failures.
            continue;
        }
        // Five lines but four events, since the comment line isn't counted.
        EXPECT_EQ(script.size(), 4u) << c.what;
        rt::Input& in = t.world->input();
        for (long long f = 1; f <= 4; ++f) {
            script.apply(f, *t.world);
            in.latch();
        }
        EXPECT_EQ(in.description(0), "My Pad") << c.what;
        EXPECT_TRUE(in.held(0, rt::Button::a)) << c.what;
        EXPECT_TRUE(in.key_held(rt::Key::lshift)) << c.what;
        EXPECT_DOUBLE_EQ(in.axis(0, rt::Axis::leftx), -0.5) << c.what;
    }
    // A bad line is still found by its number whatever the line ends.
    for (const char* end : {"\n", "\r", "\r\n"}) {
        try {
            // A CR LF pair must count as one line end: counted as two, the bad line would come out
            // as 5 instead of 3.
            rt::InputScript::parse(std::string("1 pad0 a 1") + end + "2 pad0 a 1" + end + "3 pad0 fly 1" + end, "s");
            ADD_FAILURE() << "accepted a bad third line";
        } catch (const rt::ContentError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("s:3:", 0), 0u) << e.what();
        }
    }
}

TEST(InputScript, ScriptsPastTheLineLimitAreRefused) {
    const std::size_t most = rt::InputScript::kMaxLines;
    // Blank lines use up the limit without adding events: most - 1 of them plus the event line is
    // exactly the limit, and size is 1.
    EXPECT_EQ(rt::InputScript::parse(std::string(most - 1, '\n') + "1 pad0 a 1\n", "s").size(), 1u);
    try {
        rt::InputScript::parse(std::string(most, '\n') + "1 pad0 a 1\n", "s");
        ADD_FAILURE() << "a script one line past the limit was accepted";
    } catch (const rt::ContentError& e) {
        // The limit is spelled out in this text, so a change to kMaxLines has to be made here too.
        EXPECT_EQ(std::string(e.what()), "s: more than 10000000 lines; an input script holds at most that many");
    }
}

TEST(InputScript, ASessionEndMarksTheLastFrameAndSetsNothing) {
    auto script = rt::InputScript::parse("1 key a 1\n40 session end\n", "s");
    EXPECT_EQ(script.end_frame(), 40);
    EXPECT_EQ(script.size(), 1u);
    // An end frame of 0 means the script has no session end.
    EXPECT_EQ(rt::InputScript::parse("1 key a 1\n", "s").end_frame(), 0);
}

TEST(Input, DeadZoneThresholdAndTheEmptySlot) {
    rt::Input in;
    rt::PadState& p = in.pad_device(2);
    p.connected = true;
    p.axes[static_cast<int>(rt::Axis::leftx)] = 0.4;
    p.axes[static_cast<int>(rt::Axis::rt)] = 0.3;
    in.latch();
    EXPECT_DOUBLE_EQ(in.axis(2, rt::Axis::leftx), 0.4);  // platform dead zone 0.15
    EXPECT_FALSE(in.held(2, rt::Button::rt));            // platform threshold 0.5
    // The new limits act on values already latched, with no second latch: 0.4 now falls inside the
    // 0.5 dead zone and reads 0, and the trigger's 0.3 passes the 0.1 threshold and counts as
    // held.
    in.set_deadzone(2, 0.5);
    in.set_threshold(2, 0.1);
    EXPECT_DOUBLE_EQ(in.axis(2, rt::Axis::leftx), 0);
    EXPECT_TRUE(in.held(2, rt::Button::rt));
    EXPECT_FALSE(in.held(-1, rt::Button::rt));
    EXPECT_DOUBLE_EQ(in.axis(-1, rt::Axis::leftx), 0);
    EXPECT_FALSE(in.held(7, rt::Button::a));
}

}  // namespace
