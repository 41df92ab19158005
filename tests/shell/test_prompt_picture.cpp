// Button prompts as the player sees them: the B bubble over the hero in an
// open door wears the face of the device used last. A window under SDL's
// offscreen driver, the software renderer pinned, the picture read back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "../player/hero_rooms.h"
#include "support/picture.h"

namespace {

struct Inks {
    int keycap = 0;  // the keycap's light warm grey, a big face
    int red = 0;     // Xbox's red B
    int pink = 0;    // PlayStation's circle
    int grey = 0;    // a Nintendo letter's cool light grey
};

// The bubble stands over the hero, above the door's banner, on the fixture's black.
Inks inks_over_the_hero(const picture::Picture& p) {
    Inks n;
    for (int y = 300; y < 560; ++y)
        for (int x = 850; x < 1250; ++x) {
            const SDL_Color c = p.at(x, y);
            const bool light = c.r > 190 && c.g > 190 && c.b > 190 && c.r < 245;
            n.keycap += light && c.r > c.b + 6;
            n.grey += light && c.b >= c.r;
            n.red += c.r > 180 && c.g < 110 && c.b < 100;
            n.pink += c.r > 200 && c.g > 90 && c.g < 150 && c.b > 100 && c.b < 160;
        }
    return n;
}

// The hero stands in an open door from the start; `script` only touches
// controls that do nothing in a level (Z, Back), so the hero stays put.
Inks shoot(const std::string& script, const std::string& name) {
    scenario::Map m = hero_test::floor_room();
    m.add("player", 1000, hero_test::kFloor);
    m.add("door", 1000, hero_test::kFloor, {{"color", "#FF0000"}, {"unlocked", 1}});
    scenario::Run run;
    run.room("world1_level1", m);
    const std::string png = run.dir() + "/" + name;
    std::ofstream(run.dir() + "/input.txt") << script;
    const std::string cmd = run.shell_prefix() + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            scenario::binary() + "' --software-renderer --window 1280x720 --rooms rooms" +
                            " --room world1_level1 --input input.txt --frames 26 --unpaced --screenshot '" + png +
                            "' > out.txt 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    picture::Picture p(png);
    if (!p.s) {
        ADD_FAILURE() << "no picture " << png;
        return {};
    }
    return inks_over_the_hero(p);
}

enum class Face { keyboard, xbox, playstation, nintendo };

void expect_face(const Inks& n, Face face, const std::string& what) {
    SCOPED_TRACE(what + ": keycap " + std::to_string(n.keycap) + ", red " + std::to_string(n.red) + ", pink " +
                 std::to_string(n.pink) + ", grey " + std::to_string(n.grey));
    EXPECT_EQ(n.keycap > 1500, face == Face::keyboard);
    EXPECT_EQ(n.red > 1000, face == Face::xbox);
    EXPECT_EQ(n.pink > 60 && n.red < 100, face == Face::playstation);
    EXPECT_EQ(n.grey > 100 && n.keycap < 1500, face == Face::nintendo);
}

TEST(PromptPicture, TheDoorBubbleShowsTheControlOfTheDeviceUsedLast) {
    struct Case {
        std::string what;
        std::string script;
        Face face;
    };
    const Case cases[] = {
        {"no gamepad", "", Face::keyboard},
        {"a key pressed", "20 key z 1\n21 key z 0\n", Face::keyboard},
        {"an Xbox pad connected, untouched", "1 pad0 connect Xbox Wireless Controller\n", Face::xbox},
        {"a PlayStation pad used", "1 pad0 connect PS5 Controller\n20 pad0 back 1\n21 pad0 back 0\n", Face::playstation},
        {"a Nintendo pad used", "1 pad0 connect Nintendo Switch Pro Controller\n20 pad0 back 1\n21 pad0 back 0\n",
         Face::nintendo},
        {"a pad's stick pushed", "1 pad0 connect PS4 Controller\n10 key z 1\n11 key z 0\n20 pad0 lefty 0.9\n",
         Face::playstation},
        {"the keyboard after the pad", "1 pad0 connect PS5 Controller\n10 pad0 back 1\n11 pad0 back 0\n24 key z 1\n",
         Face::keyboard},
        {"the pad after the keyboard", "1 pad0 connect\n10 key z 1\n11 key z 0\n24 pad0 back 1\n", Face::xbox},
        // Only the pad the game reads counts; another one's buttons do not move the prompt.
        {"a second pad's buttons", "1 pad0 connect\n2 pad1 connect PS5 Controller\n5 pad0 disconnect\n"
                                    "10 key z 1\n11 key z 0\n20 pad0 connect\n21 pad0 back 1\n"
                                    "24 pad1 back 1\n",
         Face::xbox},
    };
    int n = 0;
    for (const Case& c : cases) expect_face(shoot(c.script, "prompt" + std::to_string(n++) + ".png"), c.face, c.what);
}

}  // namespace
