// Sprites are kept in the atlas at the size the window shows them: every
// room's sprites loaded that way must draw like the full-size sprites drawn
// scaled down by the renderer, and a sprite drawn larger than its copy is
// made sharper first, never blurred by a copy too small.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/app.h"
#include "runtime/log.h"
#include "runtime/platform.h"
#include "runtime/sdl_backend.h"
#include "runtime/sdl_renderer.h"
#include "runtime/world.h"
#include "shell/rooms.h"
#include "support/picture.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

constexpr Color kClear{40, 60, 80};

struct Draw {
    const char* what;
    const char* sprite;
    int frame;
    double x, y, scale, angle;
    double view_w;  // world units across the 1280-pixel window: 2560 shows the world at half size
};

// How two pictures of the same drawing differ.
struct Difference {
    long inked = 0;   // pixels either picture drew on
    long far = 0;     // of those, pixels further apart than filtering explains
    double mean = 0;  // mean difference per channel over the inked pixels
};

Difference compare(const picture::Picture& a, const picture::Picture& b) {
    Difference d;
    double sum = 0;
    for (int y = 0; y < a.s->h; ++y)
        for (int x = 0; x < a.s->w; ++x) {
            const SDL_Color p = a.at(x, y), q = b.at(x, y);
            const auto blank = [](SDL_Color c) { return c.r == kClear.r && c.g == kClear.g && c.b == kClear.b; };
            if (blank(p) && blank(q)) continue;
            ++d.inked;
            const int dr = std::abs(p.r - q.r), dg = std::abs(p.g - q.g), db = std::abs(p.b - q.b);
            sum += dr + dg + db;
            d.far += std::max({dr, dg, db}) > 32;
        }
    d.mean = d.inked ? sum / (3.0 * d.inked) : 0;
    return d;
}

class DisplayScalePicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        assets_ = new Assets;
        load_assets(*assets_, game::definition(), SS_ASSET_DIR, "", false);
    }
    static void TearDownTestSuite() {
        delete assets_;
        assets_ = nullptr;
    }
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        log_.set_quiet(true);
        dir_ = fs::temp_directory_path() / ("ss_display_scale_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The drawing in a 1280 x 720 window, its sprites kept at the rooms'
    // display scale (`rooms`) or at full size; the sprite's kept shrink
    // before and after the drawing go to `shrink`.
    std::string shoot(const Draw& d, bool rooms, const std::string& name, int shrink[2]) {
        WindowOptions o;
        o.vsync = false;
        o.keep_frames = true;
        auto p = make_sdl_platform(o, log_);
        p->set_port(1280, 720);
        Assets view;  // the same sprites; the rooms only when they set the scale
        view.dir = SS_ASSET_DIR;
        for (const auto& s : assets_->sprites.all()) view.sprites.add(*s);
        if (rooms) view.rooms = assets_->rooms;
        p->prepare(view);
        auto* r = dynamic_cast<SdlRenderer*>(p->renderer());
        const Sprite& s = view.sprites.get(d.sprite);
        shrink[0] = r->sprite_shrink(s);
        r->begin_frame(kClear);
        r->set_world_view(0, 0, d.view_w, d.view_w * 720 / 1280);
        r->sprite(s, d.frame, d.x, d.y, d.scale, d.scale, d.angle, colors::white, 1);
        p->present(0);
        shrink[1] = r->sprite_shrink(s);
        const std::string path = (dir_ / (name + ".png")).string();
        EXPECT_TRUE(p->screenshot(path));
        EXPECT_TRUE(r->take_errors().empty());
        return path;
    }

    static Assets* assets_;
    Log log_;
    fs::path dir_;
};

Assets* DisplayScalePicture::assets_ = nullptr;

TEST_F(DisplayScalePicture, EveryRoomsSpritesAtDisplayScaleDrawLikeFullSizeOnesScaled) {
    ASSERT_FALSE(assets_->rooms.empty());
    ASSERT_DOUBLE_EQ(usual_world_scale(assets_->rooms), 0.5) << "rooms show their world at half size";
    struct Case {
        Draw draw;
        int kept_shrink;  // how much smaller the atlas keeps the sprite once drawn
    };
    const Case cases[] = {
        {{"the hero at half size", "player_run", 5, 700, 900, 1, 0, 2560}, 2},
        {{"a cloud at half size, turned", "cloud1", 0, 1200, 700, 1, 20, 2560}, 2},
        {{"a lever at half size, mirrored", "lever", 0, 1800, 900, -1, 0, 2560}, 2},
        {{"the sky stretched over the view: at its own size", "sky_world1", 0, 0, 0, 2, 0, 2560}, 1},
        {{"the hero at full size: made sharp", "player_run", 5, 400, 500, 1, 0, 1280}, 1},
        {{"a leaf magnified: kept whole, never larger", "leaf", 0, 300, 300, 5, 0, 1280}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw.what);
        int kept[2], full[2];
        picture::Picture small(shoot(c.draw, true, "kept", kept)), whole(shoot(c.draw, false, "whole", full));
        ASSERT_NE(small.s, nullptr);
        ASSERT_NE(whole.s, nullptr);
        EXPECT_EQ(kept[0], 2) << "the rooms show sprites at half size in this window";
        EXPECT_EQ(kept[1], c.kept_shrink);
        EXPECT_EQ(full[1], 1);
        const Difference d = compare(small, whole);
        EXPECT_GT(d.inked, 2000) << "the sprite was drawn";
        // The kept copy averages each block of pixels by coverage, the
        // renderer's filtering does not weigh transparent pixels: edges differ
        // a little. A copy that drops pixels instead differs at 5-9 % of them.
        EXPECT_LT(d.mean, 5.0);
        EXPECT_LT(double(d.far) / double(std::max(1L, d.inked)), 0.03);
    }
}

}  // namespace
}  // namespace rt
