// Decorations scaled to infinity or far past the window, in a real window with
// the software renderer pinned (the renderer the game falls back to by
// itself): the game draws the rest of the room and does not crash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/picture.h"
#include "support/scenario.h"

namespace {

const SDL_Color kBackground{0x20, 0x40, 0x60, 255};

bool same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

struct Shot {
    int exit_code;
    std::string png, output;
};

Shot shoot(const std::string& name, nlohmann::json props, bool software = true) {
    scenario::Map m;
    m.prop("background", "#204060");
    m.add("player", 640, 1800, {{"grav", 0}}).add("object99", 640, 1700, std::move(props));
    scenario::Run run;
    run.room("world1_level1", m);
    const std::string png = run.dir() + "/" + name + ".png";
    const std::string cmd = "cd '" + run.dir() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            scenario::binary() + "'" + (software ? " --software-renderer" : "") +
                            " --window 640x360 --rooms rooms" + " --room world1_level1 --frames 4 --screenshot '" +
                            png + "' > out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream out(run.dir() + "/out.txt");
    return {status, png, std::string(std::istreambuf_iterator<char>(out), {})};
}

bool same_pictures(const picture::Picture& a, const picture::Picture& b) {
    if (a.s->w != b.s->w || a.s->h != b.s->h) return false;
    for (int y = 0; y < a.s->h; ++y)
        for (int x = 0; x < a.s->w; ++x)
            if (!same(a.at(x, y), b.at(x, y))) return false;
    return true;
}

TEST(HugeScalePicture, InfiniteScalesAreNotDrawnAndHugeOnesDoNotCrash) {
    const Shot plain = shoot("plain", {{"visible", false}});
    ASSERT_EQ(plain.exit_code, 0) << plain.output;
    picture::Picture without(plain.png);
    ASSERT_NE(without.s, nullptr);
    EXPECT_TRUE(same(without.at(5, 5), kBackground));

    struct Case {
        const char* what;
        nlohmann::json props;
        bool dropped;  // nothing of it can be drawn: the picture is the room without it
    };
    const Case cases[] = {
        {"scale 1e308", {{"image_xscale", 1e308}}, true},
        {"both scales 1e308, turned", {{"image_xscale", 1e308}, {"image_yscale", -1e308}, {"image_angle", 45}}, true},
        {"scale 1e30", {{"image_xscale", 1e30}, {"image_yscale", 1e30}}, true},
        {"scale 16", {{"image_xscale", 16}, {"image_yscale", 16}}, false},
        {"scale 100", {{"image_xscale", 100}, {"image_yscale", 100}}, false},
        {"scale 600", {{"image_xscale", 600}, {"image_yscale", 600}}, false},
        {"scale 2000, turned", {{"image_xscale", 2000}, {"image_yscale", 2000}, {"image_angle", 30}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shot shot = shoot("shot", c.props);
        ASSERT_EQ(shot.exit_code, 0) << shot.output;
        picture::Picture pic(shot.png);
        ASSERT_NE(pic.s, nullptr);
        if (c.dropped) {
            EXPECT_TRUE(same_pictures(pic, without));
        }
    }
}

// The share of 32 x 32 blocks whose mean colours differ by more than the two
// renderers' filtering can explain: one samples nearest, the other linearly,
// so a sprite magnified 40 times has its edges sharp in one, soft and up to
// half a texel (20 pixels) away in the other. Garbage differs almost everywhere.
double share_unlike(const picture::Picture& a, const picture::Picture& b) {
    constexpr int kBlock = 32;
    int blocks = 0, unlike = 0;
    for (int by = 0; by + kBlock <= a.s->h; by += kBlock)
        for (int bx = 0; bx + kBlock <= a.s->w; bx += kBlock) {
            long sum[2][3] = {};
            for (int y = by; y < by + kBlock; ++y)
                for (int x = bx; x < bx + kBlock; ++x)
                    for (int i = 0; i < 2; ++i) {
                        const SDL_Color p = (i ? b : a).at(x, y);
                        sum[i][0] += p.r, sum[i][1] += p.g, sum[i][2] += p.b;
                    }
            bool differs = false;
            for (int c = 0; c < 3; ++c) differs |= std::abs(sum[0][c] - sum[1][c]) > 24L * kBlock * kBlock;
            unlike += differs;
            ++blocks;
        }
    return double(unlike) / blocks;
}

// The software renderer finds a turned triangle's texture coordinates with
// 32-bit products that overflow for large triangles far into a page: it then
// samples outside the texture (garbage, or a crash). Such a sprite looks the
// same as when the GL renderer draws it.
TEST(HugeScalePicture, TurnedSpritesFarLargerThanTheWindowLookAlikeInBothRenderers) {
    struct Case {
        const char* what;
        double scale, angle;
    };
    const Case cases[] = {
        {"sides of about 3,000 pixels", 40, 30},
        {"sides of about 8,000 pixels", 120, 60},
        {"sides of about 30,000 pixels", 500, 15},

    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const nlohmann::json props{{"image_xscale", c.scale}, {"image_yscale", c.scale}, {"image_angle", c.angle}};
        const Shot soft = shoot("soft", props), gl = shoot("gl", props, false);
        ASSERT_EQ(soft.exit_code, 0) << soft.output;
        ASSERT_EQ(gl.exit_code, 0) << gl.output;
        picture::Picture a(soft.png), b(gl.png);
        ASSERT_NE(a.s, nullptr);
        ASSERT_NE(b.s, nullptr);
        ASSERT_EQ(a.s->w, b.s->w);
        ASSERT_EQ(a.s->h, b.s->h);
        EXPECT_FALSE(same(a.at(320, 180), kBackground)) << "the sprite covers the middle of the window";
        EXPECT_LT(share_unlike(a, b), 0.25);
    }
}

}  // namespace
