// Decorations scaled to infinity or far past the window, in a real window with
// the software renderer pinned (the renderer the game falls back to by
// itself): the game draws the rest of the room and does not crash.
#include <gtest/gtest.h>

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

Shot shoot(const std::string& name, nlohmann::json props) {
    scenario::Map m;
    m.prop("background", "#204060");
    m.add("player", 640, 1800, {{"grav", 0}}).add("object99", 640, 1700, std::move(props));
    scenario::Run run;
    run.room("world1_level1", m);
    const std::string png = run.dir() + "/" + name + ".png";
    const std::string cmd = "cd '" + run.dir() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            scenario::binary() + "' --software-renderer --window 640x360 --rooms rooms" +
                            " --room world1_level1 --frames 4 --screenshot '" + png + "' > out.txt 2>&1";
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

}  // namespace
