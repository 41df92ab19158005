// Opaque sprites are drawn without blending, and an opaque sprite over the
// whole port hides what the frame drew before it. Neither may change a pixel:
// each drawing is shot once that way and once with everything blended, and
// the two pictures must be the same to the last bit, while the frame's
// figures show that the cheaper path was really taken.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/app.h"
#include "runtime/log.h"
#include "runtime/platform.h"
#include "runtime/sdl_backend.h"
#include "runtime/sdl_renderer.h"
#include "progress/progress_world.h"
#include "support/picture.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

constexpr Color kClear{40, 60, 80};
constexpr double kViewW = 2560, kViewH = 1440;  // the world at half size, as the rooms show it

class OpaqueDrawingPicture : public ::testing::Test {
protected:
    using Drawing = std::function<void(Renderer&, const SpriteBank&)>;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        log_.set_quiet(true);
        dir_ = fs::temp_directory_path() / ("ss_opaque_drawing_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        WindowOptions o;
        o.vsync = false;
        o.keep_frames = true;
        platform_ = make_sdl_platform(o, log_);
        platform_->set_port(1280, 720);
        platform_->prepare(assets());
        renderer_ = dynamic_cast<SdlRenderer*>(platform_->renderer());
    }
    void TearDown() override {
        platform_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The drawing's frame, opaque sprites unblended or everything blended;
    // its figures go to `stats`.
    std::string shoot(const Drawing& draw, bool skip_blending, const std::string& name, RenderStats& stats) {
        renderer_->set_skip_blending_opaque(skip_blending);
        // A first frame makes every sheet ready at the size it is shown, so
        // that both shots draw from the same copies.
        for (int pass = 0; pass < 2; ++pass) {
            renderer_->begin_frame(kClear);
            renderer_->set_world_view(0, 0, kViewW, kViewH);
            draw(*renderer_, assets().sprites);
            platform_->present(0);
        }
        stats = renderer_->last_frame_stats();
        const std::string path = (dir_ / (name + ".png")).string();
        EXPECT_TRUE(platform_->screenshot(path));
        EXPECT_TRUE(renderer_->take_errors().empty());
        return path;
    }

    struct Shots {
        long differing = -1;
        RenderStats unblended, blended;
    };
    Shots both_ways(const Drawing& draw) {
        Shots s;
        picture::Picture a(shoot(draw, true, "unblended", s.unblended));
        picture::Picture b(shoot(draw, false, "blended", s.blended));
        s.differing = picture::differing_pixels(a, b);
        return s;
    }

    static Assets& assets() { return progress_test::game_assets(); }
    Log log_;
    fs::path dir_;
    std::unique_ptr<Platform> platform_;
    SdlRenderer* renderer_ = nullptr;
};

void sky(Renderer& r, const SpriteBank& b, double x = 0, double alpha = 1, Color tint = colors::white) {
    r.sprite_stretched(b.get("sky_world1"), 0, x, 0, kViewW, kViewH, tint, alpha);
}

void ground(Renderer& r, const SpriteBank& b, const char* piece, double x, double y, double alpha = 1,
            Color tint = colors::white, double scale = 1, double angle = 0) {
    r.sprite(b.get(piece), 0, x, y, scale, scale, angle, tint, alpha);
}

// A strip reading one row of the hills, stretched over the view's lower half
// as the parallax layers fill the view below them.
void hills_row(Renderer& r, const SpriteBank& b, double row) {
    const Sprite& hills = b.get("hills_world1");
    const double v = (row + 0.5) / hills.height;
    const std::vector<Vertex> strip = {
        {0, 700, 0, v}, {kViewW, 700, 1, v}, {0, kViewH, 0, v}, {kViewW, kViewH, 1, v}};
    r.triangle_strip(hills, 0, strip, colors::white, 1);
}

TEST_F(OpaqueDrawingPicture, OpaqueSpritesDrawnUnblendedGiveTheSamePixels) {
    struct Case {
        const char* what;
        Drawing draw;
        bool takes_unblended;  // some batch of the frame is drawn without blending
    };
    const Case cases[] = {
        {"the inside of the ground at uneven places, its rim above it, over the sky",
         [](Renderer& r, const SpriteBank& b) {
             sky(r, b);
             for (int i = 0; i < 4; ++i) ground(r, b, "ground_c", 100.3 + 256 * i, 700.7);
             for (int i = 0; i < 4; ++i) ground(r, b, "ground_tm", 100.3 + 256 * i, 444.7);
         },
         true},
        {"the inside of the ground half translucent",
         [](Renderer& r, const SpriteBank& b) {
             sky(r, b);
             ground(r, b, "ground_c", 300.5, 300.25, 0.5);
         },
         true},
        {"the inside of the ground tinted, turned and scaled",
         [](Renderer& r, const SpriteBank& b) {
             sky(r, b, 0, 1, Color{191, 191, 191});
             ground(r, b, "ground_c", 900.4, 500.6, 1, Color{255, 207, 159}, 1.7, 30);
         },
         true},
        {"a sprite with see-through edges between opaque ones",
         [](Renderer& r, const SpriteBank& b) {
             sky(r, b);
             ground(r, b, "ground_c", 600, 600);
             r.sprite(b.get("player_run"), 3, 700.5, 800.5, 1, 1, 0, colors::white, 1);
             ground(r, b, "ground_c", 760.5, 760.5);
         },
         true},
        {"the hills' bottom row stretched down: an opaque strip over a translucent sky",
         [](Renderer& r, const SpriteBank& b) {
             sky(r, b, 0, 0.9);
             hills_row(r, b, b.get("hills_world1").height - 2.5);
         },
         true},
        {"a row across the hills' tops stretched down: a see-through strip",
         [](Renderer& r, const SpriteBank& b) {
             sky(r, b, 0, 0.9);
             hills_row(r, b, 400);
             ground(r, b, "ground_c", 600, 600, 0.99);
         },
         false},
        {"nothing opaque at full alpha: the translucent sky and ground",
         [](Renderer& r, const SpriteBank& b) {
             sky(r, b, 0, 0.9);
             ground(r, b, "ground_c", 600, 600, 0.99);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shots s = both_ways(c.draw);
        EXPECT_EQ(s.differing, 0);
        EXPECT_EQ(s.unblended.opaque_batches > 0, c.takes_unblended);
        EXPECT_EQ(s.blended.opaque_batches, 0);
        EXPECT_GT(s.unblended.pixels, 1280.0 * 720 * 0.5) << "the drawing covers the window";
    }
}

TEST_F(OpaqueDrawingPicture, AnOpaqueSpriteOverTheWholePortHidesWhatCameBefore) {
    struct Case {
        const char* what;
        double sky_x, sky_alpha;
        int hidden;  // triangles not drawn
    };
    const Case cases[] = {
        {"the sky over the whole port", 0, 1, 4},
        {"the sky a pixel short of the port's left edge", 2, 1, 0},
        {"the sky not quite opaque", 0, 0.98, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shots s = both_ways([&](Renderer& r, const SpriteBank& b) {
            sky(r, b);  // the room's own copy of the sky
            ground(r, b, "ground_c", 500, 500);
            sky(r, b, c.sky_x, c.sky_alpha);
            ground(r, b, "ground_tm", 900.5, 300.5);
        });
        EXPECT_EQ(s.differing, 0);
        EXPECT_EQ(s.unblended.hidden_triangles, c.hidden);
        EXPECT_EQ(s.blended.hidden_triangles, 0);
        if (c.hidden > 0) {
            EXPECT_LT(s.unblended.pixels, s.blended.pixels - 1280.0 * 720) << "the first sky was not drawn";
        }
    }
}

}  // namespace
}  // namespace rt
