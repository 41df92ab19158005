// A paused level as the player sees it: a window under SDL's offscreen
// driver, the software renderer pinned, the picture read back from a PNG.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/picture.h"
#include "support/scenario.h"

namespace {

struct Picture : picture::Picture {
    using picture::Picture::Picture;
    bool white(int x, int y) const {
        SDL_Color c = at(x, y);
        return c.r > 240 && c.g > 240 && c.b > 240;
    }
};

const SDL_Color kBackground{0x20, 0x40, 0x60, 255};

bool same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The level: a dark blue room, a hill decoration over the lower half of the
// view, and the hero out of sight. Escape on frame 3 pauses it.
std::string shoot(bool pause, const std::string& name) {
    scenario::Map m;
    m.prop("background", "#204060");
    m.add("player", 200, 1800, {{"grav", 0}}).add("parallax_element", 0, 0, {{"sprite", "hills_world1"}});
    scenario::Run run;
    run.room("world1_level1", m);
    const std::string png = run.dir() + "/" + name;
    std::ofstream(run.dir() + "/input.txt") << (pause ? "3 key escape 1\n4 key escape 0\n" : "");
    const std::string cmd = run.shell_prefix() + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            scenario::binary() + "' --software-renderer --window 1280x720 --rooms rooms" +
                            " --room world1_level1 --input input.txt --frames 8 --screenshot '" + png +
                            "' > out.txt 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return png;
}

TEST(PausePicture, ShowsTheCentredTextOverTheRoomsOwnBackground) {
    Picture paused(shoot(true, "paused.png")), running(shoot(false, "running.png"));
    ASSERT_NE(paused.s, nullptr);
    ASSERT_NE(running.s, nullptr);
    ASSERT_EQ(paused.s->w, 1280);
    ASSERT_EQ(paused.s->h, 720);

    // Running, the hills cover the bottom of the view and nothing white is in the middle.
    EXPECT_FALSE(same(running.at(640, 700), kBackground));
    // Paused, the suspended hills are gone: the room's clear colour shows, top and bottom.
    for (auto [x, y] : {std::pair{5, 5}, std::pair{1275, 5}, std::pair{640, 700}, std::pair{5, 715}})
        EXPECT_TRUE(same(paused.at(x, y), kBackground)) << "at " << x << "," << y;

    // White text, centred on the middle of the screen.
    int count = 0, left = 1280, right = 0, top = 720, bottom = 0, running_white = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            running_white += running.white(x, y) && y > 200 && y < 520;
            if (!paused.white(x, y)) continue;
            ++count;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    EXPECT_GT(count, 2000) << "too little white text";
    EXPECT_NEAR((left + right) / 2.0, 640, 24);
    EXPECT_NEAR((top + bottom) / 2.0, 360, 24);
    // Five lines: the remark, an empty one and three choices.
    EXPECT_GT(bottom - top, 4 * 36);
    EXPECT_LT(bottom - top, 6 * 50);
    EXPECT_EQ(running_white, 0);

    // Keycaps (no gamepad: the keyboard's keys) left of the three choices,
    // one a line, none on the remark's line.
    auto keycaps = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 640; ++x) {
                SDL_Color c = paused.at(x, y);
                n += c.r > 200 && c.r < 240 && c.b > 180 && c.r - c.b < 25 && c.r > c.b;
            }
        return n;
    };
    const int step = (bottom - top) / 4;
    for (int line = 2; line < 5; ++line)
        EXPECT_GT(keycaps(top + line * step - step / 2, top + line * step + step / 2), 150) << "line " << line;
    EXPECT_EQ(keycaps(0, top + step / 2), 0);
}

}  // namespace
