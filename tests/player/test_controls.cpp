// The hero's action flags from the gamepad in use and the keyboard.
#include <gtest/gtest.h>

#include <map>

#include "support/scenario.h"

namespace {

scenario::Map hero_room() {
    scenario::Map m;
    m.add("player", 1000, 500);
    return m;
}

nlohmann::json hero_at(const scenario::Result& r, long long frame) { return r.frame(frame)["player"]; }

struct FlagCase {
    const char* name;
    const char* script;  // events from frame 2 on (frame 1 connects the pad)
    long long frame;
    std::map<std::string, int> flags;
};

TEST(HeroControls, EachFlagFromItsSources) {
    const FlagCase cases[] = {
        {"stick exactly 0.2 right gives no direction", "2 pad0 leftx 0.2\n", 2, {{"key_right", 0}, {"key_left", 0}}},
        {"stick just above 0.2", "2 pad0 leftx 0.2000001\n", 2, {{"key_right", 1}}},
        {"stick up is negative", "2 pad0 lefty -0.6\n", 2, {{"key_up", 1}, {"key_down", 0}}},
        {"d-pad down", "2 pad0 dpdown 1\n", 2, {{"key_down", 1}}},
        {"A pressed", "2 pad0 a 1\n", 2, {{"key_a", 1}, {"key_jump", 1}}},
        {"A held gives the flag once", "2 pad0 a 1\n", 3, {{"key_a", 0}, {"key_jump", 0}}},
        {"RT and RB together give one flag",
         "2 pad0 rb 1\n2 pad0 rt 1\n",
         2,
         {{"key_righttrigger", 1}, {"key_attack", 1}}},
        {"B is the action", "2 pad0 b 1\n", 2, {{"key_b", 1}, {"playeraction", 1}}},
        {"X uses a bone", "2 pad0 x 1\n", 2, {{"key_x", 1}}},
        {"left and right at once", "2 pad0 dpleft 1\n2 key d 1\n", 2, {{"key_left", 1}, {"key_right", 1}}},
        {"keyboard jump", "2 key space 1\n", 2, {{"key_a", 1}}},
        {"keyboard action", "2 key return 1\n", 2, {{"key_b", 1}}},
        {"keyboard bone", "2 key left shift 1\n", 2, {{"key_x", 1}}},
        {"keyboard sword", "2 key left ctrl 1\n", 2, {{"key_righttrigger", 1}}},
        {"keyboard walk", "2 key a 1\n2 key w 1\n", 2, {{"key_left", 1}, {"key_up", 1}}},
        // Pressed, not held: a key kept down gives its flag on the first frame only, as a button does.
        {"space held gives the flag once", "2 key space 1\n", 3, {{"key_a", 0}, {"key_jump", 0}}},
        {"return held gives the flag once", "2 key return 1\n", 3, {{"key_b", 0}, {"playeraction", 0}}},
        {"shift held gives the flag once", "2 key left shift 1\n", 3, {{"key_x", 0}}},
        {"ctrl held gives the flag once", "2 key left ctrl 1\n", 3, {{"key_righttrigger", 0}, {"key_attack", 0}}},
        {"a key held keeps walking", "2 key a 1\n", 3, {{"key_left", 1}}},
    };
    for (const FlagCase& c : cases) {
        auto r = scenario::Run()
                     .room("world1_level1", hero_room())
                     .start("world1_level1")
                     .input(std::string("1 pad0 connect\n") + c.script)
                     .frames(c.frame)
                     .go();
        ASSERT_EQ(r.exit_code, 0) << c.name << ": " << r.stderr_text;
        for (const auto& [flag, want] : c.flags) EXPECT_EQ(hero_at(r, c.frame)[flag], want) << c.name << ": " << flag;
    }
}

TEST(HeroControls, WithoutAGamepadOnlyTheKeyboardCounts) {
    // The dead zone is the platform's until the watcher sets its own, and the
    // watcher is not in this room; a stick on a pad that was never announced
    // reads nothing because `pad` stays -1.
    auto r = scenario::Run()
                 .room("world1_level1", hero_room())
                 .start("world1_level1")
                 .input("1 pad0 leftx 1\n1 pad0 a 1\n2 key d 1\n")
                 .frames(2)
                 .go();
    EXPECT_EQ(r.frame(1)["globals"]["pad"], -1);
    EXPECT_EQ(hero_at(r, 1)["key_right"], 0);
    EXPECT_EQ(hero_at(r, 1)["key_a"], 0);
    EXPECT_EQ(hero_at(r, 2)["key_right"], 1);
}

TEST(HeroControls, TheHeroFollowsGamepadsBeingConnectedAndLost) {
    auto r = scenario::Run()
                 .room("world1_level1", hero_room())
                 .start("world1_level1")
                 .input("2 pad1 connect\n4 pad1 disconnect\n")
                 .frames(5)
                 .go();
    EXPECT_EQ(r.frame(1)["globals"]["pad"], -1);
    EXPECT_EQ(r.frame(2)["globals"]["pad"], 1);
    EXPECT_EQ(r.frame(4)["globals"]["pad"], -1);
    EXPECT_EQ(r.frame(5)["globals"]["pad"], -1);
    std::vector<std::string> want = {"Event = gamepad discovered", "Pad = 1", "Event = gamepad lost", "Pad = 1"};
    EXPECT_EQ(r.log, want);  // the hero alone: no description line, no dead zone set
}

}  // namespace
