// What tells the player which switch moves which gate, and how the sword
// swings, as the player sees it: a window under SDL's offscreen driver, the
// software renderer pinned, the picture read back. The fixture's view stands
// still over the room's top-left corner at half scale, so a room point (x, y)
// lands on the picture at (x / 2, y / 2).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "../player/hero_rooms.h"
#include "level/link_mark.h"
#include "support/picture.h"

namespace {

using hero_test::kFloor;

// A floor, the view fixed over the room's left part.
scenario::Map still_view_room() {
    scenario::Map m = hero_test::floor_room();
    m.prop("view_x", 0).prop("view_y", 0).prop("view_w", 2560).prop("view_h", 1440);
    m.prop("port_w", 1280).prop("port_h", 720);
    return m;
}

std::string shoot(const scenario::Map& m, const std::string& script, long long frames, const std::string& name) {
    scenario::Run run;
    run.room("world1_level1", m);
    const std::string png = run.dir() + "/" + name;
    std::ofstream(run.dir() + "/input.txt") << script;
    const std::string cmd = run.shell_prefix() + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            scenario::binary() + "' --software-renderer --window 1280x720 --rooms rooms" +
                            " --room world1_level1 --input input.txt --frames " + std::to_string(frames) +
                            " --unpaced --screenshot '" + png + "' > out.txt 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return png;
}

// Pixels of `ink` (give or take a little) within `reach` picture pixels of the room point (x, y).
int pixels_near(const picture::Picture& p, double x, double y, rt::Color ink, int reach = 26) {
    const int cx = static_cast<int>(x / 2), cy = static_cast<int>(y / 2);
    int n = 0;
    for (int py = cy - reach; py <= cy + reach; ++py)
        for (int px = cx - reach; px <= cx + reach; ++px) {
            if (px < 0 || py < 0 || px >= p.s->w || py >= p.s->h) continue;
            const SDL_Color c = p.at(px, py);
            n += std::abs(c.r - ink.r) < 14 && std::abs(c.g - ink.g) < 14 && std::abs(c.b - ink.b) < 14;
        }
    return n;
}

// Where the badges sit: on a lever's base, low on a closed barrier (which
// stands 40 pixels below where it was placed).
constexpr double kLeverBadge = kFloor - 40, kBarrierBadge = kFloor + 40 - 150;

TEST(LinkMarkPicture, ALeverAndTheGateItDrivesWearOneBadgeAGateNoSwitchDrivesNone) {
    scenario::Map m = still_view_room();
    m.add("player", 300, kFloor);
    // Of two gates with one number, a switch drives the last one placed.
    m.add("barrier", 1400, kFloor, {{"identifier", 2}});
    m.add("barrier", 2000, kFloor, {{"identifier", 2}});
    m.add("levelbarrier", 800, kFloor, {{"identifier", 2}});
    m.add("barrier", 1700, kFloor, {{"identifier", 5}});  // no switch has its number
    picture::Picture p(shoot(m, "", 5, "badges.png"));
    ASSERT_TRUE(p.s);
    const rt::Color two = game::link_mark_color(2), five = game::link_mark_color(5);
    EXPECT_GT(pixels_near(p, 800, kLeverBadge, two), 200) << "the lever's badge";
    EXPECT_GT(pixels_near(p, 2000, kBarrierBadge, two), 200) << "the badge of the gate it drives";
    EXPECT_EQ(pixels_near(p, 1400, kBarrierBadge, two), 0) << "a gate with the number that no switch drives";
    EXPECT_EQ(pixels_near(p, 1700, kBarrierBadge, five), 0) << "a gate without a switch";
}

TEST(LinkMarkPicture, APlateWearsTheBadgeOfTheGateItHolds) {
    scenario::Map m = still_view_room();
    m.add("player", 300, kFloor);
    m.add("pressureplate_barrier", 1000, kFloor, {{"identifier", 3}});
    m.add("barrier", 1800, kFloor, {{"identifier", 3}});
    picture::Picture p(shoot(m, "", 5, "plate.png"));
    ASSERT_TRUE(p.s);
    const rt::Color three = game::link_mark_color(3);
    EXPECT_GT(pixels_near(p, 1000, kFloor - 80, three), 200) << "the plate's badge";
    EXPECT_GT(pixels_near(p, 1800, kBarrierBadge, three), 200) << "the gate's badge";
}

// Pixels over the hero's head, where the sword's bubble stands, that pass `test`.
template <class Test>
int pixels_over_head(const picture::Picture& p, double x, double y, Test test) {
    const int cx = static_cast<int>(x / 2), cy = static_cast<int>(y / 2);
    int n = 0;
    for (int py = cy - 40; py <= cy + 8; ++py)
        for (int px = cx - 50; px <= cx + 50; ++px) n += test(p.at(px, py));
    return n;
}

// The keycap's light warm grey (the art's and the labelled keycap's face).
bool keycap_ink(const SDL_Color& c) { return c.r > 190 && c.g > 190 && c.b > 190 && c.r < 245 && c.r > c.b + 6; }
// Anything but the fixture's black sky.
bool lit(const SDL_Color& c) { return c.r + c.g + c.b > 150; }

// The sword's sign speaks of the pad's trigger; the bubble over the hero shows
// the control of the device in hand until the sword has been swung once.
TEST(LinkMarkPicture, ATakenSwordShowsItsControlUntilTheFirstStroke) {
    scenario::Map m = still_view_room();
    m.add("player", 600, kFloor);
    m.add("sword", 600, kFloor - 130);
    const double bubble_x = 600, bubble_y = kFloor - 256 - 120;  // over the hero's head
    struct Case {
        const char* what;
        const char* script;
        long long frames;
        bool keycap, shown;
    };
    const Case cases[] = {
        {"keys, before a stroke", "1 pad0 connect\n3 key z 1\n4 key z 0\n", 12, true, true},
        {"keys, after a stroke", "1 pad0 connect\n3 key z 1\n4 key z 0\n6 key left ctrl 1\n7 key left ctrl 0\n", 30,
         false, false},
        {"a pad in hand", "1 pad0 connect\n3 pad0 back 1\n4 pad0 back 0\n", 12, false, true},
        {"a pad's stroke", "1 pad0 connect\n3 pad0 rt 1\n4 pad0 rt 0\n", 30, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        picture::Picture p(shoot(m, c.script, c.frames, "sword" + std::to_string(n++) + ".png"));
        ASSERT_TRUE(p.s) << c.what;
        const int keycap = pixels_over_head(p, bubble_x, bubble_y, keycap_ink);
        const int shown = pixels_over_head(p, bubble_x, bubble_y, lit);
        EXPECT_EQ(keycap > 300, c.keycap) << c.what << ": keycap " << keycap;
        EXPECT_EQ(shown > 600, c.shown) << c.what << ": lit " << shown;
    }
}

}  // namespace
