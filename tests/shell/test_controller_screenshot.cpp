// The controller screen as a player sees it: a window under SDL's offscreen
// driver, the software renderer pinned, the picture read back from a PNG.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/picture.h"
#include "support/scenario.h"

namespace {

struct Picture : picture::Picture {
    using picture::Picture::Picture;
    // Dark pixels (text is black) in a rectangle.
    int dark(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                SDL_Color c = at(x, y);
                n += c.r < 60 && c.g < 60 && c.b < 60;
            }
        return n;
    }
    // The keycaps' light faces, lighter than the room's cream background.
    int keycap_face(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                SDL_Color c = at(x, y);
                n += c.r > 200 && c.r < 236 && c.g > 196 && c.b > 188 && c.b < 226 && c.r - c.b < 20;
            }
        return n;
    }
    int differing(const Picture& o, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                SDL_Color a = at(x, y), b = o.at(x, y);
                n += a.r != b.r || a.g != b.g || a.b != b.b;
            }
        return n;
    }
};

std::string shoot(long long frames, const std::string& name) {
    scenario::Run run;
    std::string png = run.dir() + "/" + name;
    std::string cmd = run.shell_prefix() + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + scenario::binary() +
                      "' --software-renderer --window 1280x720 --frames " + std::to_string(frames) + " --screenshot '" +
                      png + "' > out.txt 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return png;
}

TEST(ControllerScreenPicture, ShowsTheFiveLinesAndCountsDown) {
    Picture early(shoot(10, "early.png")), later(shoot(20, "later.png"));
    ASSERT_NE(early.s, nullptr);
    ASSERT_NE(later.s, nullptr);
    ASSERT_EQ(early.s->w, 1280);
    ASSERT_EQ(early.s->h, 720);
    // Five lines of black text from (5, 5): each line band holds ink, the margin below none.
    const int line = 35;
    for (int i = 0; i < 5; ++i) EXPECT_GT(early.dark(5, 5 + i * line, 600, 5 + (i + 1) * line), 150) << "line " << i;
    EXPECT_EQ(early.dark(5, 5 + 5 * line + 10, 600, 5 + 7 * line), 0);
    // Only the timer line changes between frame 10 and frame 20.
    EXPECT_EQ(early.differing(later, 0, 0, 600, 5 + 4 * line), 0);
    EXPECT_GT(early.differing(later, 0, 5 + 4 * line, 600, 5 + 5 * line), 20);
    // The keyboard hint, Enter and Space keycaps, left of the controller and below the text.
    EXPECT_GT(early.keycap_face(60, 340, 560, 560), 20000);
}

}  // namespace
