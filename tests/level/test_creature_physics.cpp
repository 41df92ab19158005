// The shared creature model: falling and walking, the stomp rule with the
// hero and the past self, the bounce chain and the bodies stomped creatures
// leave. Creatures that must stay put get no gravity or no walking speed
// from the room, as a level can give them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/creature_rooms.h"
#include "support/scenario.h"

namespace {

using creature_rooms::floor_room;
using creature_rooms::kFloor;
using creature_rooms::pit_room;
using nlohmann::json;

// Walked off the pit room's ledge, the hero's feet pass (1500, 1240) on
// frame 11 and (1560, 1294) on frame 12.
const char kWalkRight[] = "1 pad0 connect\n2 pad0 dpright 1\n";

// A recording of world1_level5 in which right is held from the second frame
// on: the past self replays it as the hero's script walks.
std::string walk_right_recording() {
    std::string rec;
    for (const char* section : {"leftbutton", "rightbutton", "upbutton", "downbutton", "abutton", "bbutton", "xbutton",
                                "righttrigger", "leftstickvalue"}) {
        rec += std::string("[") + section + "]\n";
        for (int k = 1; k <= 40; ++k)
            rec += std::to_string(k) + "=" + (std::string(section) == "rightbutton" && k > 1 ? "1" : "0") + "\n";
    }
    return rec;
}

std::vector<std::string> stomp_lines(const json& frame) {
    std::vector<std::string> out;
    for (const auto& l : frame["log"])
        if (l.get<std::string>().rfind("Player: ", 0) == 0) out.push_back(l.get<std::string>());
    return out;
}

// A creature that neither falls nor walks: the target of a stomp.
json hovering(json extra = json::object()) {
    json p = {{"y_speed_gravity", 0}, {"x_speed_max", 0}};
    p.update(extra);
    return p;
}

scenario::Result run(const scenario::Map& m, long long frames, const std::string& kinds,
                     const std::string& input = kWalkRight, const std::string& room = "world1_level1") {
    auto r = scenario::Run().room(room, m).start(room).input(input).frames(frames).trace_kinds(kinds).go();
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    return r;
}

const json& creature(const scenario::Result& r, long long f, const std::string& kind, std::size_t i = 0) {
    return r.frame(f)["instances"][kind][i];
}

double num(const json& j) { return j.get<double>(); }

bool has_stomp_sound(const json& frame) {
    for (const auto& s : frame["sounds"])
        if (s.get<std::string>().rfind("sound_stomp", 0) == 0) return true;
    return false;
}

// The first frame on which the creature is dead, 0 if it never dies.
long long death_frame(const scenario::Result& r, const std::string& kind, std::size_t i = 0) {
    for (long long f = 1; f <= static_cast<long long>(r.frames.size()); ++f)
        if (num(creature(r, f, kind, i)["lifestate"]) == 0) return f;
    return 0;
}

// ---- movement ----

TEST(CreaturePhysics, FallsByTheKindsGravityUpToItsLimitAndWalks15PixelsAFrame) {
    struct Case {
        std::string kind;
        std::vector<double> drops;  // y gained on frames 1, 2, ...
    };
    const std::vector<Case> cases = {
        {"enemy3", {0, 5, 10, 10, 10, 10}},
        {"enemy4", {0, 5, 10, 15, 20, 25, 30, 35, 40, 40}},
        {"enemy5", {0, 5, 10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        scenario::Map m = floor_room();
        m.add(c.kind, 2000, 200);
        auto r = run(m, 12, c.kind, "");
        double y = 200, x = 2000;
        for (std::size_t f = 0; f < c.drops.size(); ++f) {
            const json& e = creature(r, static_cast<long long>(f + 1), c.kind);
            y += c.drops[f];
            EXPECT_EQ(num(e["y"]), y) << c.kind << " frame " << f + 1;
            EXPECT_EQ(num(e["x"]), x) << c.kind << " frame " << f + 1;
            x -= 15;  // no sideways move on the first frame, then 15 a frame to the left
        }
    }
}

TEST(CreaturePhysics, StandsOnTheGroundOfItsWorldAndFallsThroughTheOther) {
    struct Case {
        std::string wall;
        double lifestate;
        bool lands;
    };
    const std::vector<Case> cases = {
        {"ground_wall_alive", 1, true}, {"ground_wall_alive", 0, false}, {"ground_wall_dead", 0, true},
        {"ground_wall_dead", 1, false}, {"ground_wall_solid", 0, true},  {"ground_wall_solid", 1, true},
    };
    for (const Case& c : cases) {
        scenario::Map m;
        m.add(c.wall, 0, kFloor, {{"image_xscale", 16}});
        m.add("enemy3", 2000, 900, {{"lifestate", c.lifestate}});
        auto r = run(m, 40, "enemy3", "");
        const json& e = creature(r, 40, "enemy3");
        std::string what = c.wall + " lifestate " + std::to_string(c.lifestate);
        if (c.lands) {
            EXPECT_EQ(num(e["y"]), kFloor) << what;
            EXPECT_EQ(num(e["on_ground"]), 1) << what;
            EXPECT_EQ(num(e["y_speed"]), 5) << what << ": stopped, then gravity for the next frame's try";
        } else {
            EXPECT_GT(num(e["y"]), kFloor + 100) << what;
            EXPECT_EQ(num(e["on_ground"]), 0) << what;
        }
    }
}

// A wall stands on the floor from x 1000 to 1256; the beetle's box reaches
// 60 pixels to either side of its x.
TEST(CreaturePhysics, AWallStopsTheWalkFlushAndTurnsTheCreatureAround) {
    scenario::Map m = floor_room();
    m.add("ground_wall_solid", 1000, kFloor - 256);
    m.add("enemy3", 1500, kFloor);
    auto r = run(m, 30, "enemy3", "");
    long long turned = 0;
    for (long long f = 1; f <= 30 && !turned; ++f)
        if (num(creature(r, f, "enemy3")["dir"]) == 1) turned = f;
    ASSERT_GT(turned, 0) << "never reached the wall";
    EXPECT_EQ(num(creature(r, turned, "enemy3")["x"]), 1256 + 60) << "stops where its box touches the wall";
    EXPECT_EQ(num(creature(r, turned + 1, "enemy3")["x"]), 1256 + 60 + 15) << "walks back from the next frame";
    EXPECT_EQ(num(creature(r, turned + 1, "enemy3")["image_xscale"]), 1);
}

// The barrier (box 104 wide, 512 tall) sinks 40 pixels on its first frame
// and rests with its top at y 552.
TEST(CreaturePhysics, WalkersPassThroughBarriersButStandOnThem) {
    {
        scenario::Map m = floor_room();
        m.add("barrier", 1200, kFloor);
        m.add("enemy3", 1500, kFloor);
        auto r = run(m, 40, "enemy3", "");
        EXPECT_LT(num(creature(r, 40, "enemy3")["x"]), 1200 - 52 - 60) << "walked on through the barrier";
        EXPECT_EQ(num(creature(r, 40, "enemy3")["dir"]), -1);
    }
    {
        scenario::Map m = floor_room();
        m.add("barrier", 1200, kFloor);
        m.add("enemy3", 1200, 400, hovering({{"y_speed_gravity", 5}}));
        auto r = run(m, 60, "enemy3", "");
        EXPECT_EQ(num(creature(r, 60, "enemy3")["y"]), 552) << "rests on the barrier's top";
        EXPECT_EQ(num(creature(r, 60, "enemy3")["on_ground"]), 1);
    }
}

// ---- the stomp rule ----

// The hero reaches the creature's box from above on frame 12, its feet at
// y 1294; a creature hovering at y 1340 has its box top at 1256 and its
// stomp line at 1308 (a quarter of 128 above the bottom).
struct StompCase {
    std::string name;
    double hero_life, creature_life;
    bool bounce, body;
    double hero_life_after;
};

TEST(CreaturePhysics, StompFromAboveKillsTheCreatureAndBouncesAStomperOfTheSameWorld) {
    const std::vector<StompCase> cases = {
        {"alive on alive", 1, 1, true, true, 1},
        {"dead on alive", 0, 1, false, true, 0},
        {"dead on dead", 0, 0, true, false, 0},
    };
    for (const StompCase& c : cases) {
        scenario::Map m = pit_room(c.hero_life);
        m.add("enemy3", 1560, 1340, hovering({{"lifestate", c.creature_life}}));
        auto r = run(m, 14, "enemy3,deadbody");
        const json& f12 = r.frame(12);
        EXPECT_EQ(num(f12["player"]["y"]), 1294) << c.name << ": the fixture's fall changed";
        EXPECT_EQ(num(creature(r, 12, "enemy3")["lifestate"]), 0) << c.name;
        EXPECT_EQ(num(creature(r, 11, "enemy3")["lifestate"]), c.creature_life) << c.name << ": not before";
        EXPECT_EQ(num(f12["player"]["vsp"]), c.bounce ? -72 : 54) << c.name;
        EXPECT_EQ(num(f12["globals"]["bouncespeed"]), c.bounce ? 92 : 72) << c.name;
        EXPECT_TRUE(has_stomp_sound(f12)) << c.name;
        EXPECT_EQ(num(creature(r, 12, "enemy3")["bouncetimer"]), 10) << c.name;
        EXPECT_EQ(f12["instances"]["deadbody"].size(), c.body ? 1u : 0u) << c.name;
        EXPECT_EQ(num(f12["player"]["lifestate"]), c.hero_life_after) << c.name;
    }
}

// The stomp line lies a quarter of the beetle's 128-pixel image above the
// bottom of its box: the hero's feet at 1294 must be above it, strictly.
TEST(CreaturePhysics, TheStompLineIsAQuarterOfTheHeightAboveTheBoxBottom) {
    struct Case {
        double creature_y;  // the line is 32 above it
        bool stomp;
    };
    for (Case c : {Case{1327, true}, Case{1326, false}}) {
        scenario::Map m = pit_room();
        m.add("enemy3", 1560, c.creature_y, hovering());
        auto r = run(m, 12, "enemy3");
        std::string what = "line at " + std::to_string(static_cast<int>(c.creature_y - 32));
        ASSERT_EQ(num(r.frame(11)["player"]["lifestate"]), 1) << what << ": no touch before frame 12";
        EXPECT_EQ(num(r.frame(12)["player"]["lifestate"]), c.stomp ? 1 : 0) << what;
        EXPECT_EQ(num(creature(r, 12, "enemy3")["lifestate"]), c.stomp ? 0 : 1) << what;
    }
}

TEST(CreaturePhysics, AliveHeroFallsIntoADeadCreatureAndDiesBelowTheStompLine) {
    scenario::Map m = pit_room();
    m.add("enemy3", 1560, 1340, hovering({{"lifestate", 0}}));
    auto r = run(m, 14, "enemy3,deadbody");
    EXPECT_EQ(num(r.frame(12)["player"]["lifestate"]), 1) << "feet still above the line";
    EXPECT_EQ(num(r.frame(12)["player"]["vsp"]), 54) << "no bounce, no solid contact";
    EXPECT_EQ(num(r.frame(13)["player"]["y"]), 1354);
    EXPECT_EQ(num(r.frame(13)["player"]["lifestate"]), 0) << "feet below the line";
    EXPECT_TRUE(r.frame(13)["instances"]["deadbody"].empty()) << "a dead creature leaves no body";
    // The log line is written on every frame of overlap: the hero's feet, and
    // the creature's box bottom less half its height (1340 - 64).
    for (long long f : {12, 13}) {
        std::string want =
            "Player: " + std::to_string(static_cast<int>(num(r.frame(f)["player"]["y"]))) + ", Enemy: 1276";
        EXPECT_EQ(stomp_lines(r.frame(f)), std::vector<std::string>{want}) << "frame " << f;
    }
    EXPECT_TRUE(stomp_lines(r.frame(11)).empty()) << "no line without overlap";
}

TEST(CreaturePhysics, TouchFromTheSideKillsTheHeroWhateverTheWorlds) {
    struct Case {
        double hero_life, creature_life;
    };
    for (Case c : {Case{1, 1}, Case{1, 0}, Case{0, 1}}) {
        scenario::Map m = floor_room();
        m.add("player", 900, kFloor, {{"lifestate", c.hero_life}});
        m.add("enemy3", 1200, kFloor, {{"lifestate", c.creature_life}});
        auto r = run(m, 20, "enemy3,deadbody", "1 pad0 connect\n");
        std::string what = "hero " + std::to_string(c.hero_life) + " creature " + std::to_string(c.creature_life);
        EXPECT_EQ(num(r.last()["player"]["lifestate"]), 0) << what;
        EXPECT_EQ(num(creature(r, 20, "enemy3")["lifestate"]), c.creature_life) << what;
        EXPECT_TRUE(r.last()["instances"]["deadbody"].empty()) << what;
    }
}

// A creature that bounced a stomper in the last ten frames bounces nobody,
// but a stomp still kills it. The countdown starts where the level puts it.
TEST(CreaturePhysics, NoBounceWhileTheBounceTimerRunsButTheStompStillKills) {
    struct Case {
        double timer_at_start;
        bool bounce;
    };
    // The stomp comes on frame 12, when the timer has lost 12.
    for (Case c : {Case{11, true}, Case{12, false}, Case{20, false}}) {
        scenario::Map m = pit_room();
        m.add("enemy3", 1560, 1340, hovering({{"bouncetimer", c.timer_at_start}}));
        auto r = run(m, 12, "enemy3,deadbody");
        const json& f12 = r.frame(12);
        std::string what = "timer " + std::to_string(c.timer_at_start);
        EXPECT_EQ(num(f12["player"]["vsp"]), c.bounce ? -72 : 54) << what;
        EXPECT_EQ(has_stomp_sound(f12), c.bounce) << what;
        EXPECT_EQ(num(creature(r, 12, "enemy3")["bouncetimer"]), c.bounce ? 10 : c.timer_at_start - 12) << what;
        EXPECT_EQ(num(creature(r, 12, "enemy3")["lifestate"]), 0) << what;
        EXPECT_EQ(f12["instances"]["deadbody"].size(), 1u) << what;
        EXPECT_EQ(num(f12["player"]["lifestate"]), 1) << what;
    }
}

// Four hovering creatures along the hero's arcs: each bounce starts from the
// global bounce speed, which grows by 20 and is held to 108 by the creatures.
TEST(CreaturePhysics, BounceChainGoesMinus72Minus92Minus108Minus108) {
    scenario::Map m = pit_room();
    m.add("enemy3", 1560, 1340, hovering());
    m.add("enemy3", 2940, 1340, hovering());
    m.add("enemy3", 4740, 1380, hovering());
    m.add("enemy3", 6840, 1380, hovering());
    auto r = run(m, 101, "enemy3");
    const std::vector<double> want_vsp = {-72, -92, -108, -108};
    const std::vector<double> want_global = {92, 108, 108, 108};
    for (std::size_t i = 0; i < 4; ++i) {
        long long f = death_frame(r, "enemy3", i);
        ASSERT_GT(f, 0) << "creature " << i << " was never stomped";
        EXPECT_EQ(num(r.frame(f)["player"]["vsp"]), want_vsp[i]) << "bounce " << i;
        EXPECT_EQ(num(r.frame(f)["globals"]["bouncespeed"]), want_global[i]) << "bounce " << i;
        EXPECT_EQ(num(r.frame(f)["player"]["lifestate"]), 1) << "bounce " << i;
    }
}

// Without a creature of the shared model in the room nothing holds the global
// bounce speed to 108: the runner enemy_new lets it grow.
TEST(CreaturePhysics, OnlyTheSharedModelHoldsTheGlobalBounceSpeedTo108) {
    for (bool with_urchin : {false, true}) {
        scenario::Map m = pit_room();
        json still = {{"grav", 0}, {"movespeed", 0}};
        // enemy_new's box is 112 tall with its stomp line 40 above the bottom:
        // the hero lands on the first on frame 11 and on the second on frame 38.
        m.add("enemy_new", 1560, 1350, still);
        m.add("enemy_new", 3120, 1350, still);
        if (with_urchin) m.add("enemy5", 7000, 400, hovering());
        auto r = run(m, 60, "enemy_new");
        std::vector<long long> stuns;
        for (long long f = 2; f <= 60; ++f)
            for (std::size_t i = 0; i < 2; ++i)
                if (num(creature(r, f, "enemy_new", i)["stunned"]) > num(creature(r, f - 1, "enemy_new", i)["stunned"]))
                    stuns.push_back(f);
        ASSERT_EQ(stuns.size(), 2u) << (with_urchin ? "with" : "without") << " the urchin";
        EXPECT_EQ(num(r.frame(stuns[0])["player"]["vsp"]), -82);
        EXPECT_EQ(num(r.frame(stuns[1])["globals"]["bouncespeed"]), with_urchin ? 108 : 112);
    }
}

// Both walk off the ledge side by side and land on the creature in the same
// frame. A live creature dies under the hero's feet; a dead one in a dead
// trio would bounce both, but its one bounce timer is spent on the hero.
TEST(CreaturePhysics, HeroAndPastSelfStompingTogetherOnlyTheHeroBounces) {
    for (double world : {1.0, 0.0}) {
        scenario::Map m = pit_room(world);
        m.add("clone1", 900, kFloor, {{"lifestate", world}});
        m.add("enemy3", 1560, 1340, hovering({{"lifestate", world}}));
        auto r = scenario::Run()
                     .room("world1_level5a", m)
                     .start("world1_level5a")
                     .file("world1_level5.ini", walk_right_recording())
                     .input(kWalkRight)
                     .frames(12)
                     .trace_kinds("enemy3,deadbody")
                     .go();
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        std::string what = world == 1 ? "all alive" : "all dead";
        const json& f12 = r.frame(12);
        ASSERT_FALSE(f12["clone1"].is_null());
        EXPECT_EQ(num(f12["clone1"]["x"]), num(f12["player"]["x"])) << what << ": the fixture needs them side by side";
        EXPECT_EQ(num(f12["clone1"]["y"]), num(f12["player"]["y"])) << what;
        EXPECT_EQ(num(f12["player"]["vsp"]), -72) << what;
        EXPECT_EQ(num(f12["clone1"]["vsp"]), 54) << what;
        EXPECT_EQ(num(f12["clone1"]["bouncespeed"]), 60) << what;
        EXPECT_EQ(num(f12["clone1"]["lifestate"]), world) << what << ": a stomp from above does not kill the stomper";
        EXPECT_EQ(f12["instances"]["deadbody"].size(), world == 1 ? 1u : 0u) << what;
    }
}

TEST(CreaturePhysics, PastSelfBouncesWithItsOwnBounceSpeedAndRaisesIt) {
    const std::string rec = walk_right_recording();
    // The hero stays back on the ledge; the past self takes its walk.
    scenario::Map m = pit_room();
    m.add("clone1", 900, kFloor);
    m.add("enemy3", 1560, 1340, hovering());
    auto r = scenario::Run()
                 .room("world1_level5a", m)
                 .start("world1_level5a")
                 .file("world1_level5.ini", rec)
                 .input("1 pad0 connect\n")
                 .frames(12)
                 .trace_kinds("enemy3")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const json& f12 = r.frame(12);
    EXPECT_EQ(num(f12["clone1"]["vsp"]), -60) << "-(0 + its own 60), not the global 72";
    EXPECT_EQ(num(f12["clone1"]["bouncespeed"]), 80);
    EXPECT_EQ(num(f12["globals"]["bouncespeed"]), 72) << "the global is the hero's";
    EXPECT_TRUE(stomp_lines(f12).empty()) << "only the hero's overlap is logged";
}

// ---- the dead body ----

TEST(CreaturePhysics, BodyShowsTheDeadImageOfItsCreatureAndItsMirror) {
    struct Case {
        double enemy;
        std::string sprite;
    };
    const std::vector<Case> cases = {
        {1, "enemy_dead1"}, {2, "enemy_dead2"}, {3, "enemy3_dead"},
        {4, "enemy4_dead"}, {7, "deadbody"},    {2.5, "deadbody"},
    };
    for (const Case& c : cases) {
        scenario::Map m = pit_room();
        m.add("enemy3", 1560, 1340, hovering({{"enemy", c.enemy}}));
        auto r = run(m, 12, "enemy3,deadbody");
        ASSERT_EQ(r.frame(12)["instances"]["deadbody"].size(), 1u) << c.enemy;
        const json& body = r.frame(12)["instances"]["deadbody"][0];
        EXPECT_EQ(body["sprite"], c.sprite) << c.enemy;
        EXPECT_EQ(num(body["x"]), 1560) << c.enemy;
        EXPECT_EQ(num(body["image_xscale"]), -1) << "the beetle walks left";
    }
}

// The body falls through the pit at its limit of 10 pixels a frame, never
// sideways, and is gone after 61 frames.
TEST(CreaturePhysics, BodyFallsAtTenPixelsAFrameAndLives61Frames) {
    scenario::Map m = pit_room();
    m.add("enemy3", 1560, 1340, hovering());
    auto r = run(m, 80, "deadbody");
    ASSERT_EQ(r.frame(12)["instances"]["deadbody"].size(), 1u);
    double y = 1340;
    const std::vector<double> drops = {0, 5, 10, 10, 10};
    for (std::size_t i = 0; i < drops.size(); ++i) {
        y += drops[i];
        const json& body = r.frame(13 + static_cast<long long>(i))["instances"]["deadbody"][0];
        EXPECT_EQ(num(body["y"]), y) << "frame " << 13 + i;
        EXPECT_EQ(num(body["x"]), 1560);
    }
    // Its frames run from 13 on; the 61st removes it.
    EXPECT_EQ(r.frame(13 + 59)["instances"]["deadbody"].size(), 1u);
    EXPECT_TRUE(r.frame(13 + 60)["instances"]["deadbody"].empty());
}

TEST(CreaturePhysics, BodyLandsOnAliveAndAlwaysSolidGroundOnly) {
    struct Case {
        std::string under;
        bool lands;
    };
    for (const Case& c : std::vector<Case>{{"ground_wall_alive", true},
                                           {"ground_wall_solid", true},
                                           {"ground_wall_dead", false},
                                           {"barrier", false}}) {
        scenario::Map m = pit_room(0);  // a dead hero: the creature dies and leaves a body, no bounce
        m.add("enemy3", 1560, 1340, hovering());
        if (c.under == "barrier") m.add("barrier", 1560, 1400 + 512 - 40);  // its top rests at 1400
        else m.add(c.under, 1400, 1400);
        auto r = run(m, 40, "deadbody");
        ASSERT_FALSE(r.frame(40)["instances"]["deadbody"].empty()) << c.under;
        const json& body = r.frame(40)["instances"]["deadbody"][0];
        if (c.lands) {
            EXPECT_EQ(num(body["y"]), 1400) << c.under;
        } else {
            EXPECT_GT(num(body["y"]), 1400) << c.under;
        }
    }
}

}  // namespace
