// The window backend under SDL's offscreen video driver and dummy audio
// driver: pixels of drawn frames, gamepad hot-plug through SDL's virtual
// joysticks, keyboard, mouse, sound fallback and frame pacing.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/log.h"
#include "runtime/platform.h"
#include "runtime/sdl_atlas.h"
#include "runtime/sdl_audio.h"
#include "runtime/sdl_backend.h"
#include "runtime/sdl_input.h"
#include "runtime/sdl_renderer.h"
#include "runtime/world.h"
#include "support/heap.h"
#include "support/picture.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

// Each channel lies within 60 of black, so ink_box, which ignores differences up to 60, skips the
// black bars together with the cleared port. Other checks compare exactly and so can still tell a
// bar from the port.
constexpr Color kClear{10, 20, 30};
constexpr Color kYellow{255, 255, 0};
constexpr Color kBlue{0, 0, 255};

// A scratch directory for one test or one case. The process id keeps parallel test runs apart, and
// the counter keeps objects within a process apart: the first is ss_sdl_<pid>_0, the next
// ss_sdl_<pid>_1. It goes away with the object, so whatever reads from it has to be done before
// then.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        path_ = fs::temp_directory_path() / ("ss_sdl_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // This makes the directory itself as well as sprites/, which write_sheet and
        // add_drawn_sprite expect to find.
        fs::create_directories(path_ / "sprites");
    }
    ~TempDir() {
        // With an error code, a failed removal is reported through ec and ignored; the other
        // overload would throw out of a destructor and end the whole test run.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// One solid rectangle of a sheet, in sheet pixels rather than frame pixels. With 20 pixel wide
// frames side by side, x = 22 is column 2 of frame 1.
struct Block {
    SDL_Rect rect;
    Color color;
};

// A sheet of solid blocks on transparency, written as <dir>/sprites/<name>.png.
void write_sheet(const TempDir& dir, const std::string& name, int w, int h, const std::vector<Block>& blocks) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // A fatal assertion in a helper leaves only the helper. The calling test goes on and would
    // then fail on the absent sheet.
    ASSERT_NE(s, nullptr);
    // Zero means alpha 0 as well as black, so whatever no block covers is fully transparent.
    SDL_FillRect(s, nullptr, 0);
    // Fills overwrite instead of blending, so a later block shows on top of an earlier one where
    // they overlap. Alpha is always 255 here, which keeps the expected colours exact.
    for (const Block& b : blocks)
        SDL_FillRect(s, &b.rect, SDL_MapRGBA(s->format, b.color.r, b.color.g, b.color.b, 255));
    ASSERT_EQ(IMG_SavePNG(s, dir.file("sprites/" + name + ".png").c_str()), 0);
    SDL_FreeSurface(s);
}

// The width and height are those of one frame, not of the sheet. Three 8x8 frames in two columns
// need a sheet of 2 * 8 = 16 by 2 * 8 = 16 pixels, the last cell unused. The origin defaults to
// the frame's top left corner.
Sprite sprite_def(const std::string& name, int w, int h, int frames = 1, int columns = 1, double ox = 0,
                  double oy = 0) {
    Sprite s;
    s.name = name;
    s.width = w, s.height = h, s.frames = frames, s.columns = columns;
    s.xorigin = ox, s.yorigin = oy;
    return s;
}

// A drawn sprite as artgen leaves it: its sheet with the list of visible
// parts beside it (whole frames, unless the test wrote its own list).
void add_drawn_sprite(Assets& assets, const TempDir& dir, const Sprite& s) {
    const std::string parts = dir.file("sprites/" + s.name + ".frames");
    // A list that is already there is kept, so a test with its own parts has to write the file
    // before calling this.
    if (!fs::exists(parts)) {
        std::ofstream out(parts);
        // One line for each frame, as x, y, width and height within that frame. A whole 8x8 frame
        // is "0 0 8 8".
        for (int f = 0; f < s.frames; ++f) out << "0 0 " << s.width << " " << s.height << "\n";
    }
    assets.sprites.add(s);
}

// The sprites the pixel tests draw.
void add_test_sprites(Assets& assets, const TempDir& dir) {
    // A white sheet shows a tint unchanged, so tests can ask for the exact colour they passed to
    // the draw call.
    write_sheet(dir, "white", 10, 10, {{{0, 0, 10, 10}, colors::white}});
    // Two different halves make mirroring and rotation visible, which a single colour would hide.
    write_sheet(dir, "halves", 20, 10, {{{0, 0, 10, 10}, kYellow}, {{10, 0, 10, 10}, kBlue}});
    // three 8x8 frames, two per row: red, lime, blue
    write_sheet(dir, "frames", 16, 16,
                {{{0, 0, 8, 8}, colors::red}, {{8, 0, 8, 8}, colors::lime}, {{0, 8, 8, 8}, kBlue}});
    write_sheet(dir, "tile", 16, 16, {{{0, 0, 8, 16}, colors::red}, {{8, 0, 8, 16}, kBlue}});
    add_drawn_sprite(assets, dir, sprite_def("white", 10, 10));
    add_drawn_sprite(assets, dir, sprite_def("halves", 20, 10));
    // Frames count along the rows: frame 1 is the lime block at the top right and frame 2 the blue
    // one at the start of the second row.
    add_drawn_sprite(assets, dir, sprite_def("frames", 8, 8, 3, 2));
    add_drawn_sprite(assets, dir, sprite_def("tile", 16, 16));
    // The sheets are looked for under this directory, so the TempDir has to outlive the platform
    // that loads from it.
    assets.dir = dir.str();
}

// A screenshot read back, its pixels as the game's colours.
struct Shot : picture::Picture {
    using picture::Picture::Picture;
    // The sizes below read through s, so a test checks this before asking for them.
    bool ok() const { return s != nullptr; }
    int w() const { return s->w; }
    int h() const { return s->h; }
    // Alpha is dropped, so comparisons with the game's colours look at the three colour channels
    // alone.
    Color at(int x, int y) const {
        const SDL_Color c = Picture::at(x, y);
        return Color{c.r, c.g, c.b};
    }
};

std::string show(Color c) { return color_to_string(c); }

// The tolerance holds for each channel by itself; 0 asks for an exact match. With a tolerance of
// 2, (132, 137, 142) accepts (134, 135, 142) but not (135, 137, 142).
bool near(Color a, Color b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class SdlPlatformTest : public ::testing::Test {
protected:
    // This runs before each test of the fixture, so a test that chose another sound driver, such
    // as "disk", does not leave it to the next. SDL reads these variables when its subsystems
    // start, so a test that wants another driver sets it before open().
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        log_.set_quiet(true);
    }

    // A 160x100 port in a 400x200 window: scaled by 2, with 40-pixel bars left and right.
    // Frames are kept, so that a test can look at a frame after it was shown.
    std::unique_ptr<Platform> open(int window_w = 400, int window_h = 200, int port_w = 160, int port_h = 100,
                                   bool software = true, bool keep_frames = true) {
        // The scale is the smaller of the two ratios: min(400 / 160, 200 / 100) = 2. The port then
        // covers 320 of 400 window pixels across, which leaves (400 - 320) / 2 = 40 on either
        // side.
        WindowOptions o;
        o.width = window_w, o.height = window_h;
        // Without vsync the display's refresh does not add waits of its own, which the pacing test
        // would measure along with those of present().
        o.vsync = false;
        o.software_renderer = software;
        o.keep_frames = keep_frames;
        // The platform is handed the fixture's log, which lives longer than the test body, so
        // messages from a platform being closed still have somewhere to go.
        auto p = make_sdl_platform(o, log_);
        p->set_port(port_w, port_h);
        return p;
    }

    // The sound device opens in the background; what a test plays must wait for it.
    static void wait_for_sound(Platform& p) {
        // Asks about once a millisecond, up to 5000 times, and stops as soon as the device is
        // ready. A device that does not open fails the test after some five seconds instead of
        // hanging it.
        for (int i = 0; i < 5000 && !p.audio()->ready(); ++i) SDL_Delay(1);
        ASSERT_TRUE(p.audio()->ready()) << "the sound never joined";
    }

    // Gathers the warnings of the current frame and those kept beside the trace, since messages
    // from the sound device go to the second list. rfind with position 0 matches at the start of a
    // line alone, so a line that merely mentions the word is left out.
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const auto* lines : {&log_.this_frame(), &log_.asides()})
            for (const auto& l : *lines)
                if (l.rfind("warning", 0) == 0) out.push_back(l);
        return out;
    }

    // Both members are destroyed after the test body's locals, so a platform opened in a test
    // closes while its log and its files still exist.
    Log log_;
    TempDir dir_;
};

// ---------------------------------------------------------------- drawing

// Port pixel (px, py) of the 2x-scaled 160x100 port in the 400x200 window.
Color port_pixel(const Shot& s, double px, double py) {
    // Valid for the default open() alone, with its scale of 2 and its 40 pixel bar. Port pixel
    // (68, 10) is window pixel (40 + 136, 20) = (176, 20). A half picks the second of the two
    // window pixels: y = 70.5 gives row 141.
    return s.at(40 + static_cast<int>(px * 2), static_cast<int>(py * 2));
}

// One pixel to look at, in port coordinates, with the name to print when it is wrong.
struct Expect {
    const char* what;
    double px, py;
    Color color;
    int tolerance;
};

void check_pixels(const Shot& shot, const std::vector<Expect>& expected) {
    for (const Expect& e : expected) {
        Color got = port_pixel(shot, e.px, e.py);
        // A non-fatal check, so one run reports all the wrong pixels of a frame and not just the
        // first.
        EXPECT_TRUE(near(got, e.color, e.tolerance))
            << e.what << " at (" << e.px << ", " << e.py << "): got " << show(got) << ", want " << show(e.color);
    }
}

// Draws each kind of shape once, far enough apart that none covers another, then reads single
// pixels inside, outside and beside them. A wrong scale, origin, frame or winding moves a colour
// off the pixel where it is expected.
TEST_F(SdlPlatformTest, ScreenSpaceDrawingLandsOnTheExpectedPixels) {
    Assets assets;
    add_test_sprites(assets, dir_);
    auto p = open();
    p->prepare(assets);
    Renderer& r = *p->renderer();
    const Sprite& white = assets.sprites.get("white");
    const Sprite& halves = assets.sprites.get("halves");
    const Sprite& frames = assets.sprites.get("frames");
    // A copy under the same name, so it draws from the same sheet. Only the origin differs: it is
    // the middle of the 20x10 frame, about which the rotation below turns.
    Sprite centred = halves;
    centred.xorigin = 10, centred.yorigin = 5;

    r.begin_frame(kClear);
    r.set_screen_space();
    r.rect(5, 5, 25, 25, colors::red, 1, false);
    r.rect(30, 5, 60, 25, colors::lime, 1, true);
    r.sprite(halves, 0, 65, 5, 1, 1, 0, colors::white, 1);
    // A negative scale mirrors about the origin, here the left edge, so the sprite covers x from
    // 90 to 110. Port x = 93 shows sheet column 110 - 93 = 17, which is in the blue half.
    r.sprite(halves, 0, 110, 5, -1, 1, 0, colors::white, 1);
    r.sprite(frames, 2, 115, 5, 1, 1, 0, colors::white, 1);
    r.sprite(frames, 1, 130, 5, 1, 1, 0, colors::white, 1);
    r.sprite(white, 0, 5, 35, 1, 1, 0, colors::lime, 1);
    // Alpha 0.5 mixes white with the clear colour. Red, for example, becomes 10 + (255 - 10) * 0.5
    // = 132.5, and the check allows 2 for rounding.
    r.sprite(white, 0, 20, 35, 1, 1, 0, colors::white, 0.5);
    // Turned by 90 degrees about (50, 45), the 20x10 sprite covers x 45 to 55 and y 35 to 55.
    // Positive angles turn counterclockwise, which brings the yellow left half to the bottom.
    r.sprite(centred, 0, 50, 45, 1, 1, 90, colors::white, 1);
    // Each corner is x, y and a place on the frame from 0 to 1. The four corners in zigzag order
    // make two triangles, stretching the 10x10 frame over 40x20 pixels.
    r.triangle_strip(white, 0, {{70, 35, 0, 0}, {70, 55, 0, 1}, {110, 35, 1, 0}, {110, 55, 1, 1}}, colors::purple, 1);
    r.circle(130, 45, 8, colors::orange, 1, false);
    // A line of width 4 at y = 70 reaches from 68 to 72, so row 70.5 is inside it and row 74 is
    // clear of it.
    r.line(10, 70, 50, 70, 4, colors::white, 1);
    r.circle(80, 75, 10, kYellow, 1, true);
    p->present(0);
    const std::string path = dir_.file("screen.png");
    ASSERT_TRUE(p->screenshot(path));
    Shot shot(path);
    ASSERT_TRUE(shot.ok());
    ASSERT_EQ(shot.w(), 400);
    ASSERT_EQ(shot.h(), 200);

    const Color half_white{132, 137, 142};
    // The pixel (137, 52) is inside the circle's bounding box but 9.9 from its centre, beyond the
    // radius of 8, so a square drawn in place of the circle would fail. The ring has the one wide
    // tolerance, because its thin outline may cover a pixel partly.
    check_pixels(shot, {
                           {"clear colour", 150, 90, kClear, 0},
                           {"filled rect", 15, 15, colors::red, 0},
                           {"outline edge", 30.25, 15, colors::lime, 0},
                           {"outline inside", 45, 15, kClear, 0},
                           {"sprite left half", 68, 10, kYellow, 0},
                           {"sprite right half", 82, 10, kBlue, 0},
                           {"mirrored left part", 93, 10, kBlue, 0},
                           {"mirrored right part", 107, 10, kYellow, 0},
                           {"third frame of sheet", 119, 9, kBlue, 0},
                           {"second frame of sheet", 134, 9, colors::lime, 0},
                           {"tinted", 10, 40, colors::lime, 0},
                           {"half alpha", 25, 40, half_white, 2},
                           {"rotated: left half now below", 50, 52, kYellow, 0},
                           {"rotated: right half now above", 50, 38, kBlue, 0},
                           {"rotated: old extent now empty", 58, 45, kClear, 0},
                           {"strip middle", 90, 45, colors::purple, 0},
                           {"strip near first corner", 72, 37, colors::purple, 0},
                           {"strip near last corner", 108, 53, colors::purple, 0},
                           {"below the strip", 90, 58, kClear, 0},
                           {"circle centre", 130, 45, colors::orange, 0},
                           {"outside circle", 137, 52, kClear, 0},
                           {"thick line", 30, 70.5, colors::white, 0},
                           {"beside the line", 30, 74, kClear, 0},
                           {"ring", 90, 75, kYellow, 40},
                           {"ring centre", 80, 75, kClear, 0},
                       });
    // Bars left and right of the port stay black; the port begins at x = 40.
    for (int x : {0, 39, 360, 399}) EXPECT_EQ(shot.at(x, 100), colors::black) << "bar at x " << x;
    // Window columns 40 and 359 are the first and last of the port's 320, so these two checks fix
    // both edges to the pixel.
    EXPECT_EQ(shot.at(40, 180), kClear);
    EXPECT_EQ(shot.at(359, 180), kClear);
}

// Follows room coordinates through a shifted and scaled view to port pixels, then switches to
// screen space within the same frame. What is drawn after the switch must ignore the view.
TEST_F(SdlPlatformTest, WorldViewMapsOntoThePortAndBackgroundsTileTheView) {
    Assets assets;
    add_test_sprites(assets, dir_);
    auto p = open();
    p->prepare(assets);
    Renderer& r = *p->renderer();

    r.begin_frame(kClear);
    // A 320x200 view starting at (100, 50) shows the room at half size.
    r.set_world_view(100, 50, 320, 200);
    // Tiles start at room x = 4 + 16 * n, and n = 6 gives 100, just the view's left edge. At half
    // size a tile is 8 port pixels wide, red for the first 4 and blue for the rest: port x = 158
    // is 6 into its tile and so blue.
    r.background(assets.sprites.get("tile"), 4, 0, true, true, colors::white, 1);
    // Room x from 120 to 160 becomes port x (120 - 100) / 2 = 10 to 30, and y from 70 to 110
    // becomes 10 to 30 as well. At x = 32 the tiles show again.
    r.rect(120, 70, 160, 110, colors::aqua, 1, false);
    // Room (300, 150) is port (100, 50), and the 10 pixel sprite shrinks to 5, so port x = 106 is
    // already past it.
    r.sprite(assets.sprites.get("white"), 0, 300, 150, 1, 1, 0, colors::lime, 1);
    // From here on, coordinates are port pixels. With the view still in force, the rectangle at
    // 150 would land at port x = 25.
    r.set_screen_space();
    r.rect(150, 0, 160, 10, colors::fuchsia, 1, false);
    p->present(0);
    const std::string path = dir_.file("world.png");
    ASSERT_TRUE(p->screenshot(path));
    Shot shot(path);
    ASSERT_TRUE(shot.ok());
    check_pixels(shot, {
                           {"tile start at the view's left edge", 2, 50, colors::red, 0},
                           {"tile's second half", 6, 50, kBlue, 0},
                           {"tiles reach the right edge", 158, 50, kBlue, 0},
                           {"tiles reach the bottom", 158, 98, kBlue, 0},
                           {"room rect at half size", 20, 20, colors::aqua, 0},
                           {"room rect ends at half size", 32, 20, colors::red, 0},
                           {"sprite at half size", 101, 51, colors::lime, 0},
                           {"sprite ends at half size", 106, 51, colors::red, 0},
                           {"HUD rect in port pixels", 155, 5, colors::fuchsia, 0},
                       });
}

// Bounding box of the pixels that differ clearly from the clear colour.
SDL_Rect ink_box(const Shot& s) {
    // The box starts inside out, so a picture without ink gives a width of -w and a height of -h
    // instead of something that looks valid. Callers that need ink test for a minimum width.
    int x0 = s.w(), y0 = s.h(), x1 = -1, y1 = -1;
    for (int y = 0; y < s.h(); ++y)
        for (int x = 0; x < s.w(); ++x)
            if (!near(s.at(x, y), kClear, 60)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Draws the same text against one anchor with different alignments and measures where the ink
// falls. Ink is used rather than the layout's own numbers, so that the layout and the drawing are
// checked together.
TEST_F(SdlPlatformTest, TextIsPlacedByItsAlignmentAndRotation) {
    const std::string font_dir = "/usr/share/fonts/truetype/dejavu";
    if (!fs::exists(font_dir + "/DejaVuSans.ttf")) GTEST_SKIP() << "DejaVu fonts are not installed";
    { std::ofstream(dir_.file("fonts.json")) << R"({"fonts": [{"name": "f", "file": "DejaVuSans.ttf", "size": 20}]})"; }
    Assets assets;
    assets.dir = dir_.str();
    assets.fonts.load(dir_.file("fonts.json"), font_dir, make_ttf_metrics());
    const Font& font = assets.fonts.get("f");
    auto p = open(200, 120, 200, 120);  // one port pixel per window pixel

    // The anchor is (100, 60); each case says where the ink must sit against it.
    struct Case {
        // The name is used for the failure trace; the other fields go to the text call as they
        // are.
        const char* name;
        HAlign h;
        VAlign v;
        std::string text;
    };
    // The # in the last case starts a new line.
    const Case cases[] = {
        {"centred", HAlign::center, VAlign::middle, "HHH"},
        {"right and bottom", HAlign::right, VAlign::bottom, "HHH"},
        {"left and top", HAlign::left, VAlign::top, "HHH"},
        {"two lines centred", HAlign::center, VAlign::middle, "HHH#H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two values of -1 leave the line step and the wrap width at their defaults: the
        // font's line height, and no wrapping.
        TextLayout layout = assets.fonts.layout(font, c.text, -1, -1);
        p->renderer()->begin_frame(kClear);
        p->renderer()->text(font, layout, 100, 60, c.h, c.v, colors::red, 1, 0);
        p->present(0);
        const std::string path = dir_.file("text.png");
        ASSERT_TRUE(p->screenshot(path));
        Shot shot(path);
        ASSERT_TRUE(shot.ok());
        SDL_Rect ink = ink_box(shot);
        ASSERT_GT(ink.w, 20) << "no text drawn";
        // Counts pixels of exactly the text colour. Glyph edges are blended with the background,
        // so only the inside of a stem can match, and text in a wrong colour or too faint would
        // leave the count near zero.
        int solid_red = 0;
        for (int y = ink.y; y < ink.y + ink.h; ++y)
            for (int x = ink.x; x < ink.x + ink.w; ++x) solid_red += shot.at(x, y) == colors::red;
        EXPECT_GT(solid_red, 50) << "the glyphs' stems take the text colour";
        const double cx = ink.x + ink.w / 2.0, cy = ink.y + ink.h / 2.0;
        // Across, 2 or 3 pixels allow for the small gap a glyph keeps at its sides.
        switch (c.h) {
            case HAlign::center: EXPECT_NEAR(cx, 100, 2); break;
            case HAlign::right: EXPECT_NEAR(ink.x + ink.w, 100, 3); break;
            case HAlign::left: EXPECT_NEAR(ink.x, 100, 3); break;
        }
        // Down, the limits are looser, because a line's box has room above and below a capital H.
        // Bottom-aligned ink may therefore end up to 15 pixels above the anchor, and top-aligned
        // ink may begin up to 15 below it, but neither may cross it by more than a pixel.
        switch (c.v) {
            case VAlign::middle: EXPECT_NEAR(cy, 60, 4); break;
            case VAlign::bottom:
                EXPECT_LE(ink.y + ink.h, 61);
                EXPECT_GT(ink.y + ink.h, 45);
                break;
            case VAlign::top:
                EXPECT_GE(ink.y, 60);
                EXPECT_LT(ink.y, 75);
                break;
        }
        if (layout.lines.size() == 2) {
            // The second line starts one step lower and has a glyph's height of its own, so the
            // ink of both together must be taller than the step.
            EXPECT_GT(ink.h, static_cast<int>(layout.line_step)) << "the second line lies one line step lower";
        }
    }
}

// At 90 degrees the direction of reading points up the screen. From the anchor (100, 100), left
// and top aligned, the ink must lie above y = 100 and to the right of x = 100; a clockwise turn
// would put it below.
TEST_F(SdlPlatformTest, RotatedTextRunsUpward) {
    const std::string font_dir = "/usr/share/fonts/truetype/dejavu";
    if (!fs::exists(font_dir + "/DejaVuSans.ttf")) GTEST_SKIP() << "DejaVu fonts are not installed";
    { std::ofstream(dir_.file("fonts.json")) << R"({"fonts": [{"name": "f", "file": "DejaVuSans.ttf", "size": 20}]})"; }
    Assets assets;
    assets.fonts.load(dir_.file("fonts.json"), font_dir, make_ttf_metrics());
    const Font& font = assets.fonts.get("f");
    auto p = open(200, 120, 200, 120);
    TextLayout layout = assets.fonts.layout(font, "HHHHH", -1, -1);
    p->renderer()->begin_frame(kClear);
    p->renderer()->text(font, layout, 100, 100, HAlign::left, VAlign::top, colors::white, 1, 90);
    p->present(0);
    ASSERT_TRUE(p->screenshot(dir_.file("rot.png")));
    Shot shot(dir_.file("rot.png"));
    SDL_Rect ink = ink_box(shot);
    // Five letters in a row are much wider than high, so once turned, the ink is more than twice
    // as high as wide. Text left lying flat fails here before its place is looked at.
    EXPECT_GT(ink.h, 2 * ink.w) << "the line should stand upright";
    EXPECT_LE(ink.y + ink.h, 101) << "counterclockwise: the text rises from its anchor";
    EXPECT_GE(ink.x, 100) << "the glyphs' tops face left, so the body lies right of the anchor";
}

// Layouts are kept once made, so each must be told apart by everything that shapes it.
TEST_F(SdlPlatformTest, TextLayoutsAreKeptApartByFontWrapWidthAndLineStep) {
    const std::string font_dir = "/usr/share/fonts/truetype/dejavu";
    if (!fs::exists(font_dir + "/DejaVuSans.ttf")) GTEST_SKIP() << "DejaVu fonts are not installed";
    {
        std::ofstream(dir_.file("fonts.json")) << R"({"fonts": [{"name": "f", "file": "DejaVuSans.ttf", "size": 20},
                                                             {"name": "big", "file": "DejaVuSans.ttf", "size": 40}]})";
    }
    FontBank fonts;
    fonts.load(dir_.file("fonts.json"), font_dir, make_ttf_metrics());
    const Font& f = fonts.get("f");
    const std::string text = "one two three four five six";
    // The results are copied, so each can be compared later whatever further layouts the bank
    // makes.
    const TextLayout whole = fonts.layout(f, text, -1, -1);
    // Half the width of the unwrapped text forces at least one break, whatever the exact widths of
    // the installed font are.
    const TextLayout wrapped = fonts.layout(f, text, -1, whole.width / 2);
    // Differs from the layout before it in the line step alone. If the step were not part of what
    // tells layouts apart, this would come back with the font's line height instead of 50.
    const TextLayout spaced = fonts.layout(f, text, 50, whole.width / 2);
    const TextLayout big = fonts.layout(fonts.get("big"), text, -1, -1);
    ASSERT_EQ(whole.lines.size(), 1u);
    EXPECT_GE(wrapped.lines.size(), 2u);
    EXPECT_EQ(spaced.lines.size(), wrapped.lines.size());
    EXPECT_EQ(spaced.line_step, 50);
    EXPECT_EQ(wrapped.line_step, f.line_height);
    // Twice the font size gives about twice the width; 1.5 leaves room for the rounding of glyph
    // widths.
    EXPECT_GT(big.width, 1.5 * whole.width);
    // Asked again, each is the layout made the first time.
    EXPECT_EQ(fonts.layout(f, text, -1, -1).lines.size(), 1u);
    EXPECT_EQ(fonts.layout(f, text, -1, whole.width / 2).lines.size(), wrapped.lines.size());
    // Comparing addresses shows that the second request returns the kept object itself; an equal
    // layout made anew would have another address.
    const TextLayout* first = &fonts.layout(f, text, 50, whole.width / 2);
    EXPECT_EQ(&fonts.layout(f, text, 50, whole.width / 2), first) << "measured once";
}

// Checks that mixing sheets, blending, mirroring, rotation and plain shapes does not break a frame
// into several draw batches.
TEST_F(SdlPlatformTest, SpritesAndShapesShareOneBatch) {
    Assets assets;
    add_test_sprites(assets, dir_);
    auto p = open();
    p->prepare(assets);
    // The statistics and page counts belong to the SDL renderer and are not in the general
    // interface, hence the cast; a null result means another renderer was made.
    auto* r = dynamic_cast<SdlRenderer*>(p->renderer());
    ASSERT_NE(r, nullptr);
    r->begin_frame(kClear);
    r->set_world_view(0, 0, 320, 200);
    for (int i = 0; i < 300; ++i) {
        // Alternates between two sheets on each step and passes frame numbers far beyond the
        // sheets' own, with a different angle each time. Sheets on separate textures would show up
        // here as hundreds of batches.
        r->sprite(assets.sprites.get(i % 2 ? "halves" : "frames"), i, i % 300, i % 200, 1.5, -1, i, colors::orange,
                  0.6);
        // At i = 0, 50 and so on up to 250, an outlined rectangle comes between two sprites, so
        // the shapes cannot be gathered at the start or end of the frame.
        if (i % 50 == 0) r->rect(i, i, i + 10, i + 10, colors::red, 1, true);
    }
    p->present(0);
    EXPECT_EQ(r->last_frame_stats().batches, 1);
    EXPECT_EQ(r->atlas_pages(), 1);
}

// Three rooms in a row, A -> B -> C, each drawing its own sheet and sharing
// one with its neighbour: the window holds only the room at hand's sheets and
// those of the room after it, and a sheet drawn where no list has it is
// still drawn (loaded on the spot, and counted).
TEST_F(SdlPlatformTest, OnlyTheRoomAtHandsAndTheNextRoomsSheetsStayOnPages) {
    Assets assets;
    add_test_sprites(assets, dir_);
    // The order matters: room_started is given the index in this list, so 0 is A, 1 is B and 2 is
    // C.
    for (const char* name : {"A", "B", "C"}) {
        RoomData room;
        room.name = name;
        assets.rooms.push_back(room);
    }
    fs::create_directories(dir_.file("rooms"));
    // Has to be written before prepare(). Each room names its successor and its sheets: "halves"
    // is listed for A and B, so it must survive that change of room, while "white" is A's alone.
    std::ofstream(dir_.file("rooms/room_sheets.txt")) << "room A\nnext B\nsheet white 1\nsheet halves 1\n"
                                                         "room B\nnext C\nsheet halves 1\nsheet frames 1\n"
                                                         "room C\nsheet tile 1\n";
    auto p = open();
    p->prepare(assets);
    auto* r = dynamic_cast<SdlRenderer*>(p->renderer());
    ASSERT_NE(r, nullptr);
    const Sprite& a_only = assets.sprites.get("white");
    const Sprite& a_and_b = assets.sprites.get("halves");
    const Sprite& b_only = assets.sprites.get("frames");
    const Sprite& c_only = assets.sprites.get("tile");
    // True when each of the given sheets has a place on a page at this moment. It only asks and
    // draws nothing, so it does not cause a sheet to be loaded.
    auto on_pages = [&](std::vector<const Sprite*> sprites) {
        for (const Sprite* s : sprites)
            if (!r->sheet_on_page(*s)) return false;
        return true;
    };
    // Sheets that are fetched ahead arrive while frames go by, so this shows empty frames until
    // they are there, at most 2000 with a millisecond between them. It returns whether they came,
    // so a sheet that stays away fails the test instead of hanging it.
    auto shown_until = [&](std::vector<const Sprite*> sprites) {
        for (int frame = 0; frame < 2000 && !on_pages(sprites); ++frame) {
            r->begin_frame(kClear);
            p->present(0);
            SDL_Delay(1);
        }
        return on_pages(sprites);
    };
    EXPECT_FALSE(r->sheet_on_page(a_only)) << "nothing is decoded before a room starts";

    p->room_started(0, {});
    EXPECT_TRUE(shown_until({&a_only, &a_and_b, &b_only})) << "A's sheets and the next room's come ahead";
    EXPECT_FALSE(r->sheet_on_page(c_only));
    // Kept to compare with the count after the change of room, when the page of A's own sheet must
    // be gone.
    const int pages_in_a = r->atlas_pages();

    p->room_started(1, {});
    EXPECT_FALSE(r->sheet_on_page(a_only)) << "A's own sheet gives its page back when B starts";
    EXPECT_TRUE(r->sheet_on_page(a_and_b)) << "a sheet B draws too stays where it was";
    EXPECT_TRUE(r->sheet_on_page(b_only));
    // Has to be read before more frames are shown, since those bring in C's sheet and may add a
    // page.
    EXPECT_LT(r->atlas_pages(), pages_in_a);
    EXPECT_TRUE(shown_until({&c_only})) << "the room after B gets its sheets ahead";
    r->begin_frame(kClear);
    r->set_screen_space();
    r->sprite(a_and_b, 0, 30, 5, 1, 1, 0, colors::white, 1);
    r->sprite(b_only, 0, 50, 5, 1, 1, 0, colors::white, 1);
    // Both sprites were on pages already, so drawing them neither loads a sheet on the spot nor
    // waits for one. This gives the zero against which the next draw is counted.
    EXPECT_EQ(r->sheets_missed(), 0);
    EXPECT_EQ(r->sheets_awaited(), 0);
    // The sheet left its page when B started, and B's list does not have it, so this draw has to
    // fetch it at once.
    r->sprite(a_only, 0, 5, 5, 1, 1, 0, colors::white, 1);
    EXPECT_EQ(r->sheets_missed(), 1) << "drawn where no list has it: loaded on the spot";
    p->present(0);
    ASSERT_TRUE(p->screenshot(dir_.file("b.png")));
    Shot shot(dir_.file("b.png"));
    ASSERT_TRUE(shot.ok());
    // Window pixel (60, 20) is port pixel (10, 10), within the white sprite at 5 to 15. Window x =
    // 110 is port x = 35, in the yellow half of the sprite that starts at 30.
    EXPECT_TRUE(near(shot.at(60, 20), colors::white, 8)) << "never drawn blank: " << show(shot.at(60, 20));
    EXPECT_TRUE(near(shot.at(110, 20), kYellow, 8)) << show(shot.at(110, 20));

    p->room_started(2, {});
    // Asked right after the start, with no frame in between: C's sheet must be there already from
    // having been fetched while B was running.
    EXPECT_TRUE(on_pages({&c_only}));
    EXPECT_FALSE(r->sheet_on_page(a_only));
    EXPECT_FALSE(r->sheet_on_page(a_and_b));
    EXPECT_FALSE(r->sheet_on_page(b_only));
    // The count goes on from room to room, so a value still at 1 means that starting C did not
    // load anything on the spot.
    EXPECT_EQ(r->sheets_missed(), 1);
}

// A scale, zoom or size read from a room can put corners at infinity or
// absurdly far past any screen; SDL's software renderer must never be handed those.
TEST_F(SdlPlatformTest, ShapesAtInfinityAreDroppedAndHugeOnesDrawnInPieces) {
    Assets assets;
    add_test_sprites(assets, dir_);
    auto p = open();
    p->prepare(assets);
    Renderer& r = *p->renderer();
    const Sprite& white = assets.sprites.get("white");
    // One sprite call whose position or scale is out of all bounds; the name tells which kind of
    // number its corners become.
    struct Huge {
        const char* what;
        double x, y, xscale, yscale, angle;
    };
    // The sprite is 10 pixels wide, so a scale of 1e308 gives 1e309, more than a double can hold,
    // and the corner is infinite. Turning such a sprite subtracts one infinity from another, which
    // is not a number. The scale of 1e30 stays finite but is still beyond anything that can be
    // drawn.
    const Huge huge[] = {
        {"scale 1e308: infinite corners", 5, 5, 1e308, 1, 0},
        {"scale 1e308 turned: NaN corners", 5, 5, 1e308, 1e308, 45},
        {"negative scale -1e308", 150, 90, -1e308, -1e308, 0},
        {"scale 1e30", 5, 5, 1e30, 1e30, 0},
        {"scale 1e12", -5, -5, 1e12, 1e12, 10},
        {"position 1e300", 1e300, 1e300, 1, 1, 0},
    };
    r.begin_frame(kClear);
    r.set_screen_space();
    for (const Huge& h : huge) r.sprite(white, 0, h.x, h.y, h.xscale, h.yscale, h.angle, colors::white, 1);
    // The same extremes for the other shapes, filled and outlined, as each builds its corners in
    // its own way.
    r.rect(-1e300, -1e300, 1e300, 1e300, colors::red, 1, false);
    r.rect(-1e300, -1e300, 1e300, 1e300, colors::red, 1, true);
    r.circle(80, 50, 1e300, colors::red, 1, false);
    r.circle(80, 50, 1e300, colors::red, 1, true);
    r.line(-1e300, 50, 1e300, 50, 4, colors::red, 1);
    r.triangle_strip(white, 0, {{-1e300, 0, 0, 0}, {1e300, 0, 0, 1}, {0, 1e300, 1, 0}}, colors::red, 1);
    // Port pixels per room unit become 160 / 1e-300 = 1.6e302, so an ordinary sprite at (1, 1) is
    // thrown just as far out as the ones above.
    r.set_world_view(0, 0, 1e-300, 1e-300);  // a zoom that puts everything far away
    r.sprite(white, 0, 1, 1, 1, 1, 0, colors::red, 1);
    r.set_screen_space();
    // Comes last on purpose: it must still be drawn, so a dropped shape may not spoil the rest of
    // the frame or the view set after it.
    r.sprite(white, 0, 20, 20, 1, 1, 0, colors::lime, 1);
    p->present(0);
    const std::string path = dir_.file("huge.png");
    ASSERT_TRUE(p->screenshot(path));
    const Shot dropped(path);
    ASSERT_TRUE(dropped.ok());
    // Several of the shapes would cover the whole port if they were drawn, so the clear colour in
    // the middle and in a corner shows that they were left out.
    check_pixels(dropped, {{"nothing huge drawn over the clear colour", 80, 50, kClear, 0},
                           {"nothing huge drawn in a corner", 2, 98, kClear, 0},
                           {"the ordinary sprite after them", 25, 25, colors::lime, 0}});

    // Finite but far larger than the window: drawn in pieces, covering all of
    // it (SDL drew the first nothing, and crashed on the second, as one quad).
    struct Large {
        const char* what;
        double x, y, scale;
    };
    // The first reaches from -400000 to -400000 + 10 * 100000 = 600000 across. The second is
    // 20,000 port pixels wide, which the scale of 2 makes 40,000 in the window, and its middle is
    // at -9920 + 10000 = 80, the middle of the port.
    const Large large[] = {{"a million pixels across", -400000, -300000, 100000},
                           {"40,000 pixels across, centred", -9920, -9950, 2000}};
    for (const Large& l : large) {
        SCOPED_TRACE(l.what);
        r.begin_frame(kClear);
        r.set_screen_space();
        r.sprite(white, 0, l.x, l.y, l.scale, l.scale, 0, colors::orange, 1);
        p->present(0);
        ASSERT_TRUE(p->screenshot(path));
        const Shot covered(path);
        ASSERT_TRUE(covered.ok());
        // The corners are the ones most easily lost when a shape is cut into pieces, so they are
        // read half a pixel from the port's edges.
        check_pixels(covered, {{"the middle", 80, 50, colors::orange, 0},
                               {"a corner", 0.5, 0.5, colors::orange, 0},
                               {"the far corner", 159.5, 99.5, colors::orange, 0}});
    }
}

// Without a frame there is nothing to read back, so the call reports failure and must not leave an
// empty file behind.
TEST_F(SdlPlatformTest, ScreenshotNeedsADrawnFrame) {
    auto p = open();
    EXPECT_FALSE(p->screenshot(dir_.file("none.png")));
    EXPECT_FALSE(fs::exists(dir_.file("none.png")));
}

// Each case breaks one requirement of a sheet and expects prepare() to throw with the sheet's path
// and the reason. A message without the path would leave nobody able to tell which of many sheets
// is at fault.
TEST_F(SdlPlatformTest, BadSpriteSheetsNameTheirFile) {
    struct Case {
        const char* name;
        int frame_w, frame_h;  // three frames, two per row
        bool write;
        int sheet_w, sheet_h;
        const char* message_part;
    };
    // Three 8x8 frames at two per row take 2 columns and 2 rows, hence 16x16. The size has to
    // match exactly: a sheet with too many rows is refused just like one that is too narrow.
    const Case cases[] = {
        {"missing", 8, 8, false, 0, 0, "cannot load"},
        {"too narrow", 8, 8, true, 8, 16, "needs 16x16"},
        {"too tall", 8, 8, true, 16, 24, "needs 16x16"},
        {"frame larger than a texture", 8, 40000, false, 0, 0, "larger than the largest texture"},
        {"not an image", 8, 8, false, 0, 0, "not a PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A directory for each case, so that a sheet written for one is not found by the next.
        TempDir dir;
        // The sheet is left fully transparent, as only its size matters here.
        if (c.write) write_sheet(dir, "sheet", c.sheet_w, c.sheet_h, {});
        if (std::string(c.message_part) == "not a PNG") std::ofstream(dir.file("sprites/sheet.png")) << "frames: 3\n";
        Assets assets;
        assets.dir = dir.str();
        // Added without a list of visible parts. The messages expected are about the sheet, so the
        // sheet has to be checked before its list is asked for.
        assets.sprites.add(sprite_def("sheet", c.frame_w, c.frame_h, 3, 2));
        auto p = open();
        try {
            p->prepare(assets);
            // Reached only if prepare() did not throw.
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(dir.file("sprites/sheet.png")), std::string::npos) << what;
            EXPECT_NE(what.find(c.message_part), std::string::npos) << what;
        }
    }
}

// Sheets are decoded after start-up, each checked whole before it is first
// drawn: a damaged one stops the game with its name before a frame without
// it is shown, and a sheet without its list of parts stops it at start-up.
TEST_F(SdlPlatformTest, DamagedArtStopsTheGameNamingTheFile) {
    struct Case {
        const char* what;
        // Gets the paths of the sheet and of its list of parts, and spoils one of them on disk.
        std::function<void(const std::string& png, const std::string& parts)> damage;
        bool at_start_up;
        const char* message_part;
    };
    const Case cases[] = {
        {"cut short: the header survives, the pixels do not",
         [](const std::string& png, const std::string&) { fs::resize_file(png, 40); }, false, "broken.png"},
        {"cut in half",
         [](const std::string& png, const std::string&) { fs::resize_file(png, fs::file_size(png) / 2); }, false,
         "broken.png"},
        {"a byte of the pixel data changed (its checksum no longer matches)",
         [](const std::string& png, const std::string&) {
             // Opened for reading and writing without truncation, so that a single byte can be
             // replaced where it stands.
             std::fstream f(png, std::ios::in | std::ios::out | std::ios::binary);
             std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
             const auto idat = bytes.find("IDAT");
             ASSERT_NE(idat, std::string::npos);
             // The four letters of the chunk type come first, so the place found + 4 is the
             // chunk's first data byte and + 6 its third. The checksum of a PNG chunk covers its
             // type and data, so the file keeps its size and structure but no longer matches.
             f.seekp(static_cast<std::streamoff>(idat + 6));
             // Exclusive or with a value other than zero is sure to give a different byte,
             // whatever was there.
             f.put(static_cast<char>(bytes[idat + 6] ^ 0x5A));
         },
         false, "broken.png"},
        {"no list of visible parts", [](const std::string&, const std::string& parts) { fs::remove(parts); }, true,
         "broken.frames: missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Assets assets;
        add_test_sprites(assets, dir);
        write_sheet(dir, "broken", 64, 64, {{{0, 0, 64, 64}, kBlue}, {{10, 10, 20, 30}, kYellow}});
        add_drawn_sprite(assets, dir, sprite_def("broken", 64, 64));
        // After the sheet and its list were written whole, and before the platform opens, so the
        // damage is there from the first look at the files.
        c.damage(dir.file("sprites/broken.png"), dir.file("sprites/broken.frames"));
        auto p = open();
        std::string stopped;
        // One try block spans start-up, drawing and showing, because the error may come at any of
        // these steps. What counts is that it comes before present() has returned.
        try {
            p->prepare(assets);
            // Only the absent list is allowed to stop prepare(); for that case, getting this far
            // is already a failure.
            EXPECT_FALSE(c.at_start_up) << "the start-up did not stop";
            Renderer* r = p->renderer();
            r->begin_frame(kClear);
            r->set_world_view(0, 0, 160, 100);
            r->sprite(assets.sprites.get("broken"), 0, 10, 10, 1, 1, 0, colors::white, 1);
            // An undamaged sprite in the same frame: its being ready must not let the frame be
            // shown without the damaged one.
            r->sprite(assets.sprites.get("white"), 0, 50, 10, 1, 1, 0, colors::white, 1);
            p->present(0);
            ADD_FAILURE() << "a frame without the damaged sheet was shown";
        } catch (const AssetError& e) {
            stopped = e.what();
        }
        EXPECT_NE(stopped.find(dir.file("sprites/")), std::string::npos) << stopped;
        EXPECT_NE(stopped.find(c.message_part), std::string::npos) << stopped;
    }
}

// Only the visible part of a frame is kept on a page: drawn every way the
// game draws sprites, a frame cut to its part must give the very pixels of
// the whole frame.
TEST_F(SdlPlatformTest, FramesKeptByTheirVisiblePartDrawLikeWholeFrames) {
    // Two 20x20 frames with a block each, away from their edges.
    const std::vector<Block> blocks = {{{5, 4, 8, 12}, kYellow}, {{9, 6, 3, 3}, colors::aqua}, {{22, 9, 14, 5}, kBlue}};
    write_sheet(dir_, "whole", 40, 20, blocks);
    write_sheet(dir_, "cut", 40, 20, blocks);
    // Each part holds its frame's block with a pixel to spare on each side. In frame 0 the yellow
    // block covers x 5 to 13 and the part x 4 to 14; in frame 1 the blue block starts at 22 - 20 =
    // 2 and the part at 1. Written first, so that add_drawn_sprite keeps it for "cut", while
    // "whole" gets full frames.
    std::ofstream(dir_.file("sprites/cut.frames")) << "4 3 10 14\n1 8 16 7\n";
    Assets assets;
    assets.dir = dir_.str();
    add_drawn_sprite(assets, dir_, sprite_def("whole", 20, 20, 2, 2, 10, 12));
    add_drawn_sprite(assets, dir_, sprite_def("cut", 20, 20, 2, 2, 10, 12));
    // The default renderer filters texels exactly; the software one rounds
    // texture coordinates per triangle, which moves edges by a texel.
    auto p = open(400, 200, 160, 100, false);
    p->prepare(assets);
    Renderer& r = *p->renderer();
    // Draws the same scene with either sprite and returns the path of its picture. The file is
    // named after the sprite, so the second picture does not overwrite the first.
    auto draw = [&](const std::string& name) {
        const Sprite& s = assets.sprites.get(name);
        r.begin_frame(kClear);
        r.set_world_view(0, 0, 160, 100);
        r.sprite(s, 0, 20, 20, 1, 1, 0, colors::white, 1);
        // Mirroring, uneven scaling, rotation and a position between pixels together, about an
        // origin that is counted from the whole frame and not from the part.
        r.sprite(s, 1, 50.5, 30.25, -1.5, 2, 30, colors::white, 0.8);
        r.sprite_stretched(s, 0, 70, 5, 35, 25, colors::lime, 1);
        // The places on the frame are fractions of the whole frame: 0.3 is column 6 of 20. In the
        // cut sprite the part starts at column 4 and is 10 wide, so the same place lies (6 - 4) /
        // 10 = 0.2 across it. Without that conversion the two pictures differ.
        r.triangle_strip(s, 0, {{110, 10, 0.3, 0.25}, {110, 40, 0.3, 0.75}, {150, 10, 0.6, 0.25}, {150, 40, 0.6, 0.75}},
                         colors::white, 1);
        r.set_world_view(0, 0, 320, 200);
        // Repeated across but not down, where the empty margin of each frame has to be kept as a
        // gap between the tiles.
        r.background(s, 3, 140, true, false, colors::white, 1);
        p->present(0);
        const std::string path = dir_.file(name + "_drawn.png");
        EXPECT_TRUE(p->screenshot(path));
        return path;
    };
    Shot whole(draw("whole")), cut(draw("cut"));
    ASSERT_TRUE(whole.ok() && cut.ok());
    int inked = 0, differing = 0;
    for (int y = 0; y < whole.h(); ++y)
        for (int x = 0; x < whole.w(); ++x) {
            inked += !near(whole.at(x, y), kClear, 2);
            // Prints the first five differing pixels and goes on counting the rest, so a shifted
            // picture does not flood the output.
            if (!near(whole.at(x, y), cut.at(x, y), 2) && differing++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": whole " << show(whole.at(x, y)) << ", cut "
                              << show(cut.at(x, y));
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 2000);  // the sprites were drawn at all
}

// Packs items of many sizes and checks the result by its rules alone, not by exact places, so the
// packing may change as long as the rules hold.
TEST(ShelfPack, PlacesEveryItemInsideItsPageWithoutOverlap) {
    std::mt19937 rng(5);
    // The generator has a fixed seed, so a failure can be repeated with the same sizes.
    std::uniform_int_distribution<int> side(1, 300);
    std::vector<PackItem> items;
    for (int i = 0; i < 400; ++i) items.push_back({side(rng), side(rng)});
    items.push_back({1100, 20});  // too wide for a shared page: goes alone
    const int page = 1024, gutter = 1;
    PackResult pack = shelf_pack(items, page, gutter);
    ASSERT_EQ(pack.places.size(), items.size());
    EXPECT_TRUE(pack.places.back().alone);
    // An item that gets a page to itself has the page made to its own width, even beyond the usual
    // 1024.
    EXPECT_EQ(pack.pages[static_cast<std::size_t>(pack.places.back().page)].w, 1100);
    std::vector<std::vector<SDL_Rect>> by_page(pack.pages.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PackPlace& pl = pack.places[i];
        const PackPage& pg = pack.pages[static_cast<std::size_t>(pl.page)];
        // On a shared page an item owns a border of one pixel around it. Neighbouring borders may
        // touch but not overlap, which leaves two pixels between the items themselves. An item
        // alone on its page has no neighbour and needs no border.
        const int g = pl.alone ? 0 : gutter;
        SDL_Rect box{pl.x - g, pl.y - g, items[i].w + 2 * g, items[i].h + 2 * g};
        ASSERT_GE(box.x, 0);
        ASSERT_GE(box.y, 0);
        ASSERT_LE(box.x + box.w, pg.w) << "item " << i;
        ASSERT_LE(box.y + box.h, pg.h) << "item " << i;
        // Compares with each box already placed on the same page; boxes on different pages may
        // have the same coordinates.
        for (const SDL_Rect& other : by_page[static_cast<std::size_t>(pl.page)])
            ASSERT_FALSE(SDL_HasIntersection(&box, &other)) << "item " << i << " overlaps";
        by_page[static_cast<std::size_t>(pl.page)].push_back(box);
    }
    // Sides average 150.5, so 400 items take about 400 * 150.5 * 150.5 = 9.06 million pixels.
    // Divided by 1024 * 1024 that is 8.6 pages, so fewer than 9 would mean overlaps, while more
    // than 30 would mean much wasted room.
    EXPECT_GE(pack.pages.size(), 9u);  // about 9 million pixels of items, pages of about 1 million
    EXPECT_LE(pack.pages.size(), 30u);
}

// ---------------------------------------------------------------- gamepads

SDL_Joystick* attach_pad(const char* name, Uint16 vendor = 0, Uint16 product = 0) {
    // Starts zeroed, so a pad made without ids has vendor and product 0 and can be told by its
    // name alone.
    SDL_VirtualJoystickDesc d{};
    d.vendor_id = vendor;
    d.product_id = product;
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // The type and the full number of axes and buttons let SDL treat the joystick as a game
    // controller, so its controls arrive under their controller names.
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&d);
    // Null when attaching or opening failed. Otherwise the caller holds an open joystick and gives
    // it back through detach_pad.
    return index < 0 ? nullptr : SDL_JoystickOpen(index);
}

void detach_pad(SDL_Joystick* j) {
    // The instance id is read before closing, as the pointer may not be used afterwards.
    const SDL_JoystickID id = SDL_JoystickInstanceID(j);
    SDL_JoystickClose(j);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
}

// Stands for one frame of the game: events are taken in first, and latch() then settles what is
// held and pressed for that frame. It expects the window to be open, so a test that closes the
// window calls Platform::poll itself.
std::vector<AsyncEvent> poll(Platform& p, Input& input) {
    std::vector<AsyncEvent> events;
    EXPECT_TRUE(p.poll(input, events));
    input.latch();
    return events;
}

// Follows one pad from plugging in, through a press that lasts two frames, to its loss. Only
// coming and going give events; buttons and sticks are read from the input state.
TEST_F(SdlPlatformTest, VirtualGamepadIsDiscoveredPressedAndLost) {
    auto p = open();
    Input input;
    EXPECT_TRUE(poll(*p, input).empty());

    SDL_Joystick* pad = attach_pad("Test Pad");
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    auto events = poll(*p, input);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "gamepad discovered");
    EXPECT_EQ(events[0].pad_index, 0);
    EXPECT_TRUE(input.connected(0));
    EXPECT_FALSE(input.description(0).empty());
    EXPECT_FALSE(input.held(0, Button::a));

    // These change the virtual device itself. SDL notices when it next updates its joysticks, so
    // nothing is visible before the next poll.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, 32767);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_TRUE(poll(*p, input).empty());
    EXPECT_TRUE(input.held(0, Button::a));
    EXPECT_TRUE(input.pressed(0, Button::a));
    EXPECT_FALSE(input.held(0, Button::b));
    EXPECT_DOUBLE_EQ(input.pad_device(0).axes[static_cast<int>(Axis::leftx)], -1.0);
    EXPECT_DOUBLE_EQ(input.pad_device(0).axes[static_cast<int>(Axis::righty)], 1.0);
    EXPECT_DOUBLE_EQ(input.pad_device(0).axes[static_cast<int>(Axis::rt)], 1.0);
    // The trigger is an axis, but pulled fully it also counts as a held button.
    EXPECT_TRUE(input.held(0, Button::rt));

    poll(*p, input);
    EXPECT_TRUE(input.held(0, Button::a));
    EXPECT_FALSE(input.pressed(0, Button::a)) << "pressed only on the first frame";

    detach_pad(pad);
    events = poll(*p, input);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "gamepad lost");
    EXPECT_EQ(events[0].pad_index, 0);
    EXPECT_FALSE(input.connected(0));
    // The button was still down when the pad went away; it must not stay held with nobody left to
    // release it.
    EXPECT_FALSE(input.held(0, Button::a));
}

// Slots are handed out from the lowest free one and do not move up: after the pad in slot 0 is
// lost, slot 1 keeps its pad and the third pad takes slot 0.
TEST_F(SdlPlatformTest, NewGamepadTakesTheLowestFreeSlot) {
    auto p = open();
    Input input;
    SDL_Joystick* first = attach_pad("First");
    SDL_Joystick* second = attach_pad("Second");
    ASSERT_TRUE(first && second);
    auto events = poll(*p, input);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].pad_index, 0);
    EXPECT_EQ(events[1].pad_index, 1);

    detach_pad(first);
    events = poll(*p, input);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "gamepad lost");
    EXPECT_EQ(events[0].pad_index, 0);
    EXPECT_TRUE(input.connected(1)) << "the other pad keeps its slot";

    SDL_Joystick* third = attach_pad("Third");
    events = poll(*p, input);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "gamepad discovered");
    EXPECT_EQ(events[0].pad_index, 0);
    detach_pad(second);
    detach_pad(third);
    poll(*p, input);
}

TEST_F(SdlPlatformTest, GamepadPresentAtStartIsAnnouncedOnce) {
    // Starts the joystick subsystem before the platform does, so that the pad exists when the
    // platform opens. SDL counts these starts, so the subsystem and the pad also survive the
    // platform's closing.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    SDL_Joystick* pad = attach_pad("Early Pad");
    ASSERT_NE(pad, nullptr);
    {
        auto p = open();
        Input input;
        std::vector<AsyncEvent> all;
        // SDL reports a pad that is already there as newly added, and a backend may also find it
        // by listing the pads at start. Five frames give a second announcement time to show up.
        for (int frame = 0; frame < 5; ++frame)
            for (auto& e : poll(*p, input)) all.push_back(e);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].type, "gamepad discovered");
        EXPECT_EQ(all[0].pad_index, 0);
    }
    detach_pad(pad);
    // Balances the start above, so the next test begins without a running joystick subsystem.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// The prompts follow the pad's maker: SDL types a pad by its USB ids, and a
// pad SDL cannot type is guessed from its name.
TEST_F(SdlPlatformTest, GamepadFamilyComesFromSdlsControllerType) {
    // The names of the first three pads say nothing about a maker, so their family can come from
    // the ids alone. The last two have no ids; a name without any hint falls back to the Xbox
    // prompts.
    struct Case {
        const char* name;
        Uint16 vendor, product;
        PadFamily family;
    };
    const Case cases[] = {
        {"Pad A", 0x054c, 0x0ce6, PadFamily::playstation},  // DualSense
        {"Pad B", 0x057e, 0x2009, PadFamily::nintendo},     // Switch Pro Controller
        {"Pad C", 0x045e, 0x02ea, PadFamily::xbox},         // Xbox One
        {"Some PS4 Pad", 0, 0, PadFamily::playstation},    {"Plain Pad", 0, 0, PadFamily::xbox},
    };
    auto p = open();
    for (const Case& c : cases) {
        Input input;
        SDL_Joystick* pad = attach_pad(c.name, c.vendor, c.product);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
        ASSERT_EQ(poll(*p, input).size(), 1u) << c.name;
        EXPECT_EQ(input.family(0), c.family) << c.name;
        detach_pad(pad);
        // The platform is shared by all the cases, so the loss has to be taken in before the next
        // pad is attached; otherwise that pad would not get slot 0.
        poll(*p, input);
    }
}

// A stick runs from -32768 to 32767, so one divisor cannot bring both ends to exactly 1: -16384 /
// 32768 = -0.5 on one side and 32767 / 32767 = 1 on the other. A trigger has no negative side, and
// values below 0 count as not pulled.
TEST(SdlAxes, ScaleToUnitRanges) {
    EXPECT_DOUBLE_EQ(stick_value(-32768), -1.0);
    EXPECT_DOUBLE_EQ(stick_value(32767), 1.0);
    EXPECT_DOUBLE_EQ(stick_value(0), 0.0);
    EXPECT_NEAR(stick_value(-16384), -0.5, 1e-9);
    EXPECT_DOUBLE_EQ(trigger_value(32767), 1.0);
    EXPECT_DOUBLE_EQ(trigger_value(0), 0.0);
    EXPECT_DOUBLE_EQ(trigger_value(-32768), 0.0);
}

// ---------------------------------------------------------------- keyboard, mouse, window

TEST(SdlKeys, MapKeycodesAndFallBackToPositions) {
    // The keycode says what the key means in the player's layout, the scancode where it sits on
    // the keyboard.
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Key key;
    };
    // The keycode is tried first, as the first case shows with two that disagree. Only a character
    // the game has no key for falls back to the position. Keys known by neither become "other", so
    // that they still count as a key.
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_Q, Key::a},  // layout wins for letters (AZERTY's A key)
        {SDLK_z, SDL_SCANCODE_Z, Key::z},
        {SDLK_0, SDL_SCANCODE_0, Key::n0},
        {SDLK_9, SDL_SCANCODE_9, Key::n9},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, Key::enter},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Key::enter},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, Key::space},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::escape},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, Key::backspace},
        {SDLK_TAB, SDL_SCANCODE_TAB, Key::tab},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, Key::lshift},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, Key::rshift},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, Key::lctrl},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, Key::rctrl},
        {SDLK_LALT, SDL_SCANCODE_LALT, Key::lalt},
        {SDLK_RALT, SDL_SCANCODE_RALT, Key::ralt},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, Key::left},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, Key::right},
        {SDLK_UP, SDL_SCANCODE_UP, Key::up},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, Key::down},
        {SDLK_F11, SDL_SCANCODE_F11, Key::f11},
        {0x0444, SDL_SCANCODE_A, Key::a},   // a Cyrillic letter on the A key
        {0x00e9, SDL_SCANCODE_2, Key::n2},  // French layout's 2 key
        {SDLK_F5, SDL_SCANCODE_F5, Key::other},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, Key::other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_from_sdl(c.sym, c.scancode), c.key) << "keycode " << c.sym << " scancode " << c.scancode;
}

// Puts a key event in SDL's queue for the next poll. The modifiers travel within the event itself,
// so Alt+Enter needs no separate press of Alt.
void push_key(SDL_Keycode sym, SDL_Scancode sc, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// The platform does not hand out its window, so it is looked up by number, SDL counting from 1.
// One platform is open at a time in the tests that call this, so the first window found is the
// right one.
SDL_Window* the_window() {
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

TEST_F(SdlPlatformTest, KeyEventsReachInputAndAltEnterOnlyTogglesFullscreen) {
    auto p = open();
    Input input;
    push_key(SDLK_x, SDL_SCANCODE_X, true);
    push_key(SDLK_F5, SDL_SCANCODE_F5, true);
    poll(*p, input);
    EXPECT_TRUE(input.key_pressed(Key::x));
    // F5 has no key of its own in the game, yet it is still seen as held under "other".
    EXPECT_TRUE(input.key_held(Key::other));
    // Held down, the key repeats; neither the next frame nor a repeat is a new press.
    poll(*p, input);
    EXPECT_TRUE(input.key_held(Key::x));
    EXPECT_FALSE(input.key_pressed(Key::x));
    push_key(SDLK_x, SDL_SCANCODE_X, true, KMOD_NONE, true);
    poll(*p, input);
    EXPECT_TRUE(input.key_held(Key::x));
    EXPECT_FALSE(input.key_pressed(Key::x)) << "a repeat is no new press";
    EXPECT_FALSE(input.any_key_pressed());
    push_key(SDLK_x, SDL_SCANCODE_X, false);
    poll(*p, input);
    EXPECT_FALSE(input.key_held(Key::x));

    SDL_Window* w = the_window();
    ASSERT_NE(w, nullptr);
    // Only the fullscreen bits are kept, as other window flags may change in between.
    const Uint32 before = SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    push_key(SDLK_RETURN, SDL_SCANCODE_RETURN, true, KMOD_LALT);
    poll(*p, input);
    EXPECT_FALSE(input.key_held(Key::enter)) << "Alt+Enter is for the window, not the game";
    EXPECT_NE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP, before);
    // The second way to toggle, which also brings the window back to the state it started in.
    push_key(SDLK_F11, SDL_SCANCODE_F11, true);
    poll(*p, input);
    EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP, before);
}

// The pad is named by its instance id, not by its index or its slot. The event is queued directly
// and does not change the state SDL keeps for the pad.
void push_pad_button(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void push_pad_axis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    SDL_PushEvent(&e);
}

// Presses come as events between two frames; each one is seen in the next
// frame, as pressed and held, however soon it was let go.
TEST_F(SdlPlatformTest, PressesBetweenFramesAreSeenInTheNextFrame) {
    enum Ev { down, up, repeat };
    // What happens before one frame and what the game must see in it.
    struct Frame {
        std::vector<Ev> events;  // sent before the frame begins
        bool held, pressed;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    // A press is remembered until a frame has seen it. With down and up both before frame 1, the
    // control is already up when the frame begins, yet it reads as held and pressed there and as
    // neither in frame 2.
    const Case cases[] = {
        {"a tap between two frames", {{{down, up}, true, true}, {{}, false, false}}},
        {"two taps between two frames are one press", {{{down, up, down, up}, true, true}, {{}, false, false}}},
        {"held down", {{{down}, true, true}, {{}, true, false}, {{up}, false, false}}},
        {"a key repeat is no new press", {{{down}, true, true}, {{repeat}, true, false}}},
        {"let go and pressed again between frames",
         {{{down}, true, true}, {{up, down}, true, true}, {{}, true, false}}},
        {"let go between frames", {{{down}, true, true}, {{up}, false, false}}},
    };
    auto p = open();
    Input input;
    SDL_Joystick* pad = attach_pad("Tap Pad");
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    ASSERT_EQ(poll(*p, input).size(), 1u);
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
    // One control seen from both ends: how to press or release it, and how the game reads it. This
    // way the same cases run for a key, a button and a trigger.
    struct Control {
        const char* name;
        std::function<void(bool)> send;
        std::function<bool()> held, pressed;
    };
    const Control controls[] = {
        {"Space", [](bool d) { push_key(SDLK_SPACE, SDL_SCANCODE_SPACE, d); },
         [&] { return input.key_held(Key::space); }, [&] { return input.key_pressed(Key::space); }},
        // A pad's events, and its state as SDL reads it after them.
        {"pad A",
         [&](bool d) {
             // Both are needed. The device's state is read only when SDL updates, so a press and
             // release between two frames would leave no trace in it; the event carries the tap,
             // and the state then agrees with the last event.
             push_pad_button(id, SDL_CONTROLLER_BUTTON_A, d);
             SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, d ? SDL_PRESSED : SDL_RELEASED);
         },
         [&] { return input.held(0, Button::a); }, [&] { return input.pressed(0, Button::a); }},
        {"pad RT",
         [&](bool d) {
             push_pad_axis(id, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, d ? 32767 : 0);
             SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, d ? 32767 : 0);
         },
         [&] { return input.held(0, Button::rt); }, [&] { return input.pressed(0, Button::rt); }},
    };
    for (const Control& control : controls)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(control.name) + ": " + c.name);
            for (std::size_t f = 0; f < c.frames.size(); ++f) {
                for (Ev e : c.frames[f].events) {
                    // The send function knows only down and up, so the key repeat is built by
                    // hand, with its repeat mark set.
                    if (e == repeat && control.name == std::string("Space")) {
                        SDL_Event r{};
                        r.type = SDL_KEYDOWN, r.key.state = SDL_PRESSED, r.key.repeat = 1;
                        r.key.keysym.sym = SDLK_SPACE, r.key.keysym.scancode = SDL_SCANCODE_SPACE;
                        SDL_PushEvent(&r);
                    } else {
                        control.send(e != up);  // a pad's repeat is the same state sent again
                    }
                }
                poll(*p, input);
                EXPECT_EQ(control.held(), c.frames[f].held) << "held in frame " << f + 1;
                EXPECT_EQ(control.pressed(), c.frames[f].pressed) << "pressed in frame " << f + 1;
            }
            // Leaves the control up, and lets a frame pass that sees the release, so each case
            // starts from rest.
            control.send(false);
            poll(*p, input);
        }
    detach_pad(pad);
    poll(*p, input);
}

// Which device the player touched last, for the prompts: a key press, or a
// button press or a deliberate stick push of a pad, through SDL's own events.
TEST_F(SdlPlatformTest, LastUsedDeviceFollowsKeysButtonsAndSticks) {
    auto p = open();
    Input input;
    SDL_Joystick* pad = attach_pad("Test Pad");
    ASSERT_NE(pad, nullptr);
    poll(*p, input);
    // Zero stands for not used yet; later uses get larger numbers, and comparing them tells which
    // device came last.
    EXPECT_EQ(input.pad_used_at(0), 0) << "connecting is not using";
    EXPECT_EQ(input.keyboard_used_at(), 0);

    // 8000 of 32767 is about 0.24 of the way, which must not count, while 30000, about 0.92, must.
    // Otherwise a worn stick would keep switching the prompts away from the keyboard.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 8000);  // a resting stick's drift
    poll(*p, input);
    EXPECT_EQ(input.pad_used_at(0), 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    poll(*p, input);
    const long long pushed = input.pad_used_at(0);
    EXPECT_GT(pushed, 0);

    push_key(SDLK_z, SDL_SCANCODE_Z, true);
    poll(*p, input);
    EXPECT_GT(input.keyboard_used_at(), pushed);
    poll(*p, input);
    // The stick is still pushed and the key still held in this extra frame, but the key's number
    // stays where its press put it.
    EXPECT_EQ(input.keyboard_used_at(), pushed + 1) << "a held key is used once, when pressed";

    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_BACK, SDL_PRESSED);
    poll(*p, input);
    EXPECT_GT(input.pad_used_at(0), input.keyboard_used_at());
    detach_pad(pad);
    poll(*p, input);
}

// Bounding box of the pixels of one colour.
SDL_Rect box_of(const Shot& s, Color c) {
    // Exact matches only, unlike ink_box, so blended edge pixels stay outside. Without a match the
    // width and height come out negative.
    int x0 = s.w(), y0 = s.h(), x1 = -1, y1 = -1;
    for (int y = 0; y < s.h(); ++y)
        for (int x = 0; x < s.w(); ++x)
            if (s.at(x, y) == c) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// After the window changes size, the next frame fills it at its new
// resolution: the port keeps its shape, centred between black bars, whether
// frames go straight to the window or are kept for screenshots.
TEST_F(SdlPlatformTest, PictureKeepsItsShapeBetweenBarsAfterTheWindowChangesSize) {
    // Each new size is tried with frames kept and with frames drawn straight to the window, as the
    // two take different ways to the screen.
    struct Case {
        const char* name;
        int w, h;  // the window's new size; 0 for fullscreen (the offscreen driver's 1024x768 desktop)
        bool keep_frames;
    };
    const Case cases[] = {
        {"taller window, kept frames", 300, 300, true}, {"taller window, straight to the window", 300, 300, false},
        {"wider window, kept frames", 600, 180, true},  {"wider window, straight to the window", 600, 180, false},
        {"fullscreen at 4:3, kept frames", 0, 0, true}, {"fullscreen at 4:3, straight to the window", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At 320x180 the port fits exactly at a scale of 2, so any bars seen later come from the
        // change of size.
        auto p = open(320, 180, 160, 90, true, c.keep_frames);  // a 16:9 port, like the game's
        Renderer& r = *p->renderer();
        auto draw = [&] {
            r.begin_frame(kClear);
            r.set_screen_space();
            r.rect(60, 25, 100, 65, colors::red, 1, false);  // a 40x40 square in the middle
        };
        // A frame is shown at the old size first, so that whatever was set up for that size is in
        // place and has to be renewed.
        draw();
        p->present(0);
        SDL_Window* window = the_window();
        ASSERT_NE(window, nullptr);
        Input input;
        // A width of 0 stands for the fullscreen cases, which go through the F11 key and so
        // through the platform's own event handling.
        if (c.w > 0) SDL_SetWindowSize(window, c.w, c.h);
        else push_key(SDLK_F11, SDL_SCANCODE_F11, true);
        poll(*p, input);
        int out_w = 0, out_h = 0;
        SDL_GetWindowSize(window, &out_w, &out_h);
        ASSERT_EQ(out_w, c.w > 0 ? c.w : 1024) << "the offscreen driver's desktop is 1024 wide";

        draw();
        // A frame that went straight to the window cannot be read back once shown, so without kept
        // frames the screenshot is taken before present().
        if (c.keep_frames) p->present(0);
        const std::string path = dir_.file("resized.png");
        ASSERT_TRUE(p->screenshot(path));
        Shot shot(path);
        ASSERT_TRUE(shot.ok());
        ASSERT_EQ(shot.w(), out_w) << "drawn at the window's resolution";
        ASSERT_EQ(shot.h(), out_h);

        // For 300x300 the scale is min(1.875, 3.33) = 1.875 and the port 300 x 168.75. For 600x180
        // it is 2, which leaves 140 pixels on either side, and for 1024x768 it is 6.4, with bars
        // of 96 above and below.
        const double scale = std::min(out_w / 160.0, out_h / 90.0);
        // The red square lies inside the clear colour and does not touch its edges, so this box is
        // the whole port.
        const SDL_Rect port = box_of(shot, kClear);
        EXPECT_NEAR(port.w, 160 * scale, 1.5);
        EXPECT_NEAR(port.h, 90 * scale, 1.5);
        EXPECT_NEAR(port.x, (out_w - port.w) / 2.0, 1) << "centred across";
        EXPECT_NEAR(port.y, (out_h - port.h) / 2.0, 1) << "centred down";
        for (const auto& [x, y] : {std::pair{0, 0}, {out_w - 1, out_h - 1}, {port.x - 1, port.y - 1}})
            if (x >= 0 && y >= 0) {
                EXPECT_EQ(shot.at(x, y), colors::black) << "bar at " << x << "," << y;
            }
        const SDL_Rect square = box_of(shot, colors::red);
        // The side must be 75, 80 or 256 pixels for the three sizes, and equal both ways, or the
        // picture was stretched.
        EXPECT_NEAR(square.w, 40 * scale, 1.5);
        EXPECT_NEAR(square.h, square.w, 1.0) << "a square stays square";
        EXPECT_NEAR(square.x + square.w / 2.0, out_w / 2.0, 1.5);
    }
}

TEST_F(SdlPlatformTest, MousePositionIsInPortPixels) {
    auto p = open();
    Input input;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 40 + 2 * 50;  // port pixel (50, 30) through the 2x letterbox
    e.motion.y = 2 * 30;
    SDL_PushEvent(&e);
    poll(*p, input);
    // (140 - 40) / 2 = 50 across and 60 / 2 = 30 down: the bar is taken off before the scale is
    // divided out.
    EXPECT_DOUBLE_EQ(input.mouse_window_x(), 50);
    EXPECT_DOUBLE_EQ(input.mouse_window_y(), 30);
}

// Tries both ways a window can be told to close, each on a new platform, as a closed one does not
// open again.
TEST_F(SdlPlatformTest, ClosingTheWindowEndsPolling) {
    const Uint32 kinds[] = {SDL_QUIT, SDL_WINDOWEVENT};
    for (Uint32 kind : kinds) {
        auto p = open();
        Input input;
        std::vector<AsyncEvent> events;
        ASSERT_TRUE(p->poll(input, events));
        SDL_Event e{};
        e.type = kind;
        // Used by the window event alone; a quit event has nothing but its type and time, so
        // setting this does not alter it.
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&e);
        EXPECT_FALSE(p->poll(input, events)) << "event " << kind;
        // No new event was sent, so the platform itself has to remember that it was closed.
        EXPECT_FALSE(p->poll(input, events)) << "stays closed";
    }
}

// ---------------------------------------------------------------- sound and pacing

void write_wav(const std::string& path, double seconds, bool full_scale = false) {
    // Writes mono sound of 16 bits a sample: half a second is 11025 samples, or 22050 bytes of
    // data after a 44 byte header.
    const std::uint32_t rate = 22050, samples = static_cast<std::uint32_t>(rate * seconds);
    // Both helpers write the bytes as they lie in memory. WAV files store the low byte first, so
    // this relies on a machine that does the same.
    auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    // The size of all that follows this field: 4 bytes for "WAVE", 8 + 16 for the format chunk and
    // 8 for the data chunk's header make 36, then 2 bytes for each sample.
    u32(o, 36 + samples * 2);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);
    u16(o, 1);
    u32(o, rate);
    u32(o, rate * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // A square wave that changes sign every 25 samples, which is 22050 / 50 = 441 Hz and stays
        // at full scale throughout. The quieter choice is a ramp from 0 to 49 * 400 = 19600.
        const int square = (i / 25) % 2 ? 32767 : -32767;
        u16(o, static_cast<std::uint16_t>(full_scale ? square : static_cast<int>(i % 50) * 400));
    }
}

// The loudest value of a recording of the disk driver, and how many samples reached full scale.
struct MixRecording {
    // Counts single values, so a stereo recording has two for each moment of time.
    std::size_t samples = 0, clipped = 0;
    double peak = 0;
};

// The disk driver writes bare samples without a header, so the caller has to pass the format the
// mixer reported. Anything but 32 bit floats is read as signed 16 bit numbers.
MixRecording read_mix(const std::string& path, Uint16 format) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MixRecording r;
    auto count = [&](double v, bool at_full_scale) {
        ++r.samples;
        r.peak = std::max(r.peak, std::fabs(v));
        r.clipped += at_full_scale;
    };
    if (format == AUDIO_F32SYS) {
        // The loop condition drops an incomplete sample at the end of the file, and an empty or
        // absent file gives zero samples.
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            float v;
            std::memcpy(&v, &bytes[i], 4);
            // The limit is the largest 16 bit value as a fraction, so clipping means the same in
            // both formats. Float values may also go beyond 1, and these count too.
            count(static_cast<double>(v), std::fabs(v) >= 32767.0f / 32768);
        }
    } else {
        for (std::size_t i = 0; i + 2 <= bytes.size(); i += 2) {
            Sint16 v;
            std::memcpy(&v, &bytes[i], 2);
            count(v / 32768.0, v >= 32767 || v <= -32768);
        }
    }
    return r;
}

// Sounds of a second at full scale into `assets`, and SDL's disk driver
// recording the mix into `recording`.
void record_loud_sounds(const std::string& recording, std::initializer_list<const char*> names, Assets& assets) {
    // Both variables have to be set before the platform opens its sound device. The tests remove
    // the file name afterwards, and SetUp puts the driver back.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    const std::string dir = std::filesystem::path(recording).parent_path().string();
    assets.dir = dir;
    for (const char* name : names) {
        const std::string file = dir + "/" + name + ".wav";
        write_wav(file, 1, true);
        assets.sounds.add(Sound{name, file, 1, 0});
    }
}

// Music and three effects, every one at full scale, recorded by SDL's disk
// driver: the mix reaches the device loud, but never clipped.
TEST_F(SdlPlatformTest, LoudSoundsTogetherNeverClipTheMix) {
    const std::string recording = dir_.file("mix.raw");
    Assets assets;
    record_loud_sounds(recording, {"music", "boom", "bang", "crash"}, assets);
    // Declared outside the block, because the mixer can be asked only while it is open and the
    // answer is needed after it has closed.
    Uint16 format = 0;
    {
        auto p = open();
        p->prepare(assets);
        wait_for_sound(*p);
        // If the disk driver had not opened, a fallback would have taken its place and there would
        // be no recording to judge.
        ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
        int rate = 0, channels = 0;
        ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
        p->audio()->play(assets.sounds.get("music"), true);
        for (const char* effect : {"boom", "bang", "crash"}) p->audio()->play(assets.sounds.get(effect), false);
        // Real time has to pass for the device to record. The sounds last a second, so all four
        // are still playing together when the platform closes at the end of the block.
        SDL_Delay(400);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    const MixRecording mix = read_mix(recording, format);
    ASSERT_GT(mix.samples, 44100u * 2 / 10) << "a fifth of a second or more was recorded";
    // Guards against passing the clipping check by making everything quiet.
    EXPECT_GT(mix.peak, 0.5) << "the sounds are heard";
    EXPECT_EQ(mix.clipped, 0u) << "peak " << mix.peak;
}

// The device opens in the background. Of what the game asked for before it
// was ready, the loops still playing are heard once it joins; a sound played
// once, or a loop stopped again, is not.
TEST_F(SdlPlatformTest, SoundJoinsWhenTheDeviceIsReadyWithTheLoopsStillPlaying) {
    const std::string recording = dir_.file("joined.raw");
    Assets assets;
    record_loud_sounds(recording, {"music", "boom", "hum"}, assets);
    const Sound &music = assets.sounds.get("music"), &boom = assets.sounds.get("boom"), &hum = assets.sounds.get("hum");
    Uint16 format = 0;
    {
        auto p = open();
        // Declared after the platform and so destroyed before it, as it holds a pointer to the
        // platform's sound device.
        Audio audio;
        audio.set_device(p->audio());
        // Before the sounds are given the device cannot have joined.
        audio.loop(music);
        audio.play(boom);
        audio.loop(hum);
        audio.stop(hum);
        EXPECT_FALSE(p->audio()->ready());
        p->prepare(assets);
        wait_for_sound(*p);
        int rate = 0, channels = 0;
        ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
        // Counts all the mixer's channels. The effect played once and the loop that was stopped
        // would each add one.
        EXPECT_EQ(Mix_Playing(-1), 1) << "only the loop still playing joined";
        EXPECT_TRUE(audio.is_playing(music));
        EXPECT_FALSE(audio.is_playing(hum));
        SDL_Delay(300);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    const MixRecording mix = read_mix(recording, format);
    ASSERT_GT(mix.samples, 44100u * 2 / 10) << "a fifth of a second or more was recorded";
    // One loop alone, so less is asked of the peak than in the test with four sounds together.
    EXPECT_GT(mix.peak, 0.2) << "the loop is heard";
}

// The limiter turns down only what would pass its ceiling, and the level
// comes back once the loud part is over.
TEST(PeakLimiter, HoldsTheCeilingAndRecovers) {
    // A low rate keeps the buffers small: 100 frames are a tenth of a second, and 2 * rate frames
    // are two seconds.
    const int rate = 1000;
    PeakLimiter limiter;
    limiter.set_format(2, rate);
    struct Part {
        const char* what;
        float in;
        int frames;
        float out_min, out_max;  // of the part's last frame
    };
    // The parts go through the same limiter one after another, so each starts from the level the
    // part before it left. The third is quiet only because the loud part has just ended.
    const Part parts[] = {
        {"quiet: untouched", 0.5f, 100, 0.5f, 0.5f},
        {"far too loud: held at the ceiling", 3.0f, 100, PeakLimiter::kCeiling - 1e-4f, PeakLimiter::kCeiling},
        {"quiet again, just after: still turned down", 0.5f, 10, 0.1f, 0.4f},
        {"quiet for two seconds: back to full level", 0.5f, 2 * rate, 0.499f, 0.5f},
        {"not a number: silence", std::nanf(""), 1, 0.0f, 0.0f},
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.what);
        // Two channels interleaved, so a part has twice as many values as frames.
        std::vector<float> samples(static_cast<std::size_t>(part.frames) * 2, part.in);
        samples[samples.size() - 1] = -part.in;  // both signs
        limiter.process(samples.data(), samples.size());
        // Holds for each value of a part, the first loud one included, so the limiter may not let
        // a peak through before it turns down. A value that is not a number fails this comparison
        // too.
        for (float v : samples) EXPECT_LE(std::fabs(v), PeakLimiter::kCeiling);
        // The value before the last is the left channel of the last frame; the last one is the
        // right channel, whose sign was turned round above.
        EXPECT_GE(samples[samples.size() - 2], part.out_min);
        EXPECT_LE(samples[samples.size() - 2], part.out_max);
    }
}

TEST_F(SdlPlatformTest, SoundFallsBackToTheSilentDriverWithOneWarning) {
    struct Case {
        const char* driver;
        std::size_t warnings;
    };
    const Case cases[] = {{"dummy", 0}, {"no_such_sound_card", 1}};
    write_wav(dir_.file("beep.wav"), 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        // Replaces what SetUp chose, and has to come before open(), when the driver is picked.
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        log_.begin_frame();
        // Warnings beside the trace stay from one case to the next, so only those added since this
        // point are counted.
        const std::size_t before = warnings().size();
        Assets assets;
        assets.dir = dir_.str();
        assets.sounds.add(Sound{"beep", dir_.file("beep.wav"), 0.5, 0});
        auto p = open();
        p->prepare(assets);
        wait_for_sound(*p);
        EXPECT_EQ(warnings().size() - before, c.warnings);
        EXPECT_TRUE(log_.this_frame().empty()) << "a message from the sound device stays out of the trace";
        ASSERT_NE(SDL_GetCurrentAudioDriver(), nullptr);
        // The same for both cases: a driver that does not exist must end on the silent one, where
        // sounds still play and stop as usual without being heard.
        EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
        const Sound& beep = assets.sounds.get("beep");
        p->audio()->play(beep, true);
        EXPECT_EQ(Mix_Playing(-1), 1);
        p->audio()->stop(beep);
        EXPECT_EQ(Mix_Playing(-1), 0);
    }
}

// The player's volumes reach the mixer by each sound's group (the streamed
// music, the effects' channels), for sounds already playing and for those
// started later; the other group keeps its own.
TEST_F(SdlPlatformTest, GroupVolumesSetTheChannelsOfTheirOwnSoundsOnly) {
    write_wav(dir_.file("tune.wav"), 0.5);
    write_wav(dir_.file("beep.wav"), 0.5);
    Assets assets;
    assets.dir = dir_.str();
    assets.sounds.add(Sound{"tune", dir_.file("tune.wav"), 0.5, 0, SoundGroup::music});
    assets.sounds.add(Sound{"beep", dir_.file("beep.wav"), 0.5, 0, SoundGroup::effects});
    auto p = open();
    p->prepare(assets);
    wait_for_sound(*p);
    Audio audio;
    // Set while there is no device yet; the value has to be kept and passed on once the device is
    // given.
    audio.set_volume(SoundGroup::music, 0.5);
    audio.set_device(p->audio());
    audio.loop(assets.sounds.get("tune"));
    audio.loop(assets.sounds.get("beep"));
    // The mixer keeps streamed music apart from its channels, so the two are counted by different
    // calls, and the beep alone takes a channel.
    ASSERT_EQ(Mix_PlayingMusic(), 1);
    ASSERT_EQ(Mix_Playing(-1), 1);
    // The tune is streamed, the beep plays on the first channel.
    auto volume_of = [](int channel) { return channel < 0 ? Mix_VolumeMusic(-1) : Mix_Volume(channel, -1); };
    const int tune = -1, beep = 0;
    // The player's volume scales the group's share of the mix.
    auto level = [](SoundGroup g, double volume) {
        // The mixer counts volume from 0 to 128, so the player's share, from 0 to 1, is multiplied
        // by the group's share and by 128 and then rounded.
        return static_cast<int>(std::lround(volume * mix_headroom(g) * MIX_MAX_VOLUME));
    };
    ASSERT_LT(level(SoundGroup::music, 1), level(SoundGroup::effects, 1)) << "the music lies under the effects";
    EXPECT_EQ(volume_of(tune), level(SoundGroup::music, 0.5)) << "a volume set before the device is heard";
    EXPECT_EQ(volume_of(beep), level(SoundGroup::effects, 1));
    audio.set_volume(SoundGroup::effects, 0.25);
    EXPECT_EQ(volume_of(tune), level(SoundGroup::music, 0.5));
    EXPECT_EQ(volume_of(beep), level(SoundGroup::effects, 0.25));
    audio.set_volume(SoundGroup::music, 7);  // out of range: the group's full level
    EXPECT_EQ(volume_of(tune), level(SoundGroup::music, 1));
    EXPECT_EQ(volume_of(beep), level(SoundGroup::effects, 0.25));
    EXPECT_DOUBLE_EQ(audio.volume(SoundGroup::music), 1);
    // Stopping frees the first channel, so the beep started below lands on it again. Its old
    // volume must not come back with it.
    audio.stop(assets.sounds.get("beep"));
    audio.set_volume(SoundGroup::effects, 0);
    audio.play(assets.sounds.get("beep"));
    EXPECT_EQ(volume_of(beep), 0) << "a sound started later plays at its group's volume";
    audio.stop(assets.sounds.get("tune"));
    audio.set_volume(SoundGroup::music, 0.5);
    audio.loop(assets.sounds.get("tune"));
    EXPECT_EQ(volume_of(tune), level(SoundGroup::music, 0.5)) << "a tune started again plays at its group's volume";
    EXPECT_TRUE(audio.is_playing(assets.sounds.get("beep"))) << "silent is still playing";
}

// Music is streamed from its file: decoded whole in the mix's format, a tune
// of half a minute would hold 10 MiB. It is heard, plays on past its end
// while it loops, joins with the device like any loop, and only one tune
// plays at a time (stopping one that was replaced leaves the other playing).
TEST_F(SdlPlatformTest, MusicIsStreamedFromItsFileAndLoopsUntilStopped) {
    const std::string recording = dir_.file("tunes.raw");
    Assets assets;
    record_loud_sounds(recording, {}, assets);
    write_wav(dir_.file("long.wav"), 30);
    write_wav(dir_.file("short.wav"), 0.1, true);
    assets.sounds.add(Sound{"long", dir_.file("long.wav"), 30, 0, SoundGroup::music});
    assets.sounds.add(Sound{"short", dir_.file("short.wav"), 0.1, 0, SoundGroup::music});
    const Sound &long_tune = assets.sounds.get("long"), &short_tune = assets.sounds.get("short");
    Uint16 format = 0;
    {
        auto p = open();
        Audio audio;
        audio.set_device(p->audio());
        audio.loop(short_tune);  // before the device is ready
        // Taken before prepare(), so the difference covers the tunes as well as the sound device.
        // The limit of 3 MiB leaves no room for the 30 second tune decoded in the mix's format.
        const double before = heap::in_use_mib();
        p->prepare(assets);
        wait_for_sound(*p);
        EXPECT_LT(heap::in_use_mib() - before, 3) << "MiB held for the tunes and the device";
        int rate = 0, channels = 0;
        ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
        EXPECT_EQ(Mix_PlayingMusic(), 1) << "the loop joined with the device";
        EXPECT_EQ(Mix_Playing(-1), 0) << "music takes no effects channel";
        SDL_Delay(500);  // five times the short tune's length
        // Only one tune plays at a time, so this takes the short one's place, and the stop that
        // follows concerns a tune that is no longer playing.
        audio.loop(long_tune);
        audio.stop(short_tune);
        EXPECT_EQ(Mix_PlayingMusic(), 1) << "stopping the tune that was replaced leaves the new one";
        audio.stop(long_tune);
        EXPECT_EQ(Mix_PlayingMusic(), 0);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    const MixRecording whole = read_mix(recording, format);
    ASSERT_GT(whole.samples, 44100u * 2 * 3 / 10) << "three tenths of a second or more were recorded";
    const std::string tail = dir_.file("tail.raw");
    {
        std::ifstream in(recording, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The second half of the recording lies past the short tune's first 0.1 second, so sound
        // in it shows that the tune was started over. The temporary stream closes at the end of
        // the statement, before read_mix opens the file.
        std::ofstream(tail, std::ios::binary).write(bytes.data() + bytes.size() / 2, bytes.size() / 2);
    }
    EXPECT_GT(read_mix(tail, format).peak, 0.2) << "the short tune is heard after its first end";
    EXPECT_EQ(whole.clipped, 0u);
}

// Changes the mode the way the game's settings do and reads the result from SDL's window flags,
// then changes it past the game with a key.
TEST_F(SdlPlatformTest, TheDisplayModeChosenInTheGameReachesTheWindow) {
    auto p = open();
    SDL_Window* w = the_window();
    ASSERT_NE(w, nullptr);
    DisplayMode mode;
    mode.fullscreen = true;
    p->apply_display(mode);
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    mode.fullscreen = false;
    p->apply_display(mode);
    EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_FALSE(p->is_fullscreen(mode));
    // F11 toggles the window behind the game's back; the game can tell.
    Input input;
    push_key(SDLK_F11, SDL_SCANCODE_F11, true);
    poll(*p, input);
    // The mode passed in still says windowed, so the answer has to come from the window's real
    // state and not from the setting.
    EXPECT_TRUE(p->is_fullscreen(mode));
}

TEST_F(SdlPlatformTest, UnreadableSoundIsReportedAndStaysSilent) {
    Assets assets;
    assets.dir = dir_.str();
    assets.sounds.add(Sound{"gone", dir_.file("gone.wav"), 1, 0});
    auto p = open();
    p->prepare(assets);
    wait_for_sound(*p);
    // Counted only once the device is ready, as the file is found to be unreadable while the sound
    // starts up in the background, not when prepare() is called.
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find(dir_.file("gone.wav")), std::string::npos) << warnings()[0];
    p->audio()->play(assets.sounds.get("gone"), false);
    // Playing a sound that could not be loaded must be harmless and must not take up a channel.
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlPlatformTest, PresentPacesFramesAndRestartsAfterAStall) {
    auto p = open(64, 64, 64, 64);
    using clock = std::chrono::steady_clock;
    auto ms_since = [](clock::time_point t) {
        return std::chrono::duration<double, std::milli>(clock::now() - t).count();
    };
    p->renderer()->begin_frame(kClear);
    p->present(100);  // starts the schedule
    auto t0 = clock::now();
    // At 100 frames a second a frame lasts 10 ms, so ten take about 100 ms. The upper limit is
    // wide, since a busy machine may wake up late.
    for (int i = 0; i < 10; ++i) p->present(100);
    const double ten = ms_since(t0);
    EXPECT_GE(ten, 90.0);  // the clock started inside the first present, a little before t0
    EXPECT_LT(ten, 160.0);

    // Waiting 200 ms lets twenty due times of 10 ms go by.
    SDL_Delay(200);  // twenty frames late
    t0 = clock::now();
    for (int i = 0; i < 5; ++i) p->present(100);
    // The first present after the stall is already late and need not wait; the schedule starts
    // again from there, and the other four take 4 * 10 = 40 ms, less 1 ms of slack. Catching up on
    // the missed frames would have shown all five at once.
    EXPECT_GE(ms_since(t0), 39.0) << "after a stall the frames must not be rushed to catch up";
}

}  // namespace
}  // namespace rt
