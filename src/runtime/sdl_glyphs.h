// Glyphs of every font and size, rasterised once by the font library into a
// few texture pages, so that a line of text is drawn as one small quad per
// glyph from the same texture as all other text, whatever the number of
// different lines on screen. Lines are laid out the way the font library lays
// out the lines it renders whole (its advances and bearings, pixel for pixel),
// so a line looks the same as the library's own rendering of it.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

class GlyphAtlas {
public:
    // One glyph's ink on a page, and where it sits against the pen.
    struct Glyph {
        std::uint16_t page = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // the ink plus a transparent texel all round
        int x = 0, y = 0, w = 0, h = 0;        // that box: from the pen, and from the line's top
        int advance = 0;
        int left = 0, right = 0;  // the library's bearings, which size the line it renders
        int rise = 0;             // how far the glyph reaches above the font's ascent
        bool ink = false;
        bool fits = true;  // false: larger than a page
    };
    // A glyph of a line, placed in the line's own pixels (its top left at 0,
    // 0): its box, and that part of its page. The transparent texel round the
    // ink is cut where it would reach past the line's edge, as the library's
    // rendering of the whole line ends there.
    struct Placed {
        const Glyph* glyph;
        int left, top, right, bottom;
        float u0, v0, u1, v1;
    };

    // `before_reset` is called before the pages start over (when a new glyph
    // finds them full), so that quads drawn from them can be sent first.
    GlyphAtlas(SDL_Renderer* r, std::function<void()> before_reset);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Places the glyphs of `line` (UTF-8) in `font` (a TTF_Font) into `out`.
    // False when the line cannot be drawn from the atlas: a glyph larger than
    // a page, or a line that the library would lay out otherwise than from
    // its advances (`expected_width`, its own measure of the line, disagrees:
    // the font kerns or shapes).
    bool lay_out(void* font, std::string_view line, double expected_width, std::vector<Placed>& out);
    SDL_Texture* page(std::uint16_t i) const { return pages_[i]; }
    // Drops the glyphs made from `font`, which is about to be closed (its
    // address may come back as another font's); their page space stays used
    // until the pages start over.
    void forget(void* font) { fonts_.erase(font); }
    // Texture bytes held: never more than kMaxPages pages.
    std::size_t bytes() const { return pages_.size() * std::size_t(kPageSize) * kPageSize * 4; }

    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 4;
    // Glyphs without ink take no page space; this bounds their records too.
    static constexpr std::size_t kMaxGlyphs = 1 << 16;

private:
    struct FontGlyphs {
        int ascent = 0, height = 0;
        std::array<int, 128> ascii;  // glyph slots by code point; -1: not made yet
        std::unordered_map<std::uint32_t, int> other;
        std::deque<Glyph> glyphs;  // stays put while glyphs are added
    };
    struct Shelf {
        int y = 0, h = 0, x = 0;
    };

    bool lay_out_once(void* font, std::string_view line, double expected_width, std::vector<Placed>& out);
    static void cut_to(int w, int h, Placed& p);
    FontGlyphs& glyphs_of(void* font);
    const Glyph* glyph(void* font, FontGlyphs& fg, std::uint32_t cp);
    bool make_glyph(void* font, int ascent, std::uint32_t cp, Glyph& g);
    bool place(int w, int h, std::uint16_t& page, int& x, int& y);
    bool new_page();
    void start_over();

    SDL_Renderer* r_;
    std::vector<SDL_Texture*> pages_;
    std::vector<Shelf> shelves_;  // of the current page
    std::uint16_t current_page_ = 0;
    std::unordered_map<void*, FontGlyphs> fonts_;
    std::vector<std::uint32_t> scratch_;  // one glyph's pixels on their way to a page
    std::function<void()> before_reset_;
    int generation_ = 0;           // pages started over so far
    std::size_t glyph_count_ = 0;  // glyphs made since then
};

// The game's fonts opened again at the pixel sizes text is shown at, when a
// view or the window scales it: glyphs rasterised at the size they appear are
// sharp, where a glyph rasterised at its own size and filtered down to half
// loses its thin parts (the dot of an "i", the gap under it) at some positions
// on screen. A few sizes are kept open; the one used longest ago is closed
// when another is needed, after `before_close` was told.
class ShownSizeFonts {
public:
    explicit ShownSizeFonts(std::function<void(void* font)> before_close) : before_close_(std::move(before_close)) {}
    ~ShownSizeFonts();
    ShownSizeFonts(const ShownSizeFonts&) = delete;
    ShownSizeFonts& operator=(const ShownSizeFonts&) = delete;

    // `file` opened at `pixels` (a TTF_Font), or null when it cannot be opened.
    void* at(const std::string& file, int pixels);
    std::size_t open_count() const { return open_.size(); }

    static constexpr std::size_t kMaxOpen = 8;

private:
    struct Open {
        std::string file;
        int pixels = 0;
        void* font = nullptr;
        std::uint64_t used = 0;
    };
    std::vector<Open> open_;
    std::uint64_t clock_ = 0;
    std::function<void(void*)> before_close_;
};

}  // namespace rt
