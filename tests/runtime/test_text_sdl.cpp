// Text drawn from the glyph pages against the same line rendered whole by the
// font library, in the game's own fonts, through both of SDL's renderers.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/sdl_backend.h"
#include "runtime/sdl_renderer.h"

namespace rt {
namespace {

constexpr int kW = 1280, kH = 400;
constexpr Color kBack{30, 40, 60};
constexpr Color kInk{250, 220, 120};

using Pixels = std::vector<std::uint32_t>;  // ARGB8888, kW x kH

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    explicit Window(bool software) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_Init(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("text", 0, 0, kW, kH, 0);
        if (window) sdl = SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
    }
    ~Window() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
    }
    Pixels read() const {
        Pixels p(static_cast<std::size_t>(kW) * kH);
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, p.data(), kW * 4);
        return p;
    }
};

int channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

struct Difference {
    int over_tolerance = 0;  // pixels off by more than the tolerance in some channel
    int largest = 0;
    int ink = 0;  // pixels the reference inks
};

int channel_difference(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift : {16, 8, 0}) worst = std::max(worst, std::abs(channel(a, shift) - channel(b, shift)));
    return worst;
}

Difference compare(const Pixels& drawn, const Pixels& reference, int tolerance) {
    Difference d;
    const std::uint32_t back = 0xFF000000u | (kBack.r << 16) | (kBack.g << 8) | kBack.b;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        d.ink += reference[i] != back;
        const int off = channel_difference(drawn[i], reference[i]);
        d.largest = std::max(d.largest, off);
        d.over_tolerance += off > tolerance;
    }
    return d;
}

// The text as the font library renders its lines ("#" breaks them), drawn
// with SDL alone at (x, y), `scale` times their size, each line as one
// textured quad (as lines were drawn before there were glyph pages).
Pixels library_line(Window& w, const Font& f, const std::string& text, float x, float y, float scale) {
    SDL_SetRenderDrawColor(w.sdl, kBack.r, kBack.g, kBack.b, 255);
    SDL_RenderClear(w.sdl);
    std::size_t start = 0;
    for (float top = y;; top += static_cast<float>(f.line_height) * scale) {
        const std::size_t end = std::min(text.find('#', start), text.size());
        const std::string line = text.substr(start, end - start);
        SDL_Surface* s = TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(f.handle), line.c_str(), {255, 255, 255, 255});
        SDL_Texture* t = SDL_CreateTextureFromSurface(w.sdl, s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        const float r = x + s->w * scale, b = top + s->h * scale;
        const SDL_Color c{kInk.r, kInk.g, kInk.b, 255};
        const SDL_Vertex quad[4] = {
            {{x, top}, c, {0, 0}}, {{r, top}, c, {1, 0}}, {{r, b}, c, {1, 1}}, {{x, b}, c, {0, 1}}};
        const int corners[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(w.sdl, t, quad, 4, corners, 6);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
        if (end == text.size()) break;
        start = end + 1;
    }
    return w.read();
}

// The same line through the game's renderer, whose port is the window: a view
// 1/scale times the port's size puts it on screen `scale` times its size.
Pixels game_line(SdlRenderer& r, const FontBank& fonts, const Font& f, const std::string& text, float x, float y,
                 float scale) {
    r.begin_frame(kBack);
    r.set_world_view(0, 0, kW / scale, kH / scale);
    r.text(f, fonts.layout(f, text, -1, -1), x / scale, y / scale, HAlign::left, VAlign::top, kInk, 1, 0);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("ss_text_" + std::to_string(::getpid()) + ".png")).string();
    std::string error;
    Pixels p(static_cast<std::size_t>(kW) * kH);
    EXPECT_TRUE(r.save_frame(path, error)) << error;
    if (SDL_Surface* read = IMG_Load(path.c_str())) {
        SDL_ConvertPixels(kW, kH, read->format->format, read->pixels, read->pitch, SDL_PIXELFORMAT_ARGB8888, p.data(),
                          kW * 4);
        SDL_FreeSurface(read);
    }
    std::filesystem::remove(path);
    return p;
}

// A window, and the game's renderer on it with the window as its port.
struct Stage {
    Window w;
    SdlRenderer r;
    explicit Stage(bool software) : w(software), r(w.sdl) { r.set_port(kW, kH); }
};

class SdlTextTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        const std::string dir = SS_ASSET_DIR;
        fonts.load(dir + "/fonts.json", dir + "/fonts", make_ttf_metrics());
    }
    FontBank fonts;
};

const char* const kFonts[] = {"font0", "font1", "font2", "font4", "font_small"};
// Every printable character (but "#", which breaks lines), and pairs that meet closely.
const char* const kLines[] = {"AVATAR Ty To LT Wa Yo fi ff j.", "0123456789 !\"$%&'()*+,-./:;<=>?@",
                              "[\\]^_`{|}~ abcdefghijklmnopqrstuvwxyz", "The past self walks again… (x2)"};

TEST_P(SdlTextTest, AtItsOwnSizeALineLooksAsTheFontLibraryRendersIt) {
    Stage stage(GetParam());
    ASSERT_NE(stage.w.sdl, nullptr) << SDL_GetError();
    auto& [w, r] = stage;
    for (const char* name : kFonts)
        for (const char* line : kLines) {
            SCOPED_TRACE(std::string(name) + ": " + line);
            const Font& f = fonts.get(name);
            const Pixels reference = library_line(w, f, line, 7, 11, 1);
            const Pixels drawn = game_line(r, fonts, f, line, 7, 11, 1);
            const Difference d = compare(drawn, reference, 2);
            ASSERT_GT(d.ink, 200) << "the reference shows the line";
            // Only where two glyphs' soft edges overlap do they blend over each other
            // instead of merging as the library merges them.
            EXPECT_LE(d.over_tolerance, 4) << "largest difference " << d.largest;
        }
    EXPECT_EQ(r.text_memory(), std::size_t(GlyphAtlas::kPageSize) * GlyphAtlas::kPageSize * 4)
        << "the game's fonts fit one glyph page, and no line was drawn whole";
}

// A bank of one font of the game's font files, at `size`.
void load_font(FontBank& bank, const std::string& file, int size) {
    const std::string dir = std::filesystem::temp_directory_path() / ("ss_font_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/fonts.json") << R"({"fonts": [{"name": "f", "file": ")" << file << R"(", "size": )" << size
                                       << "}]}";
    bank.load(dir + "/fonts.json", std::string(SS_ASSET_DIR) + "/fonts", make_ttf_metrics());
    std::filesystem::remove_all(dir);
}

// The rightmost column with ink, -1 when none.
int ink_right(const Pixels& p) {
    const std::uint32_t back = 0xFF000000u | (kBack.r << 16) | (kBack.g << 8) | kBack.b;
    int right = -1;
    for (int y = 0; y < kH; ++y)
        for (int x = right + 1; x < kW; ++x)
            if (channel_difference(p[static_cast<std::size_t>(y * kW + x)], back) > 0) right = x;
    return right;
}

// Summed difference from the background.
long long ink_mass(const Pixels& p) {
    const std::uint32_t back = 0xFF000000u | (kBack.r << 16) | (kBack.g << 8) | kBack.b;
    long long mass = 0;
    for (std::uint32_t px : p) mass += channel_difference(px, back);
    return mass;
}

// `line` drawn in `f` at `scale` from (x, y), against the font library's
// rendering of it in `shown` (the font at the shown size) from the whole pixel
// nearest (x, y): pixel for pixel where that rendering fits the width the
// layout gives the line; where hinting made it wider, the glyphs are drawn
// closer together, each whole, so that the line ends within that width.
void expect_as_the_library_shows_it(Window& w, SdlRenderer& r, const FontBank& bank, const Font& f, const Font& shown,
                                    const std::string& line, float x, float y, float scale) {
    const float px = std::floor(x + 0.5f), py = std::floor(y + 0.5f);
    const Pixels reference = library_line(w, shown, line, px, py, 1);
    const Pixels drawn = game_line(r, bank, f, line, x, y, scale);
    int shown_w = 0, shown_h = 0;
    TTF_SizeUTF8(static_cast<TTF_Font*>(shown.handle), line.c_str(), &shown_w, &shown_h);
    const double room = bank.layout(f, line, -1, -1).lines[0].width * double(scale);
    const Difference d = compare(drawn, reference, 2);
    ASSERT_GT(d.ink, 100) << "the reference shows the line";
    if (shown_w <= room + 0.5) {
        EXPECT_LE(d.over_tolerance, 4) << "largest difference " << d.largest;
        return;
    }
    const double mass = static_cast<double>(ink_mass(reference));
    EXPECT_NEAR(static_cast<double>(ink_mass(drawn)), mass, 0.03 * mass) << "every glyph whole";
    EXPECT_LE(ink_right(drawn), double(px) + room + 1) << "drawn closer together, within its width";
}

// Scaled, and at a fraction of a pixel: a line is drawn in its font opened at
// the size it is shown at, from a whole pixel, so it looks as the font library
// renders it at that size (a line of full-size glyphs filtered down loses thin
// parts: the dot of an "i" merges with its stroke). A font that kerns has its
// line rendered whole at that size.
TEST_P(SdlTextTest, ScaledALineLooksAsTheFontLibraryRendersItAtTheShownSize) {
    Stage stage(GetParam());
    ASSERT_NE(stage.w.sdl, nullptr) << SDL_GetError();
    auto& [w, r] = stage;
    struct Case {
        const char* file;
        int size;
        const char* line;
    };
    const Case cases[] = {{"DejaVuSansCondensed-Bold.ttf", 56, "Wait... AVATAR visit ij!"},
                          {"DejaVuSerif-Bold.ttf", 40, "Wo AVATAR Ty visit"}};
    for (const Case& c : cases)
        for (float scale : {0.5f, 0.4f, 1.75f}) {
            SCOPED_TRACE(std::string(c.file) + " at scale " + std::to_string(scale));
            FontBank own, shown;
            load_font(own, c.file, c.size);
            load_font(shown, c.file, static_cast<int>(std::lround(c.size * scale)));
            expect_as_the_library_shows_it(w, r, own, own.get("f"), shown.get("f"), c.line, 5.25f, 3.5f, scale);
        }
}

// Hinted at a whole pixel size, a line can come out some percent wider than
// its layout at that scale (30 points at 0.35 are 11 pixels, not 10.5): it is
// drawn closer together so that it ends where the layout ends it, and a text
// box's border still holds it.
TEST_P(SdlTextTest, ScaledALineNeverReachesPastTheWidthItsLayoutGivesIt) {
    Stage stage(GetParam());
    ASSERT_NE(stage.w.sdl, nullptr) << SDL_GetError();
    auto& [w, r] = stage;
    const std::string line = "movements are defined";
    for (const char* name : kFonts)
        for (float scale : {0.35f, 0.4f, 0.5f, 1.5f}) {
            SCOPED_TRACE(std::string(name) + " at scale " + std::to_string(scale));
            const Font& f = fonts.get(name);
            const double room = fonts.layout(f, line, -1, -1).lines[0].width * double(scale);
            const int right = ink_right(game_line(r, fonts, f, line, 5, 4, scale));
            EXPECT_LE(right, 5 + room + 1);
            EXPECT_GE(right, 5 + room * 0.9) << "no narrower than it needs";
            EXPECT_LT(right, kW - 1) << "the line is inside the window";
        }
}

// A zoom takes text through many sizes: only a few fonts stay open, text
// memory stays within its bound, and every size, also one shown again after
// its font was closed, looks as the font library renders it.
TEST_P(SdlTextTest, TextShownAtManySizesInTurnStaysRightAndBounded) {
    Stage stage(GetParam());
    ASSERT_NE(stage.w.sdl, nullptr) << SDL_GetError();
    auto& [w, r] = stage;
    const Font& f = fonts.get("font0");
    const std::string line = "visit ij! Wait";
    const std::size_t bound = std::size_t(GlyphAtlas::kPageSize) * GlyphAtlas::kPageSize * 4 * GlyphAtlas::kMaxPages;
    for (int pass = 0; pass < 2; ++pass)
        for (int pixels = 9; pixels <= 41; pixels += 4) {
            SCOPED_TRACE("pass " + std::to_string(pass) + ", " + std::to_string(pixels) + " pixels");
            FontBank shown;
            load_font(shown, "DejaVuSans.ttf", pixels);
            const float scale = static_cast<float>(pixels) / static_cast<float>(f.point_size);
            expect_as_the_library_shows_it(w, r, fonts, f, shown.get("f"), line, 5, 4, scale);
            EXPECT_LE(r.shown_fonts(), ShownSizeFonts::kMaxOpen);
            EXPECT_LE(r.text_memory(), bound) << "no line was drawn whole";
        }
}

// More different glyphs than the pages hold: they start over, empty; the
// line that found them full is placed again on the fresh pages, and the line
// above it, drawn from the old pages, is sent before those are written over.
TEST_P(SdlTextTest, GlyphsPastWhatThePagesHoldStartThemOverAndDrawRight) {
    FontBank big;
    load_font(big, "DejaVuSans-Bold.ttf", 150);
    const Font& f = big.get("f");
    Stage stage(GetParam());
    ASSERT_NE(stage.w.sdl, nullptr) << SDL_GetError();
    auto& [w, r] = stage;
    const std::size_t all_pages =
        std::size_t(GlyphAtlas::kPageSize) * GlyphAtlas::kPageSize * 4 * GlyphAtlas::kMaxPages;
    // Latin letters with their accents and more: some 400 glyphs of a hundred pixels and more.
    std::uint32_t next = 0xC0;
    bool filled = false;
    std::string above;
    for (int i = 0; i < 40 && next < 0x250; ++i) {
        std::string line;
        for (int k = 0; k < 10; ++k, ++next) {
            const std::uint32_t cp = next;
            line += static_cast<char>(0xC0 | (cp >> 6));
            line += static_cast<char>(0x80 | (cp & 0x3F));
        }
        SCOPED_TRACE("line " + std::to_string(i));
        if (above.empty()) above = line;
        const Pixels reference = library_line(w, f, above + "#" + line, 3, 2, 1);
        const Pixels drawn = game_line(r, big, f, above + "#" + line, 3, 2, 1);
        const Difference d = compare(drawn, reference, 2);
        ASSERT_GT(d.ink, 200);
        // Large accented glyphs overlap their neighbours' soft edges a little more.
        EXPECT_LE(d.over_tolerance, 12) << "largest difference " << d.largest;
        EXPECT_LE(r.text_memory(), all_pages) << "no line was drawn whole";
        filled = filled || r.text_memory() == all_pages;
    }
    EXPECT_TRUE(filled) << "every page was used";
}

// A font whose pairs the library kerns cannot be drawn from its advances: its
// lines are rendered whole, and look as they always did.
TEST_P(SdlTextTest, ALineOfAFontThatKernsIsDrawnWholeAndUnchanged) {
    FontBank kerning;
    load_font(kerning, "DejaVuSerif-Bold.ttf", 40);
    Stage stage(GetParam());
    ASSERT_NE(stage.w.sdl, nullptr) << SDL_GetError();
    auto& [w, r] = stage;
    const Font& f = kerning.get("f");
    const std::string line = "Wo AVATAR Ty";
    const Pixels reference = library_line(w, f, line, 7, 11, 1);
    const Pixels drawn = game_line(r, kerning, f, line, 7, 11, 1);
    const Difference d = compare(drawn, reference, 2);
    ASSERT_GT(d.ink, 200);
    EXPECT_EQ(d.over_tolerance, 0) << "largest difference " << d.largest;
    int lw = 0, lh = 0;
    TTF_SizeUTF8(static_cast<TTF_Font*>(f.handle), line.c_str(), &lw, &lh);
    EXPECT_EQ(r.text_memory(),
              std::size_t(GlyphAtlas::kPageSize) * GlyphAtlas::kPageSize * 4 + std::size_t(lw) * lh * 4)
        << "the line is kept whole, beside the glyph page its glyphs were tried on";
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlTextTest, ::testing::Values(true, false),
                         [](const auto& param_info) { return param_info.param ? "Software" : "Accelerated"; });

}  // namespace
}  // namespace rt
