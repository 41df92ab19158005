// The five creature kinds: the runners' step-up, walls and stun, contact
// with the hero, hazards and bones, what the dead leave behind, leaving the
// room, and the spawner.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "level/creature_rooms.h"
#include "support/scenario.h"

namespace {

using creature_rooms::floor_room;
using creature_rooms::kFloor;
using creature_rooms::pit_room;
using nlohmann::json;

const char kConnect[] = "1 pad0 connect\n";

// As in the physics tests: the hero walks off a ledge ending at x 1024 and
// falls into a pit with a floor at y 1856. With right held for frames 2 to 4
// only, it falls straight down at x 1080, its feet at 1240 on frame 11.
const char kStepOffLedge[] = "1 pad0 connect\n2 pad0 dpright 1\n5 pad0 dpright 0\n";

scenario::Result run(const scenario::Map& m, long long frames, const std::string& kinds,
                     const std::string& input = kConnect) {
    auto r = scenario::Run()
                 .room("world1_level1", m)
                 .start("world1_level1")
                 .input(input)
                 .frames(frames)
                 .trace_kinds(kinds)
                 .go();
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    return r;
}

const json& instances(const scenario::Result& r, long long f, const std::string& kind) {
    return r.frame(f)["instances"][kind];
}
const json& creature(const scenario::Result& r, long long f, const std::string& kind, std::size_t i = 0) {
    return instances(r, f, kind)[i];
}
double num(const json& j) { return j.get<double>(); }

// Half the width of each kind's collision box.
double half_width(const std::string& kind) {
    if (kind == "enemy_new") return 52;
    if (kind == "enemy2_new") return 60;
    if (kind == "enemy4") return 56;
    return 60;  // enemy3
}

// ---- the runner mover ----

// A block rises `height` pixels above the floor from x 1500; the runner walks
// right into it from x 1200.
TEST(CreatureKinds, RunnersClimbStepsUpToTheFirstLiftAboveTheirSpeed) {
    struct Case {
        std::string kind;
        double height;
        bool climbs;
    };
    const std::vector<Case> cases = {
        {"enemy_new", 30, true},
        {"enemy_new", 31, false},
        {"enemy2_new", 20, true},
        {"enemy2_new", 21, false},
    };
    for (const Case& c : cases) {
        scenario::Map m = floor_room();
        m.add("ground_wall_solid", 1500, kFloor - c.height);
        m.add(c.kind, 1200, kFloor);
        auto r = run(m, 40, c.kind);
        std::string what = c.kind + " step " + std::to_string(static_cast<int>(c.height));
        double max_x = 0;
        bool on_step = false, turned = false;
        for (long long f = 1; f <= 40; ++f) {
            const json& e = creature(r, f, c.kind);
            max_x = std::max(max_x, num(e["x"]));
            on_step = on_step || num(e["y"]) == kFloor - c.height;
            turned = turned || num(e["dir"]) == -1;
        }
        EXPECT_EQ(on_step, c.climbs) << what;
        EXPECT_EQ(turned, !c.climbs) << what;
        if (!c.climbs) {
            EXPECT_EQ(max_x, 1500 - half_width(c.kind)) << what << ": crept up flush to the wall";
        }
    }
}

// The obstacle's left edge is at x 1500, standing on the floor. Runners come
// from the left, walkers from the right.
TEST(CreatureKinds, BarriersAndInvisibleBlocksStopRunnersWalkersPassBlocks) {
    struct Case {
        std::string kind, obstacle;
        bool stops;
    };
    const std::vector<Case> cases = {
        {"enemy_new", "barrier", true},        {"enemy_new", "blocksolidinv", true}, {"enemy2_new", "barrier", true},
        {"enemy2_new", "blocksolidinv", true}, {"enemy3", "blocksolidinv", false},   {"enemy4", "barrier", false},
    };
    for (const Case& c : cases) {
        scenario::Map m = floor_room();
        if (c.obstacle == "barrier") m.add("barrier", 1500 + 52, kFloor);
        else m.add("blocksolidinv", 1500, kFloor - 64);
        const bool runner = c.kind.rfind("enemy_new", 0) == 0 || c.kind == "enemy2_new";
        m.add(c.kind, runner ? 1200 : 1900, kFloor);
        auto r = run(m, 60, c.kind);
        std::string what = c.kind + " and " + c.obstacle;
        const json& end = creature(r, 60, c.kind);
        if (c.stops) {
            double max_x = 0;
            for (long long f = 1; f <= 60; ++f) max_x = std::max(max_x, num(creature(r, f, c.kind)["x"]));
            EXPECT_EQ(max_x, 1500 - half_width(c.kind)) << what;
            EXPECT_EQ(num(end["dir"]), -1) << what;
        } else {
            EXPECT_LT(num(end["x"]), 1500 - half_width(c.kind)) << what << ": walked on through";
        }
        EXPECT_EQ(num(end["y"]), kFloor) << what;
    }
}

TEST(CreatureKinds, RunnersStandOnBarriers) {
    scenario::Map m = floor_room();
    m.add("barrier", 1552, kFloor);  // top at 552 once it has sunk into place
    m.add("enemy_new", 1552, 300, {{"movespeed", 0}});
    auto r = run(m, 40, "enemy_new");
    EXPECT_EQ(num(creature(r, 40, "enemy_new")["y"]), 552);
    EXPECT_EQ(num(creature(r, 40, "enemy_new")["vsp"]), 0);
}

TEST(CreatureKinds, OnlyRunnersAreRemovedBelowTheRoom) {
    struct Case {
        std::string kind;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"enemy_new", true}, {"enemy2_new", true}, {"enemy3", false}, {"enemy4", false}, {"enemy5", false},
    };
    for (const Case& c : cases) {
        scenario::Map m;  // no ground at all; the room is 2048 high
        m.add(c.kind, 2000, 1800);
        auto r = run(m, 80, c.kind);
        if (c.removed) {
            EXPECT_TRUE(instances(r, 80, c.kind).empty()) << c.kind;
        } else {
            ASSERT_EQ(instances(r, 80, c.kind).size(), 1u) << c.kind;
            EXPECT_GT(num(creature(r, 80, c.kind)["y"]), 2048) << c.kind << " falls on";
        }
    }
}

// ---- contact with the hero ----

// enemy_new hovers at (1080, 1350): box top 1238, stomp line 1310. The hero
// reaches it on frame 11, bounces, and comes down on it again on frame 38,
// while it is still stunned.
TEST(CreatureKinds, StompedRunnerIsStunnedForASecondAndBouncesOnlyTheFirstTime) {
    for (double hero_life : {1.0, 0.0}) {
        scenario::Map m = pit_room(hero_life);
        m.add("enemy_new", 1080, 1350, {{"grav", 0}, {"movespeed", 0}});
        auto r = run(m, 45, "enemy_new", kStepOffLedge);
        std::string what = hero_life == 1 ? "alive hero" : "dead hero";
        const json& f11 = r.frame(11);
        const json& e = creature(r, 11, "enemy_new");
        EXPECT_EQ(num(e["stunned"]), 30) << what << ": the room speed";
        EXPECT_EQ(num(e["lifestate"]), 1) << what << ": a stomp does not kill it";
        EXPECT_EQ(e["sprite"], "enemy_new_stunned") << what;
        EXPECT_EQ(num(f11["player"]["vsp"]), hero_life == 1 ? -82 : 48) << what << ": -(10 + 72) when both alive";
        bool sound = false;
        for (const auto& s : f11["sounds"]) sound = sound || s.get<std::string>().rfind("sound_stomp", 0) == 0;
        EXPECT_TRUE(sound) << what;
        if (hero_life == 1) {
            // Back down on it on frame 38, feet above its stomp line: no bounce, no harm.
            EXPECT_EQ(num(r.frame(38)["player"]["y"]), 1294);
            EXPECT_EQ(num(r.frame(38)["player"]["vsp"]), -82 + 6 * 27);
            EXPECT_EQ(num(creature(r, 38, "enemy_new")["stunned"]), 3) << "not stunned again";
            EXPECT_EQ(num(r.frame(45)["player"]["lifestate"]), 1);
        }
        // The stunned pose plays to its sixth image and holds it; the walk returns after the second.
        EXPECT_EQ(num(creature(r, 15, "enemy_new")["image_index"]), 5) << what;
        EXPECT_EQ(num(creature(r, 25, "enemy_new")["image_index"]), 5) << what;
        EXPECT_EQ(creature(r, 40, "enemy_new")["sprite"], "enemy_new_stunned") << what;
        EXPECT_EQ(creature(r, 41, "enemy_new")["sprite"], "enemy_new") << what;
    }
}

TEST(CreatureKinds, WhoDiesWhenACreatureAndTheHeroTouch) {
    struct Case {
        std::string kind;
        double creature_life;
        bool from_above;  // the hero falls on it; otherwise the creature walks into the hero
        double hero_after;
    };
    const std::vector<Case> cases = {
        {"enemy_new", 1, false, 1},  {"enemy_new", 0, false, 1}, {"enemy2_new", 1, false, 0},
        {"enemy2_new", 0, false, 0}, {"enemy2_new", 1, true, 0}, {"enemy5", 1, true, 0},
        {"enemy5", 1, false, 0},
    };
    for (const Case& c : cases) {
        std::string what = c.kind + (c.from_above ? " from above" : " from the side") + " life " +
                           std::to_string(static_cast<int>(c.creature_life));
        scenario::Result r;
        if (c.from_above) {
            scenario::Map m = pit_room();
            json still = c.kind == "enemy5" ? json{{"y_speed_gravity", 0}, {"x_speed_max", 0}}
                                            : json{{"grav", 0}, {"movespeed", 0}};
            still["lifestate"] = c.creature_life;
            m.add(c.kind, 1080, 1350, still);
            r = run(m, 20, c.kind + ",deadbody", kStepOffLedge);
        } else {
            scenario::Map m = floor_room();
            m.add("player", 900, kFloor);
            // Runners walk right by default, walkers left: either way toward the hero.
            const bool walks_left = c.kind == "enemy5";
            m.add(c.kind, walks_left ? 1300 : 500, kFloor, {{"lifestate", c.creature_life}});
            r = run(m, 30, c.kind + ",deadbody");
        }
        EXPECT_EQ(num(r.last()["player"]["lifestate"]), c.hero_after) << what;
        EXPECT_EQ(num(creature(r, static_cast<long long>(r.frames.size()), c.kind)["lifestate"]), c.creature_life)
            << what << ": the creature keeps its world";
        EXPECT_TRUE(r.last()["instances"]["deadbody"].empty()) << what;
        if (c.kind == "enemy5") {
            for (const auto& f : r.frames)
                for (const auto& l : f["log"]) EXPECT_NE(l.get<std::string>().rfind("Player: ", 0), 0u) << what;
        }
    }
}

// ---- hazards and bones ----

struct HazardCase {
    std::string kind, remains;
};

// Spikes stand on the floor from x 1408 to 1648. Runners come from the left,
// walkers from the right.
TEST(CreatureKinds, SpikesKillACreatureOnceAndLeaveItsRemains) {
    const std::vector<HazardCase> cases = {
        {"enemy_new", "enemy4dead"},
        {"enemy2_new", "enemy4dead"},
        {"enemy3", "enemy3dead"},
        {"enemy4", "enemy4dead"},
    };
    for (const HazardCase& c : cases) {
        scenario::Map m = floor_room();
        m.add("spikes", 1400, kFloor);
        const bool runner = c.kind == "enemy_new" || c.kind == "enemy2_new";
        m.add(c.kind, runner ? 1000 : 2000, kFloor);
        auto r = run(m, 150, c.kind + ",enemy4dead,enemy3dead");
        long long died = 0;
        for (long long f = 1; f <= 150 && !died; ++f)
            if (num(creature(r, f, c.kind)["lifestate"]) == 0) died = f;
        ASSERT_GT(died, 0) << c.kind;
        ASSERT_EQ(instances(r, died, c.remains).size(), 1u) << c.kind;
        const json& left = creature(r, died, c.remains);
        EXPECT_EQ(num(left["x"]), num(creature(r, died, c.kind)["x"])) << c.kind;
        EXPECT_EQ(num(left["image_xscale"]), runner ? 1 : -1) << c.kind << ": mirrored by the creature's dir";
        // It walked on through the spikes, dead, and left nothing more.
        EXPECT_EQ(instances(r, died + 8, c.remains).size(), 1u) << c.kind;
        if (c.remains == "enemy3dead") {
            EXPECT_EQ(instances(r, 150, "enemy3dead").size(), 1u) << "the corpse stays";
        } else {
            EXPECT_EQ(num(creature(r, died + 10, "enemy4dead")["image_index"]), 3)
                << c.kind << ": holds its fourth image";
            EXPECT_EQ(instances(r, died + 60, "enemy4dead").size(), 1u) << c.kind;
            EXPECT_TRUE(instances(r, died + 61, "enemy4dead").empty()) << c.kind << ": gone after 61 frames";
        }
        if (runner) {
            EXPECT_EQ(num(creature(r, died + 1, c.kind)["alpha"]), 0.5) << c.kind;
        }
    }
}

TEST(CreatureKinds, TouchingTheUrchinKillsOtherCreaturesAndLeavesItUnharmed) {
    for (const std::string kind : {"enemy_new", "enemy2_new", "enemy3", "enemy4"}) {
        scenario::Map m = floor_room();
        m.add("enemy5", 1500, kFloor, {{"x_speed_max", 0}});
        const bool runner = kind == "enemy_new" || kind == "enemy2_new";
        m.add(kind, runner ? 1100 : 1900, kFloor);
        auto r = run(m, 40, kind + ",enemy5");
        EXPECT_EQ(num(creature(r, 40, kind)["lifestate"]), 0) << kind;
        EXPECT_EQ(num(creature(r, 40, "enemy5")["lifestate"]), 1) << kind;
    }
}

// A dead creature walks into a bone lying on the floor.
TEST(CreatureKinds, ABoneRevivesRunnersAndTheCaplingButNotTheBeetle) {
    struct Case {
        std::string kind;
        double after;
    };
    const std::vector<Case> cases = {{"enemy_new", 1}, {"enemy2_new", 1}, {"enemy4", 1}, {"enemy3", 0}};
    for (const Case& c : cases) {
        scenario::Map m = floor_room();
        m.add("bone", 1500, kFloor - 64);
        const bool runner = c.kind == "enemy_new" || c.kind == "enemy2_new";
        m.add(c.kind, runner ? 1100 : 1900, kFloor, {{"lifestate", 0}});
        auto r = run(m, 40, c.kind + ",bone");
        EXPECT_EQ(num(creature(r, 40, c.kind)["lifestate"]), c.after) << c.kind;
        EXPECT_EQ(instances(r, 40, "bone").size(), 1u) << c.kind << ": only heroes collect bones";
        if (runner) {
            EXPECT_EQ(num(creature(r, 40, c.kind)["alpha"]), 1) << c.kind;
        }
    }
}

// ---- enemy2_new changes world inside ground ----

// The creature sits inside a wall in mid-air, x 1000..1256, y 500..756.
TEST(CreatureKinds, ThornSlugSwapsWorldsWhenItEndsAFrameInsideItsGround) {
    struct Case {
        std::string wall;
        std::vector<double> lifestates;  // after frames 1, 2, 3
    };
    const std::vector<Case> cases = {
        {"ground_wall_alive", {0, 0, 0}},
        {"ground_wall_solid", {0, 1, 0}},
        {"ground_wall_dead", {1, 1, 1}},
    };
    for (const Case& c : cases) {
        scenario::Map m;
        m.add(c.wall, 1000, 500);
        m.add("enemy2_new", 1128, 700);
        auto r = run(m, 3, "enemy2_new");
        for (std::size_t f = 0; f < c.lifestates.size(); ++f)
            EXPECT_EQ(num(creature(r, static_cast<long long>(f + 1), "enemy2_new")["lifestate"]), c.lifestates[f])
                << c.wall << " frame " << f + 1;
    }
}

// ---- the spawner ----

// A floor with a wall at each end, so that runners walk to and fro for ever.
scenario::Map walled_floor() {
    scenario::Map m = floor_room();
    m.add("ground_wall_solid", 0, kFloor - 256);
    m.add("ground_wall_solid", 4096 - 256, kFloor - 256);
    return m;
}

TEST(CreatureKinds, SpawnerMakesNothingWhileAnyCreatureOfItsKindExists) {
    struct Case {
        std::string name;
        json existing;  // settings of an enemy_new already in the level, or null for none
        std::size_t count_after;
    };
    const std::vector<Case> cases = {
        {"none in the level", nullptr, 1},
        {"one of its group", {{"identifier", 3}}, 1},
        {"a dead one", {{"identifier", 3}, {"lifestate", 0}}, 1},
        {"one of another group", {{"identifier", 9}}, 1},
    };
    for (const Case& c : cases) {
        scenario::Map m = walled_floor();
        m.add("enemyspawner", 2000, 600, {{"identifier", 3}});
        if (!c.existing.is_null()) m.add("enemy_new", 600, kFloor, c.existing);
        auto r = run(m, 150, "enemy_new");
        EXPECT_EQ(instances(r, 150, "enemy_new").size(), c.count_after) << c.name;
        if (c.existing.is_null()) {
            ASSERT_EQ(instances(r, 1, "enemy_new").size(), 1u) << "made on the first frame";
            EXPECT_EQ(num(creature(r, 1, "enemy_new")["identifier"]), 3) << "with the spawner's group";
            EXPECT_EQ(num(creature(r, 1, "enemy_new")["x"]), 2000);
        }
    }
}

TEST(CreatureKinds, SpawnerWithAThresholdTopsUpItsOwnGroup) {
    scenario::Map m = walled_floor();
    m.add("enemyspawner", 2000, 600, {{"identifier", 0}, {"enemythreshold", 2}});
    m.add("enemy_new", 600, kFloor, {{"identifier", 9}});
    auto r = run(m, 150, "enemy_new");
    std::vector<long long> made;
    for (long long f = 2; f <= 150; ++f)
        if (instances(r, f, "enemy_new").size() > instances(r, f - 1, "enemy_new").size()) made.push_back(f);
    EXPECT_EQ(instances(r, 1, "enemy_new").size(), 2u) << "one more on the first frame";
    EXPECT_EQ(made, std::vector<long long>{52}) << "the next after timerset + 1 frames, then the group is full";
    EXPECT_EQ(instances(r, 150, "enemy_new").size(), 3u);
}

// Over a bottomless pit every creature falls out and is removed; the next
// comes timerset + 1 frames later, or twice as fast when a threshold makes
// both counting steps run.
TEST(CreatureKinds, SpawnerReplacesCreaturesThatFellOutOfTheRoom) {
    struct Case {
        double threshold;
        long long gap;  // frames from the removal to the next creature
    };
    for (Case c : {Case{0, 51}, Case{1, 25}}) {
        scenario::Map m;
        m.add("enemyspawner", 2000, 600, {{"enemythreshold", c.threshold}});
        auto r = run(m, 150, "enemy_new");
        long long removed = 0, next = 0;
        for (long long f = 2; f <= 150 && !next; ++f) {
            if (!removed && instances(r, f, "enemy_new").empty() && !instances(r, f - 1, "enemy_new").empty())
                removed = f;
            if (removed && f > removed && !instances(r, f, "enemy_new").empty()) next = f;
        }
        ASSERT_GT(removed, 0) << "threshold " << c.threshold;
        ASSERT_GT(next, 0) << "threshold " << c.threshold;
        EXPECT_EQ(next - removed, c.gap) << "threshold " << c.threshold;
    }
}

}  // namespace

namespace {

// Room files are not trusted: absurd speeds and counters must neither crash
// nor stall the frame.
TEST(CreatureKinds, AbsurdSettingsFromARoomNeitherCrashNorStall) {
    scenario::Map m = walled_floor();
    m.add("enemy3", 2000, 600, {{"y_speed_gravity", 1e12}, {"y_speed_max", 1e12}});
    m.add("enemy5", 2200, 600, {{"x_speed", 1e12}, {"x_speed_max", 1e12}});
    m.add("enemy4", 2400, 600, {{"x_speed", -1e300}, {"x_speed_max", 1e300}, {"dir", 0}});
    m.add("enemy_new", 1500, 600, {{"movespeed", 1e12}, {"grav", 1e12}});
    m.add("enemy2_new", 1800, 2000, {{"movespeed", -1e9}, {"vsp", -1e12}});
    m.add("enemyspawner", 3000, 600, {{"enemy", "enemy2_new"}, {"timerset", -5}, {"enemythreshold", 1e9}});
    auto r = run(m, 30, "enemy3,enemy4,enemy_new,enemy2_new");
    ASSERT_EQ(r.frames.size(), 30u);
    EXPECT_EQ(num(creature(r, 30, "enemy3")["y"]), kFloor) << "a huge fall still lands on the floor";
}

}  // namespace
