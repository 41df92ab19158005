// The timer as the player sees it: a window under SDL's offscreen driver, the
// software renderer pinned, the picture read back from a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/picture.h"
#include "support/scenario.h"

namespace {

std::string shoot(const std::string& extra, const std::string& name, const std::string& settings = "") {
    scenario::Run run;
    if (!settings.empty()) run.file("settings.ini", settings);
    const std::string png = run.dir() + "/" + name;
    const std::string cmd = run.shell_prefix() + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            scenario::binary() + "' --software-renderer --window 1280x720 --room world1_level1" +
                            " --frames 45 --unpaced " + extra + " --screenshot '" + png + "' > out.txt 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return png;
}

int brightness(SDL_Color c) { return (c.r + c.g + c.b) / 3; }

class TimerPicture : public ::testing::TestWithParam<const char*> {};

// Asked for on the command line, or on the options screen (kept in the settings).
TEST_P(TimerPicture, ShowsLightTextOnADarkPaneAtTheTopRightOnlyWhenAsked) {
    const bool by_option = std::string(GetParam()) == "option";
    picture::Picture with(by_option ? shoot("", "timer.png", "[accessibility]\ntimer=1\n")
                                    : shoot("--timer", "timer.png"));
    picture::Picture without(shoot("", "plain.png"));
    ASSERT_NE(with.s, nullptr);
    ASSERT_NE(without.s, nullptr);
    // The same frame of the same room: only the timer differs, darker where
    // its pane is, light where its text is, and only in the top right corner.
    int darker = 0, light = 0, elsewhere = 0;
    for (int y = 0; y < 720; y += 2)
        for (int x = 0; x < 1280; x += 2) {
            const int a = brightness(with.at(x, y)), b = brightness(without.at(x, y));
            const bool corner = x >= 1000 && y < 80;
            if (!corner) elsewhere += a != b;
            if (corner && a < b - 60) ++darker;
            if (corner && a > 220) ++light;
        }
    EXPECT_GT(darker, 500) << "no pane behind the timer";
    EXPECT_GT(light, 40) << "no text on the pane";
    EXPECT_EQ(elsewhere, 0) << "the timer changed the picture outside its corner";
}

INSTANTIATE_TEST_SUITE_P(Ways, TimerPicture, ::testing::Values("flag", "option"));

}  // namespace
