// Levers, barrier levers, pressure plates and the barriers they drive,
// played headless in fixture rooms.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace {

using nlohmann::json;

constexpr double kGround = 768;  // top of the floor every fixture stands on

// A floor 2560 pixels wide with the hero standing on it at `hero_x`.
scenario::Map floor_with_hero(double hero_x) {
    scenario::Map m;
    m.add("player", hero_x, 500);
    m.add("ground_wall_solid", 0, kGround, {{"image_xscale", 10}});
    return m;
}

const json& instance(const scenario::Result& r, long long frame, const std::string& kind, std::size_t i = 0) {
    return r.frame(frame)["instances"][kind].at(i);
}

double barrier_y(const scenario::Result& r, long long frame, std::size_t i = 0) {
    return instance(r, frame, "barrier", i)["y"].get<double>();
}

// A recording of `frames` frames for the past self in which only B is
// pressed, on the frames listed (the past self's own frame numbers).
std::string recording_with_b_on(std::vector<int> b_frames, int frames = 12) {
    static const char* kChannels[] = {"leftbutton", "rightbutton", "upbutton",     "downbutton",    "abutton",
                                      "bbutton",    "xbutton",     "righttrigger", "leftstickvalue"};
    std::string text;
    for (const char* channel : kChannels) {
        text += std::string("[") + channel + "]\n";
        for (int f = 1; f <= frames; ++f) {
            bool b =
                std::string(channel) == "bbutton" && std::find(b_frames.begin(), b_frames.end(), f) != b_frames.end();
            text += std::to_string(f) + "=" + (b ? "1" : "0") + "\n";
        }
    }
    return text;
}

// ---------------------------------------------------------------- barriers

TEST(Barrier, AfreshPlacedBarrierSinksOnceAndRests) {
    scenario::Map m = floor_with_hero(300);
    m.add("barrier", 1400, kGround);
    m.add("barrier", 1800, kGround + 30);
    auto r = scenario::Run().room("world1_level1", m).start("world1_level1").frames(5).trace_kinds("barrier").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // The ends come from the box where it was placed: 512 tall, reference point at the bottom.
    EXPECT_EQ(instance(r, 1, "barrier")["open"], kGround - 512);
    EXPECT_EQ(instance(r, 1, "barrier")["closed"], kGround);
    for (long long f : {1, 5}) {
        EXPECT_EQ(barrier_y(r, f, 0), kGround + 40) << "frame " << f;
        EXPECT_EQ(barrier_y(r, f, 1), kGround + 70) << "frame " << f;  // overshoots by up to 39 pixels
    }
}

// ---------------------------------------------------------------- barrier levers

TEST(BarrierLever, RaisesItsBarrierAfterTheThrowAndASecondPressLowersIt) {
    scenario::Map m = floor_with_hero(1000);
    m.add("barrier", 1400, kGround, {{"identifier", 1}});
    m.add("levelbarrier", 1000, kGround, {{"identifier", 1}});
    // B at frame 3 starts the throw; the press at 6 falls inside it and changes nothing.
    auto r = scenario::Run()
                 .room("world1_level1", m)
                 .start("world1_level1")
                 .input("1 pad0 connect\n3 pad0 b 1\n4 pad0 b 0\n6 pad0 b 1\n7 pad0 b 0\n30 pad0 b 1\n31 pad0 b 0\n")
                 .frames(55)
                 .trace_kinds("barrier,levelbarrier")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    struct Row {
        long long frame;
        double lever_image, flip, powered, barrier_y;
    };
    const Row rows[] = {
        {2, 0, 0, 0, 808},  {3, 0, 1, 0, 808},  {4, 1, 1, 0, 808},
        {9, 6, 1, 0, 808},  {10, 6, 0, 1, 808},  // the last image shows: the throw ends and powers the barrier
        {11, 6, 0, 1, 768}, {12, 6, 0, 1, 728}, {24, 6, 0, 1, 248},
        {29, 6, 0, 1, 248}, {30, 6, 1, 1, 248}, {31, 5, 1, 1, 248},
        {36, 0, 1, 1, 248}, {37, 0, 0, 0, 248},  // back on the first image: the power is cut
        {38, 0, 0, 0, 288}, {51, 0, 0, 0, 808}, {55, 0, 0, 0, 808},
    };
    for (const Row& row : rows) {
        const json& lever = instance(r, row.frame, "levelbarrier");
        EXPECT_EQ(lever["image_index"], row.lever_image) << "frame " << row.frame;
        EXPECT_EQ(lever["flip"], row.flip) << "frame " << row.frame;
        EXPECT_EQ(instance(r, row.frame, "barrier")["powered"], row.powered) << "frame " << row.frame;
        EXPECT_EQ(barrier_y(r, row.frame), row.barrier_y) << "frame " << row.frame;
    }
}

TEST(BarrierLever, PlacedWithFlipItThrowsItselfAndDrivesOnlyTheLastMatchingBarrier) {
    scenario::Map m = floor_with_hero(300);
    m.add("barrier", 1400, kGround, {{"identifier", 2}});
    m.add("barrier", 1800, kGround, {{"identifier", 2}});
    m.add("barrier", 2200, kGround, {{"identifier", 3}});
    m.add("levelbarrier", 1000, kGround, {{"identifier", 2}, {"flip", 1}});
    auto r = scenario::Run()
                 .room("world1_level1", m)
                 .start("world1_level1")
                 .frames(12)
                 .trace_kinds("barrier,levelbarrier")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(instance(r, 1, "levelbarrier")["device"], instance(r, 1, "barrier", 1)["id"]);
    EXPECT_EQ(instance(r, 6, "barrier", 1)["powered"], 0);
    EXPECT_EQ(instance(r, 7, "barrier", 1)["powered"], 1);
    EXPECT_EQ(barrier_y(r, 12, 1), 808 - 5 * 40);
    EXPECT_EQ(barrier_y(r, 12, 0), 808);  // same identifier, but not the one driven
    EXPECT_EQ(barrier_y(r, 12, 2), 808);
}

TEST(BarrierLever, WithoutAMatchingBarrierNothingMoves) {
    scenario::Map m = floor_with_hero(300);
    m.add("barrier", 1400, kGround, {{"identifier", 1}});
    m.add("levelbarrier", 1000, kGround, {{"identifier", 9}, {"flip", 1}});
    auto r = scenario::Run()
                 .room("world1_level1", m)
                 .start("world1_level1")
                 .frames(15)
                 .trace_kinds("barrier,levelbarrier")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(instance(r, 15, "barrier")["powered"], 0);
    EXPECT_EQ(barrier_y(r, 15), 808);
}

TEST(BarrierLever, ThePastSelfThrowsItWithAReplayedB) {
    // The hero stands at the lever and the past self far off: they swap places.
    scenario::Map m = floor_with_hero(1000);
    m.add("clone1", 300, kGround);
    m.add("barrier", 1400, kGround, {{"identifier", 1}});
    m.add("levelbarrier", 1000, kGround, {{"identifier", 1}});
    auto r = scenario::Run()
                 .room("world1_level5a", m)
                 .start("world1_level5a")
                 .file("world1_level5.ini", recording_with_b_on({4}))
                 .frames(12)
                 .trace_kinds("barrier,levelbarrier")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.frame(4)["clone1"]["x"], 1000);
    EXPECT_EQ(r.frame(4)["clone1"]["key_b"], 1);
    EXPECT_EQ(instance(r, 3, "levelbarrier")["flip"], 0);
    EXPECT_EQ(instance(r, 4, "levelbarrier")["flip"], 1);
    EXPECT_EQ(instance(r, 11, "barrier")["powered"], 1);
}

// ---------------------------------------------------------------- levers and wires

TEST(Lever, PowersTheNearestWireWhenItsThrowEnds) {
    scenario::Map m = floor_with_hero(300);
    m.add("ladder2", 1600, kGround - 512);
    m.add("lever", 1000, kGround, {{"flip", 1}});
    m.add("ladder2", 1300, kGround - 512);  // placed after the lever, and nearer
    auto r =
        scenario::Run().room("world1_level1", m).start("world1_level1").frames(8).trace_kinds("lever,ladder2").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(instance(r, 1, "lever")["wire"], instance(r, 1, "ladder2", 1)["id"]);
    EXPECT_EQ(instance(r, 6, "ladder2", 1)["powered"], 0);
    EXPECT_EQ(instance(r, 7, "ladder2", 1)["powered"], 1);
    EXPECT_EQ(instance(r, 8, "ladder2", 0)["powered"], 0);
    EXPECT_EQ(instance(r, 7, "lever")["image_index"], 6);
    EXPECT_EQ(instance(r, 7, "lever")["flip"], 0);
}

TEST(Lever, ThrowsBackwardWhenItsWireIsAlreadyPowered) {
    scenario::Map m = floor_with_hero(300);
    m.add("ladder2", 1300, kGround - 512, {{"powered", 1}});
    m.add("lever", 1000, kGround, {{"flip", 1}, {"image_index", 3}});
    auto r =
        scenario::Run().room("world1_level1", m).start("world1_level1").frames(5).trace_kinds("lever,ladder2").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(instance(r, 1, "lever")["image_index"], 2);
    EXPECT_EQ(instance(r, 3, "lever")["image_index"], 0);
    EXPECT_EQ(instance(r, 3, "ladder2")["powered"], 1);
    EXPECT_EQ(instance(r, 4, "ladder2")["powered"], 0);
    EXPECT_EQ(instance(r, 5, "lever")["flip"], 0);
}

// ---------------------------------------------------------------- draw depth

// Every switch stands just in front of the hero. The lever and the plate
// follow the hero's depth on every frame; the barrier lever and the reset
// lever take it once, from a hero placed before them at their creation and
// from one placed after them when the room starts. The hero's depth is 0
// until its first frame makes it -5.
TEST(Switches, StandJustInFrontOfTheHero) {
    struct Case {
        const char* kind;
        double depth_on_frame_3;
    };
    const Case cases[] = {{"lever", -6}, {"pressureplate_barrier", -6}, {"levelbarrier", -1}, {"leverreset", -1}};
    for (const Case& c : cases) {
        for (bool placed_before_hero : {false, true}) {
            scenario::Map m;
            if (placed_before_hero) m.add(c.kind, 1000, kGround);
            m.add("player", 300, 500);
            if (!placed_before_hero) m.add(c.kind, 1000, kGround);
            m.add("ground_wall_solid", 0, kGround, {{"image_xscale", 10}});
            auto r = scenario::Run().room("world1_level1", m).start("world1_level1").frames(3).trace_kinds(c.kind).go();
            const std::string where = std::string(c.kind) + (placed_before_hero ? " placed before the hero" : "");
            ASSERT_EQ(r.exit_code, 0) << where << ": " << r.stderr_text;
            EXPECT_EQ(r.frame(3)["player"]["depth"], -5) << where;
            EXPECT_EQ(instance(r, 3, c.kind)["depth"], c.depth_on_frame_3) << where;
        }
    }
}

// ---------------------------------------------------------------- pressure plates

struct PlateCase {
    const char* name;
    const char* room;
    std::vector<std::pair<std::string, json>> on_plate;  // kind and settings, placed on the plate
    bool hero_on_plate;
    bool pressed;
};

TEST(PressurePlate, WhatPressesIt) {
    const PlateCase cases[] = {
        {"nothing", "world1_level1", {}, false, false},
        {"the hero", "world1_level1", {}, true, true},
        {"a dead hero", "world1_level1", {{"player", {{"lifestate", 0}}}}, true, true},
        {"a crate", "world1_level1", {{"cratealive", json::object()}}, false, true},
        {"a runner", "world1_level1", {{"enemy_new", json::object()}}, false, true},
        {"the other runner", "world1_level1", {{"enemy2_new", json::object()}}, false, true},
        {"a beetle", "world1_level1", {{"enemy3", json::object()}}, false, false},
        {"a capling", "world1_level1", {{"enemy4", json::object()}}, false, false},
        {"the past self", "world1_level5a", {{"clone1", json::object()}}, false, true},
    };
    const double plate_x = 1400;
    for (const PlateCase& c : cases) {
        scenario::Map m;
        bool dead_hero = !c.on_plate.empty() && c.on_plate[0].first == "player";
        bool past_self = !c.on_plate.empty() && c.on_plate[0].first == "clone1";
        // The past self swaps places with the hero: place the hero where it should end up.
        m.add("player", c.hero_on_plate || past_self ? plate_x : 300, kGround,
              dead_hero ? c.on_plate[0].second : json::object());
        m.add("ground_wall_solid", 0, kGround, {{"image_xscale", 10}});
        m.add("barrier", 2000, kGround, {{"identifier", 0}});
        m.add("pressureplate_barrier", plate_x, kGround);  // its identifier is 0 unless a level says otherwise
        for (const auto& [kind, props] : c.on_plate) {
            if (kind == "player") continue;
            m.add(kind, past_self ? 300 : plate_x, kind == "cratealive" ? kGround - 80 : kGround, props);
        }
        auto run = scenario::Run().room(c.room, m).start(c.room).frames(2).trace_kinds("barrier,pressureplate_barrier");
        if (past_self) run.file("world1_level5.ini", recording_with_b_on({}));
        auto r = run.go();
        ASSERT_EQ(r.exit_code, 0) << c.name << ": " << r.stderr_text;
        const double want = c.pressed ? 1 : 0;
        EXPECT_EQ(instance(r, 2, "pressureplate_barrier")["on"], want) << c.name;
        EXPECT_EQ(instance(r, 2, "pressureplate_barrier")["image_index"], want) << c.name;
        EXPECT_EQ(instance(r, 2, "barrier")["powered"], want) << c.name;
    }
}

TEST(PressurePlate, HoldsItsBarrierOpenOnlyWhileSomethingStandsOnIt) {
    scenario::Map m = floor_with_hero(1400);
    m.add("barrier", 2000, kGround, {{"identifier", 5}});
    m.add("pressureplate_barrier", 1400, kGround, {{"identifier", 5}});
    // The hero stands on the plate, then walks off it to the left from frame 20.
    auto r = scenario::Run()
                 .room("world1_level1", m)
                 .start("world1_level1")
                 .input("1 pad0 connect\n20 pad0 dpleft 1\n25 pad0 dpleft 0\n")
                 .frames(45)
                 .trace_kinds("barrier,pressureplate_barrier")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(barrier_y(r, 19), 248);  // risen all the way while pressed
    long long released = 0;
    for (long long f = 20; f <= 25 && !released; ++f)
        if (instance(r, f, "pressureplate_barrier")["on"] == 0) released = f;
    ASSERT_GT(released, 0) << "the hero never left the plate";
    EXPECT_EQ(instance(r, released, "barrier")["powered"], 0);
    EXPECT_EQ(barrier_y(r, 45), 808);  // closed again
}

TEST(PressurePlate, DecidesOverABarrierLeverOnTheSameBarrier) {
    scenario::Map m = floor_with_hero(300);
    m.add("barrier", 2000, kGround, {{"identifier", 4}});
    m.add("levelbarrier", 1000, kGround, {{"identifier", 4}, {"flip", 1}});
    m.add("pressureplate_barrier", 1400, kGround, {{"identifier", 4}});
    auto r = scenario::Run().room("world1_level1", m).start("world1_level1").frames(20).trace_kinds("barrier").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    for (long long f : {7, 12, 20}) EXPECT_EQ(instance(r, f, "barrier")["powered"], 0) << "frame " << f;
    EXPECT_EQ(barrier_y(r, 20), 808);
}

}  // namespace
