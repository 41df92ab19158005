// The renderer's drawing: sprites, shapes and text become vertices in runs
// of one texture each, sent to SDL when the frame is shown. Text is drawn glyph by
// glyph from the glyph pages; the rare line those cannot show as the font
// library would (a font that kerns) is rendered whole and kept in a small
// bounded cache.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "runtime/room_sheets.h"
#include "runtime/sdl_renderer.h"
#include "runtime/sdl_renderer_parts.h"
#include "runtime/sprite.h"

namespace rt {

namespace {

constexpr std::size_t kTextCacheSize = 64;
// Typing text boxes make a new line every frame: the cache is bounded by its
// pixels too, so a long text typed out never piles up textures.
constexpr std::size_t kTextCacheBytes = 4u << 20;
constexpr long long kMaxTiles = 20000;  // a tiny tiled image over a huge view draws no more
// SDL's software renderer turns vertices into integers: a corner that is not
// finite, or this far past any screen, would overflow there (a decoration
// scaled by 1e308 crashed it). Such shapes are not drawn.
constexpr double kMaxTargetCoord = 1 << 24;
// It also crashes on textured quads some 30,000 pixels across (a decoration
// at scale 600 was enough; 6,400 was not): a quad with a side longer than
// kMaxWholeQuad is drawn as pieces of at most kMaxPiece. SDL fills shared
// edges once, so the pieces meet without seams.
constexpr double kMaxWholeQuad = 16384;
constexpr double kMaxPiece = 8192;
// A turned quad it draws as triangles, whose texture coordinates it finds
// with 32-bit products of four times the triangle's doubled area and the
// texel position: at texel 4,000 a turned sprite some 500 pixels across
// already overflows, reads outside its texture and shows garbage or crashes.
// Pieces of at most this many pixels a side keep those products below half
// the limit on the largest page.
constexpr double kMaxTurnedPiece = 256;
// A sprite drawn this much larger than its kept copy is made sharper first.
constexpr double kSharpEnough = 1.02;
// Text shown larger than this many pixels is drawn from the font's own size,
// magnified: glyphs that large would crowd the pages out.
constexpr double kMaxShownTextPixels = 200;

std::uint8_t alpha_byte(double alpha) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
}

}  // namespace

// ---------------------------------------------------------------- the batch

SDL_FPoint SdlRenderer::to_target(Point p) const {
    return SDL_FPoint{static_cast<float>(p.x * xf_.sx + xf_.tx), static_cast<float>(p.y * xf_.sy + xf_.ty)};
}

double SdlRenderer::units_per_pixel() const { return 1.0 / std::max(1e-9, std::fabs(xf_.sx)); }

// The frame's batches are kept until it is shown (or something it drew is
// about to change): an opaque quad over the whole port can still take back
// everything before it, whatever texture that was drawn from.
void SdlRenderer::use_texture(SDL_Texture* t, bool opaque) {
    if (!batches_.empty() && batches_.back().texture == t && batches_.back().opaque == opaque) return;
    batches_.push_back(Batch{t, opaque, indices_.size()});
}

void SdlRenderer::flush() {
    for (std::size_t b = 0; b < batches_.size(); ++b) {
        const Batch& batch = batches_[b];
        const std::size_t end = b + 1 < batches_.size() ? batches_[b + 1].first : indices_.size();
        if (end == batch.first) continue;
        stats_.pixels += covered_pixels(batch.first, end);
        // Where every pixel drawn is opaque, blending gives exactly the
        // pixels copying does; drawn unblended, they cost the rasteriser
        // less, and the parts of the frame they wholly cover it need not
        // draw at all.
        SDL_SetTextureBlendMode(batch.texture, batch.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        stats_.opaque_batches += batch.opaque;
        ++stats_.batches;
        SDL_RenderGeometry(r_, batch.texture, verts_.data(), static_cast<int>(verts_.size()), indices_.data() + batch.first,
                           static_cast<int>(end - batch.first));
    }
    batches_.clear();
    verts_.clear();
    indices_.clear();
}

// The triangles' areas on the target, each cut to the target by the share of
// its bounding box inside it (exact for the upright quads that most of a
// frame is).
double SdlRenderer::covered_pixels(std::size_t first, std::size_t end) const {
    double sum = 0;
    for (std::size_t i = first; i + 2 < end; i += 3) {
        double x[3], y[3];
        for (std::size_t k = 0; k < 3; ++k) {
            const SDL_FPoint p = verts_[static_cast<std::size_t>(indices_[i + k])].position;
            x[k] = p.x, y[k] = p.y;
        }
        const double x0 = std::min({x[0], x[1], x[2]}), x1 = std::max({x[0], x[1], x[2]});
        const double y0 = std::min({y[0], y[1], y[2]}), y1 = std::max({y[0], y[1], y[2]});
        const double box = (x1 - x0) * (y1 - y0);
        if (!(box > 0)) continue;
        const double inside = std::max(0.0, std::min(x1, double(frame_w_)) - std::max(x0, 0.0)) *
                              std::max(0.0, std::min(y1, double(frame_h_)) - std::max(y0, 0.0));
        const double area = std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) / 2;
        sum += area * inside / box;
    }
    return sum;
}

// Whether the box around the points overlaps the target: a sprite drawn
// wholly past its edges never decides how sharp the sprite's copy is kept,
// so that skipping it leaves every picture as it was.
bool SdlRenderer::touches_target(const Point* pts, int n) const {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (int i = 0; i < n; ++i) {
        const SDL_FPoint p = to_target(pts[i]);
        x0 = std::min(x0, double(p.x)), x1 = std::max(x1, double(p.x));
        y0 = std::min(y0, double(p.y)), y1 = std::max(y1, double(p.y));
    }
    return x1 > 0 && y1 > 0 && x0 < frame_w_ && y0 < frame_h_;
}

bool SdlRenderer::on_target(const Point* pts, int n) const {
    for (int i = 0; i < n; ++i) {
        const double x = pts[i].x * xf_.sx + xf_.tx, y = pts[i].y * xf_.sy + xf_.ty;
        if (!(std::fabs(x) <= kMaxTargetCoord && std::fabs(y) <= kMaxTargetCoord)) return false;  // NaN fails too
    }
    return true;
}

void SdlRenderer::push_quad(SDL_Texture* t, const Point corners[4], const FrameRef& uv, Color c, double alpha) {
    const std::uint8_t a = alpha_byte(alpha);
    if (a == 0 || !t || !on_target(corners, 4)) return;
    const bool opaque = uv.opaque && a == 255 && skip_blending_opaque_;
    if (opaque && covers_port(corners)) drop_hidden();
    use_texture(t, opaque);
    const SDL_Color col{c.r, c.g, c.b, a};
    const SDL_FPoint tex[4] = {{uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}, {uv.u0, uv.v1}};
    ++stats_.quads;
    const double largest = upright(corners) ? kMaxWholeQuad : kMaxTurnedPiece;
    if (!fits_whole(corners, largest)) return push_pieces(corners, tex, col, std::min(largest, kMaxPiece));
    const int base = static_cast<int>(verts_.size());
    for (int i = 0; i < 4; ++i) verts_.push_back(SDL_Vertex{to_target(corners[i]), col, tex[i]});
    if (snaps_upright_quads_ && upright(corners)) snap_to_pixels(&verts_[static_cast<std::size_t>(base)]);
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

bool SdlRenderer::is_software(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// SDL's software renderer copies an upright quad as a rectangle of whole
// pixels, cutting its position and its size to integers each on its own: a
// piece 51.2 pixels wide at 204.8 covers 204 to 254, the next one starts at
// 256, and column 255 shows what is behind them. Each edge is rounded to its
// nearest pixel edge first (which is where the accelerated renderer's
// rasteriser puts it), so that quads sharing an edge share it on screen.
void SdlRenderer::snap_to_pixels(SDL_Vertex quad[4]) {
    for (int i = 0; i < 4; ++i) {
        quad[i].position.x = std::floor(quad[i].position.x + 0.5f);
        quad[i].position.y = std::floor(quad[i].position.y + 0.5f);
    }
}

// Whether the quad, upright, covers every pixel of the port (outside it
// nothing is drawn).
bool SdlRenderer::covers_port(const Point corners[4]) const {
    if (!upright(corners)) return false;
    const SDL_FPoint a = to_target(corners[0]), b = to_target(corners[2]);
    const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const double pw = std::round(port_w_ * scale_), ph = std::round(port_h_ * scale_);
    return x0 <= off_x_ && x1 >= off_x_ + pw && y0 <= off_y_ && y1 >= off_y_ + ph;
}

// An opaque quad over the whole port hides all that the frame holds so far:
// it is not drawn at all (a room's own sky under the sky that moves with it).
void SdlRenderer::drop_hidden() {
    stats_.hidden_triangles += static_cast<int>(indices_.size() / 3);
    batches_.clear();
    verts_.clear();
    indices_.clear();
}

// Sides along the target's axes: SDL copies such a quad as a rectangle.
bool SdlRenderer::upright(const Point corners[4]) const {
    const double e1y = (corners[1].y - corners[0].y) * xf_.sy, e2x = (corners[3].x - corners[0].x) * xf_.sx;
    const double e1x = (corners[1].x - corners[0].x) * xf_.sx, e2y = (corners[3].y - corners[0].y) * xf_.sy;
    return (e1y == 0 && e2x == 0) || (e1x == 0 && e2y == 0);
}

bool SdlRenderer::fits_whole(const Point corners[4], double largest) const {
    const double w = std::hypot((corners[1].x - corners[0].x) * xf_.sx, (corners[1].y - corners[0].y) * xf_.sy);
    const double h = std::hypot((corners[3].x - corners[0].x) * xf_.sx, (corners[3].y - corners[0].y) * xf_.sy);
    return w <= largest && h <= largest;
}

// A quad (a parallelogram: corner 2 is 1 + 3 - 0) drawn as a grid of pieces
// of at most `piece` pixels, only those that can touch the target. Every
// piece keeps the quad's own texture mapping.
void SdlRenderer::push_pieces(const Point corners[4], const SDL_FPoint tex[4], SDL_Color col, double piece) {
    const auto at = [&](const Point& p) { return Point{p.x * xf_.sx + xf_.tx, p.y * xf_.sy + xf_.ty}; };
    const Point o = at(corners[0]), p1 = at(corners[1]), p3 = at(corners[3]);
    const Point e1{p1.x - o.x, p1.y - o.y}, e2{p3.x - o.x, p3.y - o.y};
    const double det = e1.x * e2.y - e1.y * e2.x;
    if (!(std::fabs(det) > 1e-9)) return;  // a quad without area draws nothing
    // The range of the quad's own coordinates (s along e1, t along e2) that the target covers.
    double s0 = 1, s1 = 0, t0 = 1, t1 = 0;
    const double margin = piece;
    for (const Point q : {Point{-margin, -margin}, Point{frame_w_ + margin, -margin},
                          Point{frame_w_ + margin, frame_h_ + margin}, Point{-margin, frame_h_ + margin}}) {
        const double dx = q.x - o.x, dy = q.y - o.y;
        const double s = (dx * e2.y - dy * e2.x) / det, t = (e1.x * dy - e1.y * dx) / det;
        s0 = std::min(s0, s), s1 = std::max(s1, s), t0 = std::min(t0, t), t1 = std::max(t1, t);
    }
    s0 = std::max(s0, 0.0), t0 = std::max(t0, 0.0), s1 = std::min(s1, 1.0), t1 = std::min(t1, 1.0);
    if (s0 >= s1 || t0 >= t1) return;
    const int ns = static_cast<int>(std::ceil(std::hypot(e1.x, e1.y) * (s1 - s0) / piece));
    const int nt = static_cast<int>(std::ceil(std::hypot(e2.x, e2.y) * (t1 - t0) / piece));
    const auto vertex = [&](double s, double t) {
        const double u0 = tex[0].x, v0 = tex[0].y;
        const double u = u0 + (double(tex[1].x) - u0) * s, v = v0 + (double(tex[3].y) - v0) * t;
        return SDL_Vertex{
            {static_cast<float>(o.x + e1.x * s + e2.x * t), static_cast<float>(o.y + e1.y * s + e2.y * t)},
            col,
            {static_cast<float>(u), static_cast<float>(v)}};
    };
    for (int j = 0; j < nt; ++j)
        for (int i = 0; i < ns; ++i) {
            const double sa = s0 + (s1 - s0) * i / ns, sb = s0 + (s1 - s0) * (i + 1) / ns;
            const double ta = t0 + (t1 - t0) * j / nt, tb = t0 + (t1 - t0) * (j + 1) / nt;
            const int base = static_cast<int>(verts_.size());
            for (const auto& st : {std::pair{sa, ta}, std::pair{sb, ta}, std::pair{sb, tb}, std::pair{sa, tb}})
                verts_.push_back(vertex(st.first, st.second));
            for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
        }
}

void SdlRenderer::push_shape(const Point* pts, int n, const int* tris, int count, Color c, double alpha) {
    const std::uint8_t a = alpha_byte(alpha);
    if (a == 0 || !white_.texture || !on_target(pts, n)) return;
    use_texture(white_.texture);
    const SDL_Color col{c.r, c.g, c.b, a};
    const int base = static_cast<int>(verts_.size());
    for (int i = 0; i < n; ++i) verts_.push_back(SDL_Vertex{to_target(pts[i]), col, {white_.u0, white_.v0}});
    if (n == 4 && snaps_upright_quads_ && upright(pts)) snap_to_pixels(&verts_[static_cast<std::size_t>(base)]);
    for (int i = 0; i < count; ++i) indices_.push_back(base + tris[i]);
}

void SdlRenderer::fill_quad(Point a, Point b, Point c, Point d, Color col, double alpha) {
    const Point pts[4] = {a, b, c, d};
    static constexpr int kTris[6] = {0, 1, 2, 0, 2, 3};
    push_shape(pts, 4, kTris, 6, col, alpha);
}

// ---------------------------------------------------------------- sprites

const SdlRenderer::FrameRef* SdlRenderer::frame_ref(const Sprite& s, int frame, double shown) {
    if (s.index < 0 || static_cast<std::size_t>(s.index) >= frames_.size()) return nullptr;
    const auto i = static_cast<std::size_t>(s.index);
    if (frame_names_[i] != s.name || !sheets_[i].drawable) return nullptr;
    // A sheet reaching the pages writes only its own parts of them: what the
    // frame drew before, still waiting to be sent, stays as it was.
    if (!sheets_[i].ready) make_ready(i);
    if (sheets_[i].shrink > 1 && shown * sheets_[i].shrink > kSharpEnough && !frames_[i].empty())
        sharpen(i, shrink_for(shown));
    if (frames_[i].empty()) return nullptr;
    const int n = static_cast<int>(frames_[i].size());
    const int f = ((frame % n) + n) % n;
    return &frames_[i][static_cast<std::size_t>(f)];
}

void SdlRenderer::sprite(const Sprite& s, int frame, double x, double y, double xscale, double yscale, double angle,
                         Color tint, double alpha) {
    if (!finite({x, y, xscale, yscale, angle})) return;
    // Counterclockwise on screen, with y growing downward.
    const double c = dcos(angle), sn = dsin(angle);
    const auto place = [&](double fx, double fy) {
        const double lx = (fx - s.xorigin) * xscale, ly = (fy - s.yorigin) * yscale;
        return Point{x + lx * c + ly * sn, y - lx * sn + ly * c};
    };
    const Point whole[4] = {place(0, 0), place(s.width, 0), place(s.width, s.height), place(0, s.height)};
    const double shown = std::max(std::fabs(xscale * xf_.sx), std::fabs(yscale * xf_.sy));
    const FrameRef* f = frame_ref(s, frame, touches_target(whole, 4) ? shown : 0);
    if (!f) return;
    const Point corners[4] = {place(f->left, f->top), place(f->right, f->top), place(f->right, f->bottom),
                              place(f->left, f->bottom)};
    push_quad(f->texture, corners, *f, tint, alpha);
}

void SdlRenderer::sprite_stretched(const Sprite& s, int frame, double x, double y, double w, double h, Color tint,
                                   double alpha) {
    if (!finite({x, y, w, h})) return;
    const double sx = w / s.width, sy = h / s.height;
    const Point whole[2] = {{x, y}, {x + w, y + h}};
    const double shown = std::max(std::fabs(sx * xf_.sx), std::fabs(sy * xf_.sy));
    const FrameRef* f = frame_ref(s, frame, touches_target(whole, 2) ? shown : 0);
    if (!f) return;
    const double l = x + f->left * sx, r = x + f->right * sx, t = y + f->top * sy, b = y + f->bottom * sy;
    const Point corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    push_quad(f->texture, corners, *f, tint, alpha);
}

void SdlRenderer::background(const Sprite& s, double x, double y, bool tile_x, bool tile_y, Color tint, double alpha) {
    if (!finite({x, y})) return;
    const Point whole[2] = {{tile_x ? xf_.vx : x, tile_y ? xf_.vy : y},
                            {tile_x ? xf_.vx + xf_.vw : x + s.width, tile_y ? xf_.vy + xf_.vh : y + s.height}};
    const double shown = std::max(std::fabs(xf_.sx), std::fabs(xf_.sy));
    const FrameRef* f = frame_ref(s, 0, touches_target(whole, 2) ? shown : 0);
    if (!f) return;
    const double w = s.width, h = s.height;
    double x0 = x, y0 = y;
    long long nx = 1, ny = 1;
    if (tile_x) {
        x0 = x + std::floor((xf_.vx - x) / w) * w;
        nx = static_cast<long long>(std::ceil((xf_.vx + xf_.vw - x0) / w));
    }
    if (tile_y) {
        y0 = y + std::floor((xf_.vy - y) / h) * h;
        ny = static_cast<long long>(std::ceil((xf_.vy + xf_.vh - y0) / h));
    }
    if (nx < 1 || ny < 1) return;
    if (nx * ny > kMaxTiles) ny = std::max(1LL, kMaxTiles / nx), nx = std::min(nx, kMaxTiles);
    for (long long j = 0; j < ny; ++j)
        for (long long i = 0; i < nx; ++i) {
            const double tx = x0 + static_cast<double>(i) * w, ty = y0 + static_cast<double>(j) * h;
            const Point corners[4] = {{tx + f->left, ty + f->top},
                                      {tx + f->right, ty + f->top},
                                      {tx + f->right, ty + f->bottom},
                                      {tx + f->left, ty + f->bottom}};
            push_quad(f->texture, corners, *f, tint, alpha);
        }
}

// Whether the strip reads only rows of the frame that are wholly opaque (a
// hill's bottom row stretched down to the foot of the view). A row above
// the lowest one read counts too: filtering reaches half a pixel up, and the
// strip's coordinates are rounded on the way.
bool SdlRenderer::samples_opaque_rows(const Sprite& tex, const FrameRef& f, const std::vector<Vertex>& v) const {
    if (f.opaque) return true;
    const double shrink = sheets_[static_cast<std::size_t>(tex.index)].shrink;
    double top = HUGE_VAL;
    for (const Vertex& p : v) top = std::min(top, (p.v * tex.height - f.top) / shrink);
    return std::floor(top - 0.5) - 1 >= f.opaque_from;
}

void SdlRenderer::triangle_strip(const Sprite& tex, int frame, const std::vector<Vertex>& v, Color c, double alpha) {
    const std::uint8_t a = alpha_byte(alpha);
    if (v.size() < 3 || a == 0) return;
    shape_points_.clear();
    for (const Vertex& p : v) shape_points_.push_back({p.x, p.y});
    const bool seen = touches_target(shape_points_.data(), static_cast<int>(shape_points_.size()));
    const FrameRef* f = frame_ref(tex, frame, seen ? strip_shown_scale(tex, v, xf_.sx, xf_.sy) : 0);
    if (!f) return;
    for (const Vertex& p : v) {
        const Point at{p.x, p.y};
        if (!finite({p.u, p.v}) || !on_target(&at, 1)) return;
    }
    use_texture(f->texture, a == 255 && skip_blending_opaque_ && samples_opaque_rows(tex, *f, v));
    const SDL_Color col{c.r, c.g, c.b, a};
    const int base = static_cast<int>(verts_.size());
    // Strip coordinates span the whole frame; the page holds only its visible
    // part (sprites drawn as strips are kept whole by the art tool).
    const double w = tex.width, h = tex.height;
    const double u0 = f->u0, v0 = f->v0;
    const double pu = (double(f->u1) - u0) / (f->right - f->left), pv = (double(f->v1) - v0) / (f->bottom - f->top);
    for (const Vertex& p : v) {
        const SDL_FPoint uv{static_cast<float>(u0 + (p.u * w - f->left) * pu),
                            static_cast<float>(v0 + (p.v * h - f->top) * pv)};
        verts_.push_back(SDL_Vertex{to_target({p.x, p.y}), col, uv});
    }
    // SDL draws separate triangles only: every three consecutive strip vertices.
    for (int i = 0; i + 2 < static_cast<int>(v.size()); ++i)
        for (int k = 0; k < 3; ++k) indices_.push_back(base + i + k);
}

// ---------------------------------------------------------------- shapes

void SdlRenderer::rect(double x1, double y1, double x2, double y2, Color c, double alpha, bool outline) {
    if (!finite({x1, y1, x2, y2})) return;
    const double l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    const double th = std::max(1.0, units_per_pixel());
    if (!outline || r - l <= 2 * th || b - t <= 2 * th) {
        fill_quad({l, t}, {r, t}, {r, b}, {l, b}, c, alpha);
        return;
    }
    fill_quad({l, t}, {r, t}, {r, t + th}, {l, t + th}, c, alpha);
    fill_quad({l, b - th}, {r, b - th}, {r, b}, {l, b}, c, alpha);
    fill_quad({l, t + th}, {l + th, t + th}, {l + th, b - th}, {l, b - th}, c, alpha);
    fill_quad({r - th, t + th}, {r, t + th}, {r, b - th}, {r - th, b - th}, c, alpha);
}

void SdlRenderer::circle(double x, double y, double r, Color c, double alpha, bool outline) {
    if (!finite({x, y, r}) || r <= 0) return;
    const double pixels = r / units_per_pixel();
    const int n =
        static_cast<int>(std::clamp(std::ceil(pixels * 2 * kPi / 3), 12.0, 180.0));  // clamped before the cast
    // Kept buffers: sparks draw dozens of circles a frame.
    std::vector<Point>& pts = shape_points_;
    std::vector<int>& tris = shape_indices_;
    pts.clear();
    tris.clear();
    auto rim = [&](double radius, int i) {
        const double a = 2 * kPi * i / n;
        return Point{x + radius * std::cos(a), y + radius * std::sin(a)};
    };
    if (!outline) {
        pts.push_back({x, y});
        for (int i = 0; i < n; ++i) pts.push_back(rim(r, i));
        for (int i = 0; i < n; ++i) tris.insert(tris.end(), {0, 1 + i, 1 + (i + 1) % n});
    } else {
        const double half = std::max(1.0, units_per_pixel()) / 2;
        for (int i = 0; i < n; ++i) {
            pts.push_back(rim(std::max(0.0, r - half), i));
            pts.push_back(rim(r + half, i));
        }
        for (int i = 0; i < n; ++i) {
            const int a = 2 * i, b = 2 * ((i + 1) % n);
            tris.insert(tris.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
    push_shape(pts.data(), static_cast<int>(pts.size()), tris.data(), static_cast<int>(tris.size()), c, alpha);
}

void SdlRenderer::line(double x1, double y1, double x2, double y2, double width, Color c, double alpha) {
    if (!finite({x1, y1, x2, y2, width})) return;
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    if (len <= 0) return;
    const double half = std::max(width, units_per_pixel()) / 2;
    const double nx = -dy / len * half, ny = dx / len * half;
    fill_quad({x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}, c, alpha);
}

// ---------------------------------------------------------------- text

const SdlRenderer::TextEntry* SdlRenderer::text_texture(void* font, const std::string& line) {
    // Built in a kept buffer: a line drawn before costs no allocation.
    std::string& key = text_key_;
    key.assign(reinterpret_cast<const char*>(&font), sizeof font);
    key += line;
    if (auto it = text_cache_.find(key); it != text_cache_.end()) {
        text_lru_.splice(text_lru_.begin(), text_lru_, it->second.lru);
        return &it->second;
    }
    SurfacePtr surface(
        TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(font), line.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, surface.get());
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    const std::size_t bytes = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4;
    while (!text_lru_.empty() && (text_cache_.size() >= kTextCacheSize || text_bytes_ + bytes > kTextCacheBytes)) {
        auto victim = text_cache_.find(text_lru_.back());
        flush();  // the frame may have drawn from it
        SDL_DestroyTexture(victim->second.texture);
        text_bytes_ -= static_cast<std::size_t>(victim->second.w) * static_cast<std::size_t>(victim->second.h) * 4;
        text_cache_.erase(victim);
        text_lru_.pop_back();
    }
    text_lru_.push_front(key);
    text_bytes_ += bytes;
    TextEntry& e = text_cache_[key];
    e = TextEntry{t, surface->w, surface->h, text_lru_.begin()};
    return &e;
}

// `origin` is the line's top left in the layout's own turned frame.
bool SdlRenderer::text_from_glyphs(const Font& f, const TextLine& line, const Point& origin, double cs, double sn,
                                   Color c, double alpha) {
    if (!glyphs_.lay_out(f.handle, line.text, line.width, placed_)) return false;
    const auto place = [&](double lx, double ly) {
        return Point{origin.x + lx * cs + ly * sn, origin.y - lx * sn + ly * cs};
    };
    for (const GlyphAtlas::Placed& p : placed_) {
        const double l = p.left, t = p.top, r = p.right, b = p.bottom;
        const Point corners[4] = {place(l, t), place(r, t), place(r, b), place(l, b)};
        SDL_Texture* page = glyphs_.page(p.glyph->page);
        push_quad(page, corners, FrameRef{page, p.u0, p.v0, p.u1, p.v1}, c, alpha);
    }
    return true;
}

// Lines of a font that is about to be closed: its address may come back as
// another font's.
void SdlRenderer::forget_font(void* font) {
    flush();  // the frame may have drawn from the lines about to go
    glyphs_.forget(font);
    for (auto it = text_lru_.begin(); it != text_lru_.end();) {
        if (it->compare(0, sizeof font, reinterpret_cast<const char*>(&font), sizeof font) != 0) {
            ++it;
            continue;
        }
        auto entry = text_cache_.find(*it);
        SDL_DestroyTexture(entry->second.texture);
        text_bytes_ -= static_cast<std::size_t>(entry->second.w) * static_cast<std::size_t>(entry->second.h) * 4;
        text_cache_.erase(entry);
        it = text_lru_.erase(it);
    }
}

// Target pixels per layout unit, when the current space scales text evenly
// and unmirrored; 0 otherwise.
double SdlRenderer::text_scale() const {
    const double sx = xf_.sx, sy = xf_.sy;
    return sx > 0 && sy > 0 && std::fabs(sx - sy) <= 1e-3 * sx ? sx : 0;
}

// The font at the pixel size text is shown at now, or null when that is its
// own size (or text is shown mirrored, stretched, or so large that the font's
// own glyphs magnified serve better than pages of huge ones).
void* SdlRenderer::font_shown_at(const Font& f, double scale) {
    if (!(scale > 0) || f.file.empty()) return nullptr;
    const double pixels = std::round(f.point_size * scale);
    if (pixels == f.point_size || pixels < 1 || pixels > kMaxShownTextPixels) return nullptr;
    return shown_fonts_.at(f.file, static_cast<int>(pixels));
}

// A line of the font at its shown size, a glyph texel to a target pixel: the
// point of its top edge that its alignment holds (`along` of its width from
// its left end) stays at `anchor`, and an upright line starts on a whole
// pixel, so that its glyphs are as sharp as the font library made them.
// Hinted at a whole pixel size, a line can come out a few percent wider than
// the `room` (target pixels) the layout measured for it: then its glyphs move
// closer together, each keeping its pixels, so that it never reaches past the
// end the layout gave it (a text box's edge).
void SdlRenderer::text_at_shown_size(void* font, const std::string& text, Point anchor, double along, double room,
                                     double cs, double sn, Color c, double alpha) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(static_cast<TTF_Font*>(font), text.c_str(), &w, &h) != 0) return;
    const double squeeze = w > room + 0.5 ? room / w : 1;
    const double shown_w = w * squeeze;
    double ox = anchor.x * xf_.sx + xf_.tx - along * shown_w * cs;
    double oy = anchor.y * xf_.sy + xf_.ty + along * shown_w * sn;
    if (sn == 0 && cs == 1) ox = std::floor(ox + 0.5), oy = std::floor(oy + 0.5);
    // Back into drawing units, so that the quads take the same way as every other.
    const auto at = [&](double lx, double ly) {
        return Point{(ox + lx * cs + ly * sn - xf_.tx) / xf_.sx, (oy - lx * sn + ly * cs - xf_.ty) / xf_.sy};
    };
    if (glyphs_.lay_out(font, text, w, placed_)) {
        for (const GlyphAtlas::Placed& p : placed_) {
            const double l = std::round(p.left * squeeze), r = l + (p.right - p.left);
            const Point corners[4] = {at(l, p.top), at(r, p.top), at(r, p.bottom), at(l, p.bottom)};
            SDL_Texture* page = glyphs_.page(p.glyph->page);
            push_quad(page, corners, FrameRef{page, p.u0, p.v0, p.u1, p.v1}, c, alpha);
        }
        return;
    }
    const TextEntry* e = text_texture(font, text);
    if (!e) return;
    const double ew = e->w * squeeze;
    const Point corners[4] = {at(0, 0), at(ew, 0), at(ew, e->h), at(0, e->h)};
    push_quad(e->texture, corners, FrameRef{e->texture, 0, 0, 1, 1, 0, 0, 1, 1}, c, alpha);
}

void SdlRenderer::text(const Font& f, const TextLayout& layout, double x, double y, HAlign h, VAlign v, Color c,
                       double alpha, double angle) {
    if (!f.handle || layout.lines.empty() || !finite({x, y, angle})) return;
    const double top = v == VAlign::top ? 0 : v == VAlign::middle ? -layout.height / 2 : -layout.height;
    const double cs = dcos(angle), sn = dsin(angle);
    auto place = [&](double lx, double ly) { return Point{x + lx * cs + ly * sn, y - lx * sn + ly * cs}; };
    const double along = h == HAlign::left ? 0 : h == HAlign::center ? 0.5 : 1;
    const double scale = text_scale();
    void* shown = font_shown_at(f, scale);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        if (line.text.empty()) continue;
        const double lx = -along * line.width;
        const double ly = top + static_cast<double>(i) * layout.line_step;
        if (shown) {
            text_at_shown_size(shown, line.text, place(0, ly), along, line.width * scale, cs, sn, c, alpha);
            continue;
        }
        if (text_from_glyphs(f, line, place(lx, ly), cs, sn, c, alpha)) continue;
        const TextEntry* e = text_texture(f.handle, line.text);
        if (!e) continue;
        const Point corners[4] = {place(lx, ly), place(lx + e->w, ly), place(lx + e->w, ly + e->h),
                                  place(lx, ly + e->h)};
        push_quad(e->texture, corners, FrameRef{e->texture, 0, 0, 1, 1, 0, 0, 1, 1}, c, alpha);
    }
}

}  // namespace rt
