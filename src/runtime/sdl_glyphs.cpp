#include "runtime/sdl_glyphs.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <utility>

#include "runtime/sdl_renderer_parts.h"

namespace rt {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;
// White everywhere, so that filtering next to the ink never darkens it.
constexpr std::uint32_t kClearTexel = 0x00FFFFFFu;

// The next code point of `s` from `i`, as the font library reads UTF-8: a
// byte that starts no valid sequence reads as the replacement character.
std::uint32_t next_code_point(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return ++i, c;
    const int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return ++i, kReplacement;
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cont = byte(i + static_cast<std::size_t>(k));
        if ((cont & 0xC0) != 0x80) return ++i, kReplacement;
        cp = (cp << 6) | (cont & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// The ink of a rendered glyph: the smallest box of pixels that are not clear.
SDL_Rect ink_box(const SDL_Surface* s) {
    int x0 = s->w, y0 = s->h, x1 = 0, y1 = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x] >> 24) x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = y + 1;
    }
    return x1 > x0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{0, 0, 0, 0};
}

}  // namespace

GlyphAtlas::GlyphAtlas(SDL_Renderer* r, std::function<void()> before_reset)
    : r_(r), before_reset_(std::move(before_reset)) {}

GlyphAtlas::~GlyphAtlas() {
    for (SDL_Texture* t : pages_) SDL_DestroyTexture(t);
}

bool GlyphAtlas::lay_out(void* font, std::string_view line, double expected_width, std::vector<Placed>& out) {
    // A line whose new glyphs made the pages start over lost the glyphs it
    // had placed before: it is placed again, on the fresh pages.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int generation = generation_;
        const bool ok = lay_out_once(font, line, expected_width, out);
        if (generation == generation_) return ok;
    }
    return false;
}

// The library renders a line on a surface as wide as the glyphs' reach (from
// the leftmost bearing to the farthest of the right bearings and the pen's
// end) and as tall as the font, or taller where a glyph reaches past its
// ascent; every glyph sits at the pen, which moves by whole-pixel advances.
bool GlyphAtlas::lay_out_once(void* font, std::string_view line, double expected_width, std::vector<Placed>& out) {
    out.clear();
    FontGlyphs& fg = glyphs_of(font);
    int pen = 0, reach_left = 0, reach_right = 0, rise = 0;
    for (std::size_t i = 0; i < line.size();) {
        const Glyph* g = glyph(font, fg, next_code_point(line, i));
        if (!g || !g->fits) return false;
        reach_left = std::min(reach_left, pen + g->left);
        reach_right = std::max(reach_right, pen + g->right);
        rise = std::max(rise, g->rise);
        if (g->ink) out.push_back(Placed{g, pen, 0, 0, 0, g->u0, g->v0, g->u1, g->v1});
        pen += g->advance;
    }
    reach_right = std::max(reach_right, pen);
    const int width = reach_right - reach_left;
    if (width != expected_width) return false;
    int height = fg.height + rise;
    for (Placed& p : out) {
        const Glyph& g = *p.glyph;
        p.left += g.x - reach_left, p.top = g.y + rise, p.right = p.left + g.w, p.bottom = p.top + g.h;
        height = std::max(height, p.bottom - 1);  // the ink's bottom
    }
    for (Placed& p : out) cut_to(width, height, p);
    return true;
}

void GlyphAtlas::cut_to(int w, int h, Placed& p) {
    constexpr float kTexel = 1.0f / kPageSize;
    if (p.left < 0) p.u0 += static_cast<float>(-p.left) * kTexel, p.left = 0;
    if (p.top < 0) p.v0 += static_cast<float>(-p.top) * kTexel, p.top = 0;
    if (p.right > w) p.u1 -= static_cast<float>(p.right - w) * kTexel, p.right = w;
    if (p.bottom > h) p.v1 -= static_cast<float>(p.bottom - h) * kTexel, p.bottom = h;
}

GlyphAtlas::FontGlyphs& GlyphAtlas::glyphs_of(void* font) {
    auto it = fonts_.find(font);
    if (it != fonts_.end()) return it->second;
    FontGlyphs& fg = fonts_[font];
    fg.ascent = TTF_FontAscent(static_cast<TTF_Font*>(font));
    fg.height = TTF_FontHeight(static_cast<TTF_Font*>(font));
    fg.ascii.fill(-1);
    return fg;
}

const GlyphAtlas::Glyph* GlyphAtlas::glyph(void* font, FontGlyphs& fg, std::uint32_t cp) {
    int* slot = nullptr;
    if (cp < fg.ascii.size()) {
        slot = &fg.ascii[cp];
    } else {
        auto [it, added] = fg.other.try_emplace(cp, -1);
        slot = &it->second;
    }
    if (*slot >= 0) return &fg.glyphs[static_cast<std::size_t>(*slot)];
    if (glyph_count_ >= kMaxGlyphs) return start_over(), nullptr;
    Glyph g;
    const int generation = generation_;
    if (!make_glyph(font, fg.ascent, cp, g)) return nullptr;
    if (generation != generation_) return nullptr;  // `fg` went with the old pages
    *slot = static_cast<int>(fg.glyphs.size());
    fg.glyphs.push_back(g);
    ++glyph_count_;
    return &fg.glyphs.back();
}

bool GlyphAtlas::make_glyph(void* font, int ascent, std::uint32_t cp, Glyph& g) {
    TTF_Font* f = static_cast<TTF_Font*>(font);
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &g.advance) != 0) return false;
    g.left = minx, g.right = maxx, g.rise = std::max(0, maxy - ascent);
    SurfacePtr rendered(TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255}));
    if (!rendered) return true;  // nothing to show, as for a space
    SurfacePtr argb(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return false;
    const SDL_Rect ink = ink_box(argb.get());
    if (ink.w == 0) return true;
    // The rendered glyph sits right of its own leftmost reach and below its own rise.
    g.ink = true;
    g.w = ink.w + 2, g.h = ink.h + 2;
    g.x = ink.x - 1 - std::max(0, -minx);
    g.y = ink.y - 1 - g.rise;
    int px = 0, py = 0;
    if (!place(g.w, g.h, g.page, px, py)) return g.fits = false, true;
    scratch_.assign(static_cast<std::size_t>(g.w) * static_cast<std::size_t>(g.h), kClearTexel);
    for (int y = 0; y < ink.h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(argb->pixels) + (ink.y + y) * argb->pitch);
        for (int x = 0; x < ink.w; ++x)
            scratch_[static_cast<std::size_t>((y + 1) * g.w + x + 1)] = (row[ink.x + x] & 0xFF000000u) | kClearTexel;
    }
    const SDL_Rect dst{px, py, g.w, g.h};
    SDL_UpdateTexture(pages_[g.page], &dst, scratch_.data(), g.w * 4);
    constexpr float kTexel = 1.0f / kPageSize;
    g.u0 = px * kTexel, g.v0 = py * kTexel, g.u1 = (px + g.w) * kTexel, g.v1 = (py + g.h) * kTexel;
    return true;
}

// Shelf packing on the current page; a full page moves on to the next, and
// when every page is full they start over, empty.
bool GlyphAtlas::place(int w, int h, std::uint16_t& page, int& x, int& y) {
    if (w > kPageSize || h > kPageSize) return false;
    if (pages_.empty() && !new_page()) return false;
    for (int tries = 0; tries < 2; ++tries) {
        for (Shelf& s : shelves_)
            if (h <= s.h && s.x + w <= kPageSize) {
                x = s.x, y = s.y, s.x += w, page = current_page_;
                return true;
            }
        const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().h;
        if (top + h <= kPageSize) {
            shelves_.push_back(Shelf{top, h, w});
            x = 0, y = top, page = current_page_;
            return true;
        }
        shelves_.clear();
        if (current_page_ + 1 < static_cast<int>(pages_.size())) {
            ++current_page_;
        } else if (pages_.size() < kMaxPages) {
            if (!new_page()) return false;
        } else {
            start_over();
        }
    }
    return false;
}

bool GlyphAtlas::new_page() {
    SDL_Texture* t = make_page(r_, kPageSize, kPageSize);
    if (!t) return false;
    const std::vector<std::uint32_t> clear(static_cast<std::size_t>(kPageSize) * kPageSize, kClearTexel);
    SDL_UpdateTexture(t, nullptr, clear.data(), kPageSize * 4);
    pages_.push_back(t);
    current_page_ = static_cast<std::uint16_t>(pages_.size() - 1);
    return true;
}

void GlyphAtlas::start_over() {
    if (before_reset_) before_reset_();
    fonts_.clear();
    shelves_.clear();
    current_page_ = 0;
    glyph_count_ = 0;
    ++generation_;
}

// ---------------------------------------------------------------- fonts at their shown size

ShownSizeFonts::~ShownSizeFonts() {
    for (Open& o : open_) TTF_CloseFont(static_cast<TTF_Font*>(o.font));
}

void* ShownSizeFonts::at(const std::string& file, int pixels) {
    ++clock_;
    for (Open& o : open_)
        if (o.pixels == pixels && o.file == file) return o.used = clock_, o.font;
    if (open_.size() >= kMaxOpen) {
        auto oldest = std::min_element(open_.begin(), open_.end(), [](auto& a, auto& b) { return a.used < b.used; });
        if (before_close_) before_close_(oldest->font);
        TTF_CloseFont(static_cast<TTF_Font*>(oldest->font));
        open_.erase(oldest);
    }
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixels);
    if (!f) return nullptr;
    open_.push_back(Open{file, pixels, f, clock_});
    return f;
}

}  // namespace rt
