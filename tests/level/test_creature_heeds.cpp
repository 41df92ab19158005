// The world looks for a creature's collision partners only among the kinds it
// heeds in its present state: a dead beetle meets no urchins, so a crowd of
// dead creatures costs no pair tests. That is only sound if a collision with
// what it does not heed changes nothing at all, whatever the instance is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/enemy_runner.h"
#include "level/enemy_walkers.h"
#include "progress/progress_world.h"
#include "runtime/state_check.h"

namespace {

const std::vector<std::string> kColliders = {"enemy3", "enemy4", "enemy_new", "enemy2_new"};
// Alive, dead, and the values around the line between them.
const std::vector<double> kLifestates = {1, 0, 0.5, 0.51, 2, -1};

const rt::KindInfo& kind(const std::string& name) { return rt::KindRegistry::global().get(name); }

double& lifestate_of(rt::Instance& i) {
    if (auto* r = dynamic_cast<game::runner*>(&i)) return r->lifestate;
    return dynamic_cast<game::platformer&>(i).lifestate;
}

// A creature and one partner of `target` on the same spot, in a room of the game.
struct Meeting {
    progress_test::ProgressWorld game{game::world1_level1};
    rt::Instance* creature;
    rt::Instance* partner;
    Meeting(const std::string& collider, double lifestate, const rt::KindInfo& target)
        : creature(&game.world().create(kind(collider), 600, 600)),
          partner(&game.world().create(target, 600, 600)) {
        lifestate_of(*creature) = lifestate;
    }
    // The creature meets its partner, as the frame's collision pass lets it:
    // whether the world's state (every variable of every instance, the globals,
    // the random streams) is other afterwards.
    bool meeting_changes_the_world() {
        const std::uint64_t before = rt::state_digest(rt::capture_state(game.world()));
        creature->on_collision(*partner);
        return rt::state_digest(rt::capture_state(game.world())) != before;
    }
};

TEST(CreatureCollisions, AMeetingACreatureDoesNotHeedChangesNothing) {
    rt::KindRegistry::global().finalize();  // resolves the kinds each one collides with
    int ignored = 0, heeded = 0;
    for (const std::string& collider : kColliders)
        for (double lifestate : kLifestates)
            for (rt::KindId target : kind(collider).collides_with) {
                const rt::KindInfo& t = *rt::KindRegistry::global().all()[target];
                Meeting m(collider, lifestate, t);
                const std::string what = collider + " at lifestate " + std::to_string(lifestate) + " meeting " + t.name;
                if (m.creature->heeds_collision(t)) {
                    ++heeded;
                    continue;
                }
                ++ignored;
                EXPECT_FALSE(m.meeting_changes_the_world()) << what;
            }
    // Both answers come up, so neither a creature that heeds everything nor one that heeds nothing passes.
    EXPECT_GT(ignored, 0);
    EXPECT_GT(heeded, 0);
}

// What each creature heeds, and that what it heeds can change the world (so
// the check above is not blind).
TEST(CreatureCollisions, DeadCreaturesHeedOnlyTheBonesThatRaiseThem) {
    struct Case {
        std::string collider;
        double lifestate;
        std::string target;
        bool heeds;
    };
    const std::vector<Case> cases = {
        {"enemy3", 1, "enemy5", true},      {"enemy3", 1, "spikes", true},      {"enemy3", 0, "enemy5", false},
        {"enemy3", 0.5, "spikes", false},   {"enemy4", 1, "enemy5", true},      {"enemy4", 0, "enemy5", false},
        {"enemy4", 0, "spikes", false},     {"enemy4", 0, "bone", true},        {"enemy_new", 1, "spikes", true},
        {"enemy_new", 0, "enemy5", false},  {"enemy_new", 0, "bone", true},     {"enemy2_new", 2, "enemy5", true},
        {"enemy2_new", -1, "spikes", false}, {"enemy2_new", -1, "bone", true},
    };
    for (const Case& c : cases) {
        Meeting m(c.collider, c.lifestate, kind(c.target));
        const std::string what = c.collider + " at lifestate " + std::to_string(c.lifestate) + " meeting " + c.target;
        EXPECT_EQ(m.creature->heeds_collision(kind(c.target)), c.heeds) << what;
        if (c.heeds) {
            EXPECT_TRUE(m.meeting_changes_the_world()) << what << ": heeded, so it does something";
        }
    }
}

}  // namespace
