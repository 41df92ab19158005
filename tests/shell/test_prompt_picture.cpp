// Button prompts as the player sees them: the B bubble over the hero in an
// open door wears the face of the device used last. A window under SDL's
// offscreen driver, the software renderer pinned, the picture read back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../player/hero_rooms.h"
#include "support/picture.h"

namespace {

struct Inks {
    int keycap = 0;                                // the keycap's light warm grey, a big face
    int red = 0;                                   // Xbox's red B
    int pink = 0;                                  // PlayStation's circle
    int grey = 0;                                  // a Nintendo letter's cool light grey
    int green = 0;                                 // Xbox's green A
    int keycap_left = 1 << 20, keycap_right = -1;  // how far the keycap's face reaches
    std::vector<SDL_Color> pixels;                 // the whole area, to tell two bubbles apart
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
            n.green += c.g > 150 && c.r < 120 && c.b < 110;
            if (light && c.r > c.b + 6)
                n.keycap_left = std::min(n.keycap_left, x), n.keycap_right = std::max(n.keycap_right, x);
            n.pixels.push_back(c);
        }
    return n;
}

// The hero stands in an open door from the start; `script` only touches
// controls that do nothing in a level (Z, Back), so the hero stays put.
Inks shoot(const std::string& script, const std::string& name, const std::string& settings = "") {
    scenario::Map m = hero_test::floor_room();
    m.add("player", 1000, hero_test::kFloor);
    m.add("door", 1000, hero_test::kFloor, {{"color", "#FF0000"}, {"unlocked", 1}});
    scenario::Run run;
    if (!settings.empty()) run.file("settings.ini", settings);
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
        {"a PlayStation pad used", "1 pad0 connect PS5 Controller\n20 pad0 back 1\n21 pad0 back 0\n",
         Face::playstation},
        {"a Nintendo pad used", "1 pad0 connect Nintendo Switch Pro Controller\n20 pad0 back 1\n21 pad0 back 0\n",
         Face::nintendo},
        {"a pad's stick pushed", "1 pad0 connect PS4 Controller\n10 key z 1\n11 key z 0\n20 pad0 lefty 0.9\n",
         Face::playstation},
        {"the keyboard after the pad", "1 pad0 connect PS5 Controller\n10 pad0 back 1\n11 pad0 back 0\n24 key z 1\n",
         Face::keyboard},
        {"the pad after the keyboard", "1 pad0 connect\n10 key z 1\n11 key z 0\n24 pad0 back 1\n", Face::xbox},
        // Only the pad the game reads counts; another one's buttons do not move the prompt.
        {"a second pad's buttons",
         "1 pad0 connect\n2 pad1 connect PS5 Controller\n5 pad0 disconnect\n"
         "10 key z 1\n11 key z 0\n20 pad0 connect\n21 pad0 back 1\n"
         "24 pad1 back 1\n",
         Face::xbox},
    };
    int n = 0;
    for (const Case& c : cases) expect_face(shoot(c.script, "prompt" + std::to_string(n++) + ".png"), c.face, c.what);
}

int pixels_apart(const Inks& a, const Inks& b) {
    int n = 0;
    for (std::size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i) {
        const SDL_Color p = a.pixels[i], q = b.pixels[i];
        n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
    }
    return n;
}

// The bubble shows what the player's bindings give the action, not the default.
TEST(PromptPicture, TheDoorBubbleShowsTheRemappedActionControl) {
    const std::string xbox = "1 pad0 connect Xbox Wireless Controller\n";
    const Inks enter = shoot("", "keys_default.png");
    const Inks b_button = shoot(xbox, "pad_default.png");
    struct Case {
        std::string what;
        std::string script;
        std::string settings;
        std::function<void(const Inks&)> check;
    };
    const Case cases[] = {
        {"the E key", "", "[keyboard]\naction = e\n",
         [&](const Inks& n) {
             EXPECT_GT(n.keycap, 1500) << "still a keycap";
             EXPECT_LT(n.keycap_right - n.keycap_left, 100) << "a key this short fits the small keycap";
             EXPECT_GT(pixels_apart(n, enter), 150) << "not the Enter keycap";
         }},
        {"the left alt key", "", "[keyboard]\naction = left alt\n",
         [&](const Inks& n) {
             EXPECT_GT(n.keycap, 1500) << "still a keycap";
             EXPECT_GT(n.keycap_right - n.keycap_left, 150) << "a name this long takes the wide keycap";
         }},
        {"a pad remap leaves the keyboard's bubble", "", "[gamepad]\naction = lb\n",
         [&](const Inks& n) { EXPECT_EQ(pixels_apart(n, enter), 0); }},
        {"the A button, swapped with jump's B", xbox, "[gamepad]\naction = a\njump = b\n",
         [&](const Inks& n) {
             EXPECT_GT(n.green, 1000) << "Xbox's green A";
             EXPECT_LT(n.red, 100) << "not the red B";
         }},
        {"the left bumper", xbox, "[gamepad]\naction = lb\n",
         [&](const Inks& n) {
             EXPECT_LT(n.red, 100) << "not the red B";
             EXPECT_LT(n.green, 100);
             EXPECT_GT(pixels_apart(n, b_button), 1000);
         }},
        {"a key remap leaves the pad's bubble", xbox, "[keyboard]\naction = e\n",
         [&](const Inks& n) { EXPECT_EQ(pixels_apart(n, b_button), 0); }},
    };
    int k = 0;
    for (const Case& c : cases) {
        const Inks n = shoot(c.script, "remapped" + std::to_string(k++) + ".png", c.settings);
        SCOPED_TRACE(c.what + ": keycap " + std::to_string(n.keycap) + " wide " +
                     std::to_string(n.keycap_right - n.keycap_left) + ", red " + std::to_string(n.red) + ", green " +
                     std::to_string(n.green) + ", apart from Enter " + std::to_string(pixels_apart(n, enter)) +
                     ", from B " + std::to_string(pixels_apart(n, b_button)));
        c.check(n);
    }
}

}  // namespace
