// Sprites outside the view are not handed to the renderer. The picture must
// not show it: real rooms, and a fixture room crowded with decorations across
// and just past every edge of the view (turned, scaled, mirrored), come out
// pixel for pixel the same with culling and without.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/picture.h"
#include "support/scenario.h"

namespace {

struct Shot {
    int exit_code = -1;
    std::string png, output;
};

Shot shoot(const scenario::Run& run, const std::string& room, const std::string& name, bool cull) {
    Shot s;
    s.png = run.dir() + "/" + name + ".png";
    const std::string cmd = run.shell_prefix() + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            scenario::binary() + "' --software-renderer --window 640x360 --rooms rooms --room " + room +
                            " --frames 40 --unpaced --screenshot '" + s.png + "'" + (cull ? "" : " --no-culling") +
                            " > " + name + ".txt 2>&1";
    const int status = std::system(cmd.c_str());
    s.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream out(run.dir() + "/" + name + ".txt");
    s.output.assign(std::istreambuf_iterator<char>(out), {});
    return s;
}

// The number of pixels that differ; -1 when the pictures cannot be compared.
long differing_pixels(const std::string& a_png, const std::string& b_png) {
    return picture::differing_pixels(picture::Picture(a_png), picture::Picture(b_png));
}

// A 1280 x 720 view at the room's top left: decorations in a ring that
// straddles its edges and lies just past them.
scenario::Map crowded_edges() {
    scenario::Map m;
    m.width = 2560, m.height = 1536;
    m.prop("background", "#204060");
    m.add("player", 640, 1400, {{"grav", 0}});
    int n = 0;
    for (double x = -200; x <= 1480; x += 37)
        for (double y : {-90.0, -30.0, 10.0, 700.0, 730.0, 790.0}) {
            nlohmann::json props = {{"image_angle", (n * 29) % 360},
                                    {"image_xscale", n % 3 == 0 ? -1.5 : 0.75},
                                    {"image_yscale", n % 4 == 0 ? -1 : 1.25}};
            m.add("object99", x, y, props);
            ++n;
        }
    for (double y = -200; y <= 920; y += 41)
        for (double x : {-90.0, -20.0, 1270.0, 1300.0, 1370.0}) {
            m.add("object99", x, y, {{"image_angle", (n * 53) % 360}, {"image_xscale", 1 + n % 2}});
            ++n;
        }
    return m;
}

TEST(CullingPicture, SkippingSpritesOutsideTheViewLeavesThePictureAsItWas) {
    scenario::Run run;
    run.room("world1_level1", crowded_edges());
    for (const char* room : {"world1_level1", "world2_level1", "world1_level5a"}) {
        SCOPED_TRACE(room);
        const Shot culled = shoot(run, room, std::string(room) + "_culled", true);
        const Shot whole = shoot(run, room, std::string(room) + "_whole", false);
        ASSERT_EQ(culled.exit_code, 0) << culled.output;
        ASSERT_EQ(whole.exit_code, 0) << whole.output;
        EXPECT_EQ(differing_pixels(culled.png, whole.png), 0);
    }
}

}  // namespace
