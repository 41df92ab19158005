// Small details where a view or the window scales the picture: the dot of an
// "i" and the gap under it in text shown at half size or less, and the seams
// between pieces of ground in a zoomed-out view, through both of SDL's
// renderers, read back from the real window.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/log.h"
#include "runtime/platform.h"
#include "runtime/sdl_backend.h"
#include "runtime/sdl_renderer.h"
#include "support/picture.h"
#include "support/scenario.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

const char* renderer_name(bool software) { return software ? "software" : "accelerated"; }

// The game in a 1280 x 720 window, started in `room`, after `frames` frames:
// the picture's path, or "" (with a failure) when the game did not end well.
// The run's folder is kept until the test process ends.
std::string shoot(const scenario::Map& room, bool software, int frames) {
    scenario::Run run;
    run.room("world1_level1", room);
    const std::string png = run.dir() + "/shot.png";
    const std::string cmd = run.shell_prefix() + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            scenario::binary() + "'" + (software ? " --software-renderer" : "") +
                            " --window 1280x720 --rooms rooms --room world1_level1 --frames " + std::to_string(frames) +
                            " --unpaced --screenshot '" + png + "' > out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(status, 0) << cmd;
    return status == 0 ? png : "";
}

// ---------------------------------------------------------------- text

constexpr int kGlyphCell = 60;  // picture pixels between glyphs drawn side by side
constexpr int kInkEnough = 85;  // a third of full ink

// A glyph's rows, top to bottom, as runs of rows with ink (the most ink of
// any pixel in the row above kInkEnough), and the most ink of each run.
template <class InkAt>
std::vector<int> ink_runs(InkAt ink_at, int x0, int y0, int w, int h) {
    std::vector<int> runs;
    bool inside = false;
    for (int y = y0; y < y0 + h; ++y) {
        int most = 0;
        for (int x = x0; x < x0 + w; ++x) most = std::max(most, ink_at(x, y));
        if (most > kInkEnough && !inside) runs.push_back(0);
        if (most > kInkEnough) runs.back() = std::max(runs.back(), most);
        inside = most > kInkEnough;
    }
    return runs;
}

// The runs of the glyph as the font library renders it at `pixels`.
std::vector<int> library_runs(const Font& f, const char* glyph, int pixels) {
    TTF_Font* font = TTF_OpenFont(f.file.c_str(), pixels);
    if (!font) return {};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, glyph, SDL_Color{255, 255, 255, 255});
    SDL_Surface* s = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    std::vector<int> runs;
    if (s) {
        const auto alpha = [&](int x, int y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const char*>(s->pixels) + y * s->pitch);
            return int(row[x] >> 24);
        };
        runs = ink_runs(alpha, 0, 0, s->w, s->h);
    }
    SDL_FreeSurface(s);
    SDL_FreeSurface(rendered);
    TTF_CloseFont(font);
    return runs;
}

class ScaledTextPicture : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        log_.set_quiet(true);
        dir_ = fs::temp_directory_path() / ("ss_scaled_text_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const std::string assets = SS_ASSET_DIR;
        fonts_.load(assets + "/fonts.json", assets + "/fonts", make_ttf_metrics());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::unique_ptr<Platform> window() {
        WindowOptions o;
        o.vsync = false;
        o.keep_frames = true;
        o.software_renderer = GetParam();
        auto p = make_sdl_platform(o, log_);
        p->set_port(1280, 720);
        return p;
    }

    Log log_;
    fs::path dir_;
    FontBank fonts_;
};

// A text box in a room shown at half size (or less, in a wider shot), wherever
// the camera puts it to a fraction of a pixel: the dot of an "i" or a "j"
// and the point of a "!" keep their ink and the gap that sets them apart.
// (A glyph made at its own size and filtered down to half loses that gap
// when the screen's pixels fall on every other texel row.)
TEST_P(ScaledTextPicture, TheDotsOfIAndJKeepTheirInkAndGapAtHalfSizeAndLess) {
    const char* const font_names[] = {"font0", "font1", "font2", "font4", "font_small"};
    const char* const glyphs[] = {"i", "j", "!"};
    auto p = window();
    auto* r = dynamic_cast<SdlRenderer*>(p->renderer());
    ASSERT_NE(r, nullptr);
    for (double scale : {0.5, 0.4})
        for (double offset : {0.0, 0.25, 0.5, 0.75}) {
            r->begin_frame(colors::black);
            r->set_world_view(0, 0, 1280 / scale, 720 / scale);
            for (int fi = 0; fi < 5; ++fi)
                for (int gi = 0; gi < 3; ++gi) {
                    const Font& f = fonts_.get(font_names[fi]);
                    const double x = 40 + (fi * 3 + gi) * kGlyphCell + offset, y = 40 + offset;
                    r->text(f, fonts_.layout(f, glyphs[gi], -1, -1), x / scale, y / scale, HAlign::left, VAlign::top,
                            colors::white, 1, 0);
                }
            p->present(0);
            const std::string path = (dir_ / "glyphs.png").string();
            ASSERT_TRUE(p->screenshot(path));
            picture::Picture shot(path);
            ASSERT_NE(shot.s, nullptr);
            for (int fi = 0; fi < 5; ++fi)
                for (int gi = 0; gi < 3; ++gi) {
                    SCOPED_TRACE(std::string(renderer_name(GetParam())) + ", " + font_names[fi] + " \"" + glyphs[gi] +
                                 "\" at scale " + std::to_string(scale) + ", " + std::to_string(offset) +
                                 " of a pixel over");
                    const auto green = [&](int x, int y) { return int(shot.at(x, y).g); };
                    const std::vector<int> runs = ink_runs(green, 40 + (fi * 3 + gi) * kGlyphCell, 30, kGlyphCell, 60);
                    const Font& f = fonts_.get(font_names[fi]);
                    const std::vector<int> library =
                        library_runs(f, glyphs[gi], int(std::lround(f.point_size * scale)));
                    ASSERT_EQ(library.size(), 2u) << "the library's glyph at the shown size has its dot";
                    EXPECT_EQ(runs.size(), 2u) << "the dot stands apart from the stroke";
                    if (runs.size() != 2) continue;
                    for (int k : {0, 1})
                        EXPECT_GE(runs[k], library[k] * 9 / 10) << "as much ink as the library gives it";
                }
        }
}

INSTANTIATE_TEST_SUITE_P(Renderers, ScaledTextPicture, ::testing::Values(false, true),
                         [](const auto& param_info) { return param_info.param ? "Software" : "Accelerated"; });

// The text box of a sign in a room shown at half size, the view still at a
// whole and at half a pixel: each "i" and "!" in the box keeps its dot apart.
scenario::Map sign_room(double vx, double vy) {
    scenario::Map m;
    m.width = 5120, m.height = 2560;
    m.prop("background", "#203040");
    m.prop("view_x", vx).prop("view_y", vy).prop("view_w", 2560).prop("view_h", 1440);
    m.prop("port_w", 1280).prop("port_h", 720);
    m.add("ground_wall_solid", 0, 1024, {{"image_xscale", 10}, {"image_yscale", 2}});
    m.add("player", 600, 1024);
    m.add("sign1", 900, 1024, {{"text", "iiii !!!! iiii"}});
    return m;
}

// Picture pixels [x0, x1) x [y0, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Inside the white box the text is typed in, clear of its border.
Box text_box(const picture::Picture& p) {
    Box b{p.s->w, p.s->h, 0, 0};
    for (int y = 0; y < p.s->h; ++y)
        for (int x = 0; x < p.s->w; ++x) {
            const SDL_Color c = p.at(x, y);
            if (c.r != 255 || c.g != 255 || c.b != 255) continue;
            b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x + 1),
            b.y1 = std::max(b.y1, y + 1);
        }
    return Box{b.x0 + 3, b.y0 + 3, b.x1 - 3, b.y1 - 3};
}

// The glyphs in the box, left to right: runs of columns with ink.
std::vector<Box> glyphs_in(const picture::Picture& p, const Box& box) {
    std::vector<Box> glyphs;
    bool inside = false;
    for (int x = box.x0; x < box.x1; ++x) {
        int most = 0;
        for (int y = box.y0; y < box.y1; ++y) most = std::max(most, 255 - int(p.at(x, y).g));
        if (most > kInkEnough && !inside) glyphs.push_back(Box{x, box.y0, x + 1, box.y1});
        if (most > kInkEnough) glyphs.back().x1 = x + 1;
        inside = most > kInkEnough;
    }
    return glyphs;
}

TEST(TextBoxPicture, ASignsTextBoxInARoomShownAtHalfSizeKeepsTheDotsApart) {
    for (bool software : {false, true})
        for (double offset : {0.0, 1.0}) {
            SCOPED_TRACE(std::string(renderer_name(software)) + ", the view " + std::to_string(offset) +
                         " units off a whole pixel");
            const std::string png = shoot(sign_room(offset, offset), software, 90);
            ASSERT_FALSE(png.empty());
            picture::Picture shot(png);
            ASSERT_NE(shot.s, nullptr);
            const Box box = text_box(shot);
            ASSERT_GT(box.x1 - box.x0, 50) << "the sign's text box is up";
            const std::vector<Box> glyphs = glyphs_in(shot, box);
            ASSERT_EQ(glyphs.size(), 12u) << "every glyph stands apart";
            const auto dark = [&](int x, int y) { return 255 - int(shot.at(x, y).g); };
            for (const Box& g : glyphs)
                EXPECT_EQ(ink_runs(dark, g.x0, g.y0, g.x1 - g.x0, g.y1 - g.y0).size(), 2u)
                    << "the glyph at x = " << g.x0 << " shows its dot apart from its stroke";
        }
}

// ---------------------------------------------------------------- ground

constexpr int kWallX = 0, kWallY = 512, kPiece = 256, kWide = 40, kHigh = 12;

// One wall of kWide x kHigh ground pieces on a magenta sky, the view held
// still at (vx, vy), vw units wide.
scenario::Map ground_room(double vx, double vy, double vw) {
    scenario::Map m;
    m.width = 10240, m.height = 5120;
    m.prop("background", "#ff00ff");
    m.prop("view_x", vx).prop("view_y", vy).prop("view_w", vw).prop("view_h", vw * 9 / 16);
    m.prop("port_w", 1280).prop("port_h", 720);
    m.add("ground_wall_solid", kWallX, kWallY, {{"image_xscale", kWide}, {"image_yscale", kHigh}});
    m.add("player", 300, 400, {{"grav", 0}});
    return m;
}

struct Sky {
    long ground = 0, sky = 0;  // pixels of the wall's inner pieces, and of those the ones the sky shows through
};

// The pieces inside the wall's rim are opaque through and through: a pixel
// there that leans to magenta is the sky seen between two of them.
Sky sky_inside_the_wall(const picture::Picture& p, double vx, double vy, double vw) {
    const double s = 1280 / vw;
    const int x0 = std::max(0, int((kWallX + kPiece - vx) * s) + 1);
    const int x1 = std::min(p.s->w, int((kWallX + (kWide - 1) * kPiece - vx) * s) - 1);
    const int y0 = std::max(0, int((kWallY + kPiece - vy) * s) + 1);
    const int y1 = std::min(p.s->h, int((kWallY + (kHigh - 1) * kPiece - vy) * s) - 1);
    Sky k;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const SDL_Color c = p.at(x, y);
            ++k.ground;
            k.sky += c.r > c.g + 40 && c.b > c.g + 40;
        }
    return k;
}

TEST(GroundSeamPicture, AdjacentGroundPiecesLeaveNoGapInZoomedOutViews) {
    struct View {
        const char* what;
        double x, y, w;
    };
    const View views[] = {
        {"a wide shot: pieces 51.2 pixels across", 0, 0, 6400},
        {"the wide shot off a whole unit", 4608.25, 752.5, 6400},
        {"pieces 87.1 pixels across", 1.3, 0.7, 3760},
        {"a quarter size, a fraction over", 0.3, 0.45, 5120},
    };
    for (bool software : {false, true})
        for (const View& v : views) {
            SCOPED_TRACE(std::string(renderer_name(software)) + ": " + v.what);
            const std::string png = shoot(ground_room(v.x, v.y, v.w), software, 3);
            ASSERT_FALSE(png.empty());
            picture::Picture shot(png);
            ASSERT_NE(shot.s, nullptr);
            const Sky k = sky_inside_the_wall(shot, v.x, v.y, v.w);
            EXPECT_GT(k.ground, 100000) << "the wall fills much of the picture";
            EXPECT_EQ(k.sky, 0) << "the sky shows between pieces";
        }
}

}  // namespace
}  // namespace rt
