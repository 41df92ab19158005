// Input scripts: the events that reach the input state, and the lines refused.
#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "runtime/script.h"
#include "support/test_world.h"

namespace {

TEST(InputScript, MalformedLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* where;
    };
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
    run(3);
    EXPECT_TRUE(in.held(0, rt::Button::a));
    EXPECT_FALSE(in.pressed(0, rt::Button::a));
    EXPECT_TRUE(in.key_held(rt::Key::lshift));
    run(4);
    EXPECT_FALSE(in.held(0, rt::Button::a));
    run(5);
    EXPECT_FALSE(in.connected(0));
    EXPECT_DOUBLE_EQ(in.axis(0, rt::Axis::leftx), 0);
}

TEST(InputScript, ASessionEndMarksTheLastFrameAndSetsNothing) {
    auto script = rt::InputScript::parse("1 key a 1\n40 session end\n", "s");
    EXPECT_EQ(script.end_frame(), 40);
    EXPECT_EQ(script.size(), 1u);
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
    in.set_deadzone(2, 0.5);
    in.set_threshold(2, 0.1);
    EXPECT_DOUBLE_EQ(in.axis(2, rt::Axis::leftx), 0);
    EXPECT_TRUE(in.held(2, rt::Button::rt));
    EXPECT_FALSE(in.held(-1, rt::Button::rt));
    EXPECT_DOUBLE_EQ(in.axis(-1, rt::Axis::leftx), 0);
    EXPECT_FALSE(in.held(7, rt::Button::a));
}

}  // namespace
