// What lower folders reach through hooks is filled in by the folders that own
// it when the program starts. An owner left out of the link, or a kind that
// drops out of a collision group, would not fail to build: the hero would
// call through an empty hook, or stop meeting the lever or the spikes.
#include <gtest/gtest.h>

#include <string>

#include "player/hero.h"
#include "player/player.h"
#include "replay/doors.h"
#include "runtime/kind.h"
#include "shell/hero_hooks.h"

namespace {

const rt::KindInfo& kind(const char* name) {
    rt::KindRegistry::global().finalize();
    return rt::KindRegistry::global().get(name);
}

TEST(HeroLinks, EveryHookIsFilledByTheFolderThatOwnsIt) {
    const game::HeroLinks& links = game::hero_links();
    ASSERT_NE(links.past_self, nullptr);
    ASSERT_NE(links.barrier, nullptr);
    ASSERT_NE(links.runner, nullptr);
    EXPECT_NE(links.strike_runner, nullptr);
    EXPECT_NE(links.leave_through_door, nullptr);
    EXPECT_NE(links.bring_camera, nullptr);
    EXPECT_EQ(&links.past_self(), &kind("clone1"));
    EXPECT_EQ(&links.barrier(), &kind("barrier"));
    EXPECT_EQ(&links.runner(), &kind("enemy_new"));

    const game::HeroHooks& hooks = game::hero_hooks();
    ASSERT_NE(hooks.kind, nullptr);
    EXPECT_EQ(&hooks.kind(), &kind("player"));
    EXPECT_NE(hooks.draw_in_world_tint, nullptr);
    EXPECT_NE(hooks.drop_presses, nullptr);

    EXPECT_NE(game::door_routes().to_map, nullptr);
}

TEST(HeroLinks, TheHeroAndItsPastSelfMeetTheSameGroups) {
    EXPECT_EQ(kind("player").collision_names, kind("clone1").collision_names);
    EXPECT_EQ(kind("player").collides_with, kind("clone1").collides_with);
    struct Case {
        const char* member;
        const char* group;
    };
    const Case cases[] = {
        {"lever", "par_switch"}, {"levelbarrier", "par_switch"}, {"spikes", "par_hazard"}, {"enemy5", "par_hazard"}};
    for (const Case& c : cases) EXPECT_TRUE(kind(c.member).is(kind(c.group))) << c.member << " in " << c.group;
    // The reset lever is thrown by its own rule, not by the hero's.
    EXPECT_FALSE(kind("leverreset").is(kind("par_switch")));
}

}  // namespace
