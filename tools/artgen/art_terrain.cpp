// Ground pieces, ledges, spikes and ladders. Ground pieces tile seamlessly:
// everything inside a wall comes from one pattern that repeats every 256
// pixels, and only the outer edges of a piece (grass on top, rounded corners,
// the darker underside) depend on where the piece sits in its wall.
#include <algorithm>
#include <cmath>
#include <vector>

#include "paint.h"
#include "registry.h"

namespace art {
namespace {

// Builds terrain sprites from outlines, a shared wall pattern and a turf band. For a ground piece,
// one bit mask of outer edges decides the outline, which pattern elements are kept, and which
// shading, grass and roots are added. The fill, shading, turf and ink are painted through the same
// body path, so that path is made first. Whatever crosses a seam has to look the same in both
// tiles, so its position comes from fixed seeds and waves of period 256. Ledges reuse the pattern
// and turf inside a hand-set outline, while the spikes, ladder and back grass are drawn on their
// own.
constexpr double kTile = 256;
constexpr double kOut = 48;  // inner edges run this far past the tile, out of sight

const Color kEarth = hex(0xc4a98b);
const Color kEarthDark = hex(0x9c8069);
const Color kEarthLine = hex(0x7a604d);
const Color kGrassLight = hex(0xb9e36c);
const Color kGrassMid = hex(0x86c24a);
const Color kGrassDark = hex(0x52993c);
const Color kRoot = hex(0x8b6446);

// Bit flags, so a piece can have several outer edges at once. A top left corner is 1 | 4 = 5, and
// 0 is a piece with wall on every side.
enum Edge : unsigned { kTop = 1, kBottom = 2, kLeft = 4, kRight = 8 };

struct Piece {
    unsigned edges;
    bool has(Edge e) const { return (edges & e) != 0; }
};

// Outer edges wobble a little, with whole periods per tile so that pieces
// stacked along an edge line up.
double top_y(double x) { return 5 + 2 * periodic_wave(x, kTile, 11); }
double bottom_y(double x) { return 236 + 6 * periodic_wave(x, kTile, 12); }
double left_x(double y) { return 9 + 5 * periodic_wave(y, kTile, 13); }
double right_x(double y) { return 247 + 5 * periodic_wave(y, kTile, 14); }

constexpr double kCorner = 46;

void add_arc(std::vector<V2>& pts, V2 centre, double r, double from_deg, double to_deg) {
    // Seven points including both ends. With y pointing down, rising angles run clockwise on
    // screen, which matches the walk of body_outline: 180 to 270 is the top left corner.
    for (int k = 0; k <= 6; ++k) pts.push_back(centre + polar(lerp(from_deg, to_deg, k / 6.0), r));
}

// Clockwise outline of the earth body, walking top, right, bottom, left.
std::vector<V2> body_outline(const Piece& pc) {
    bool t = pc.has(kTop), b = pc.has(kBottom), l = pc.has(kLeft), r = pc.has(kRight);
    std::vector<V2> pts;
    auto samples = [](double from, double to) {
        std::vector<double> v;
        // Samples lie on multiples of 16, which divides 256 evenly, so neighbouring pieces sample
        // a shared edge at the same places. Running 32 past both ends gives the smoothing the same
        // points on both sides of a seam, and so the curves meet there.
        for (double s = -32; s <= kTile + 32; s += 16)
            if (s >= from && s <= to) v.push_back(s);
        return v;
    };
    // Top edge, left to right.
    double x0 = (t && l) ? kCorner + 8 : -kOut, x1 = (t && r) ? kTile - kCorner - 8 : kTile + kOut;
    if (t && l) add_arc(pts, {left_x(0) + kCorner, top_y(0) + kCorner}, kCorner, 180, 270);
    if (t) {
        // The far point reuses the wave's value at -32, so the outline leaves level with its last
        // sample and turns down well outside the visible tile.
        if (!l) pts.push_back({-kOut, top_y(-32)});
        for (double x : samples(x0, x1)) pts.push_back({x, top_y(x)});
        if (!r) pts.push_back({kTile + kOut, top_y(kTile + 32)});
    } else {
        // With no outer top, the body goes 48 past the tile. Both the outline and its ink then lie
        // out of view, and no line shows where two pieces join.
        pts.push_back({l ? left_x(-kOut) : -kOut, -kOut});
        pts.push_back({r ? right_x(-kOut) : kTile + kOut, -kOut});
    }
    // Right edge, top to bottom.
    if (t && r) add_arc(pts, {right_x(0) - kCorner, top_y(kTile) + kCorner}, kCorner, 270, 360);
    if (r) {
        // The lower limit with a bottom edge is 256 - 46 - 20 = 190. The extra 20 is there because
        // the underside sits around 236 and not at 256, so the corner arc begins that much higher.
        double y0 = t ? kCorner + 8 : -32, y1 = b ? kTile - kCorner - 20 : kTile + 32;
        for (double y : samples(y0, y1)) pts.push_back({right_x(y), y});
    }
    // Bottom edge, right to left.
    if (b && r) add_arc(pts, {right_x(kTile) - kCorner, bottom_y(kTile) - kCorner}, kCorner, 0, 90);
    if (b) {
        if (!r) pts.push_back({kTile + kOut, bottom_y(kTile + 32)});
        std::vector<double> xs = samples(l ? kCorner + 8 : -kOut, r ? kTile - kCorner - 8 : kTile + kOut);
        // The samples are walked backwards to keep the outline clockwise. Forward order would make
        // the path double back on itself; the left edge below does the same for its y values.
        for (auto it = xs.rbegin(); it != xs.rend(); ++it) pts.push_back({*it, bottom_y(*it)});
        if (!l) pts.push_back({-kOut, bottom_y(-32)});
    } else {
        pts.push_back({r ? right_x(kTile + kOut) : kTile + kOut, kTile + kOut});
        pts.push_back({l ? left_x(kTile + kOut) : -kOut, kTile + kOut});
    }
    // Left edge, bottom to top.
    if (b && l) add_arc(pts, {left_x(kTile) + kCorner, bottom_y(0) - kCorner}, kCorner, 90, 180);
    if (l) {
        double y0 = t ? kCorner + 8 : -32, y1 = b ? kTile - kCorner - 20 : kTile + 32;
        std::vector<double> ys = samples(y0, y1);
        for (auto it = ys.rbegin(); it != ys.rend(); ++it) pts.push_back({left_x(*it), *it});
    }
    return pts;
}

// --- the repeating pattern inside walls ------------------------------------

enum class Kind { Stone, Pebble, Crack, Blotch, Fossil };

struct Element {
    Kind kind;
    V2 at;
    double r;      // radius of the area the element covers
    double angle;  // degrees
    double aspect;
    // Picks colour variants and seeds the shape of a stone, so repeated copies of one element look
    // alike.
    int seed;
};

// The shorter way round on a tile whose opposite sides are joined. For x = 10 and x = 250 the
// plain gap is 240, but the wrapped one is 16. Both points must lie within the tile, since the
// wrap is subtracted only once.
double torus_distance(V2 a, V2 b) {
    double dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
    dx = std::min(dx, kTile - dx);
    dy = std::min(dy, kTile - dy);
    return std::sqrt(dx * dx + dy * dy);
}

const std::vector<Element>& pattern() {
    // Built on the first call and then shared by the ground pieces and the ledges. The seed is
    // fixed, so each run gives the same wall.
    static const std::vector<Element> elements = [] {
        std::vector<Element> out;
        Rng rng(20240611);
        auto place = [&](Kind kind, int count, double rmin, double rmax, double gap) {
            // Random tries with a limit, so a crowded tile ends with fewer elements instead of
            // looping forever. Rejected tries use up random numbers too, so changing one count or
            // gap moves everything placed after it.
            for (int placed = 0, tries = 0; placed < count && tries < 4000; ++tries) {
                // Braces fix the order of evaluation from left to right, so the random draws reach
                // the same fields with each compiler. Reordering the fields would change the whole
                // pattern.
                Element e{kind,
                          {rng.range(0, kTile), rng.range(0, kTile)},
                          rng.range(rmin, rmax),
                          rng.range(-40, 40),
                          rng.range(0.55, 0.85),
                          rng.below(1000)};
                bool clear = true;
                for (const Element& o : out) {
                    // Blotches are faint stains that may lie under anything, so they neither block
                    // others nor get blocked.
                    if (o.kind == Kind::Blotch || kind == Kind::Blotch) continue;
                    if (torus_distance(o.at, e.at) < o.r + e.r + gap) clear = false;
                }
                if (!clear) continue;
                out.push_back(e);
                ++placed;
            }
        };
        // The order serves two ends. Blotches come first and are therefore painted beneath the
        // rest, and larger items go in before small ones, while there is still room for them.
        place(Kind::Blotch, 5, 34, 54, 0);
        place(Kind::Fossil, 1, 17, 17, 10);
        place(Kind::Stone, 3, 20, 27, 14);
        place(Kind::Stone, 5, 10, 16, 10);
        place(Kind::Crack, 7, 12, 18, 4);
        place(Kind::Pebble, 11, 3, 5.5, 4);
        return out;
    }();
    return elements;
}

// Keeps elements clear of a piece's outer edges; the decision depends only
// on the distance to edges, so neighbours sharing an element agree on it.
bool fits(const Piece& pc, V2 c, double r) {
    // Each limit is the depth of an edge's own decoration. A stone of radius 20 at y = 60 reaches
    // up to 40, above 52, so a piece with grass drops it while a middle piece keeps it. An element
    // is kept whole or left out, not cut.
    if (pc.has(kTop) && c.y - r < 52) return false;
    if (pc.has(kBottom) && c.y + r > 214) return false;
    if (pc.has(kLeft) && c.x - r < 26) return false;
    if (pc.has(kRight) && c.x + r > kTile - 26) return false;
    // Drops copies that lie wholly outside the tile, with 2 units to spare for the ink around
    // them.
    return c.x + r > -2 && c.x - r < kTile + 2 && c.y + r > -2 && c.y - r < kTile + 2;
}

void draw_stone(Svg& s, V2 c, const Element& e) {
    // A private generator started from the element's seed. The copies on both sides of a seam are
    // drawn separately and must have the same corners; drawing from a shared generator would make
    // the halves differ.
    Rng r(static_cast<std::uint64_t>(e.seed));
    std::vector<V2> pts;
    for (int k = 0; k < 7; ++k) {
        double a = e.angle + k * 360.0 / 7;
        // The factor stays at or below 1, so the corners do not pass the radius that placement and
        // fits relied on. Only y is squashed, after the turn, so stones lie flat whatever their
        // angle.
        double rad = e.r * r.range(0.82, 1.0);
        V2 v = polar(a, rad);
        pts.push_back(c + V2{v.x, v.y * e.aspect});
    }
    Path p;
    p.smooth_closed(pts, 1);
    Color base = mix(palette::stone, kEarth, r.range(0, 0.3));
    {
        auto sh = s.group(Transform().translate(2.5, 4));
        s.path(p, filled(with_alpha(kEarthDark, 0.8)));
    }
    s.path(p, filled(lit_gradient(s, c - V2{e.r, e.r * e.aspect}, c + V2{e.r, e.r * e.aspect}, base, 0.5, 0.42))
                  .line(kEarthLine, 3));
    gloss(s, c + V2{-e.r * 0.3, -e.r * e.aspect * 0.4}, e.r * 0.45, e.r * 0.2, -20, 0.6);
}

void draw_fossil(Svg& s, V2 c, const Element& e) {
    // Drawn around the origin at a fixed size and then moved and turned. The element's radius is
    // not used here; the 17 given in pattern roughly matches the reach of the bone ends, so a
    // change in one calls for a change in the other.
    auto g = s.group(Transform().translate(c).rotate(e.angle));
    Style st = stroked(lighten(kEarth, 0.45), 5);
    s.path(Path().move({-12, 0}).line({12, 0}), st);
    for (double x : {-13.0, 13.0})
        for (double y : {-4.0, 4.0}) s.circle({x, y}, 4, filled(lighten(kEarth, 0.45)));
    Path ribs;
    ribs.move({-6, -9}).quad({-4, 0}, {-6, 9}).move({0, -11}).quad({2, 0}, {0, 11}).move({6, -9}).quad({8, 0}, {6, 9});
    s.path(ribs, stroked(lighten(kEarth, 0.35), 2.5));
}

void draw_element(Svg& s, V2 c, const Element& e) {
    switch (e.kind) {
        case Kind::Blotch:
            s.ellipse(c, e.r, e.r * e.aspect, filled(with_alpha(e.seed % 2 ? kEarthDark : lighten(kEarth, 0.3), 0.22)),
                      e.angle);
            break;
        case Kind::Stone: draw_stone(s, c, e); break;
        case Kind::Pebble:
            s.circle(c, e.r, filled(e.seed % 3 ? kEarthDark : lighten(palette::stone, 0.1)).line(kEarthLine, 1.6));
            break;
        case Kind::Crack: {
            V2 d = polar(e.angle, e.r);
            Path p;
            // The control point lies to one side of the middle, so the crack bows by half that
            // distance and does not look like a ruled line.
            p.move(c - d).quad(c + perpendicular(d) * 0.35, c + d);
            s.path(p, stroked(with_alpha(kEarthLine, 0.55), 2.4));
            break;
        }
        case Kind::Fossil: draw_fossil(s, c, e); break;
    }
}

void draw_pattern(Svg& s, const Piece& pc) {
    for (const Element& e : pattern()) {
        // Nine copies, one tile apart, let an element that sticks out on one side come back in on
        // the other. At x = 250 with radius 20 it reaches 270, and the copy at -6 fills the first
        // 14 units. No radius exceeds 54, so one ring of copies is enough.
        for (double ox : {-kTile, 0.0, kTile}) {
            for (double oy : {-kTile, 0.0, kTile}) {
                V2 c = e.at + V2{ox, oy};
                if (fits(pc, c, e.r)) draw_element(s, c, e);
            }
        }
    }
}

// --- grass ---------------------------------------------------------------------

constexpr double kGrassEdge = 33;  // where the grass band gives way to tufts

Stops grass_stops(double cut) {
    Stops st = {{0, kGrassLight}, {0.5, kGrassMid}};
    if (cut < 1) {
        // For the turf band, cut is 33 / 50 = 0.66, so the mix is 0.16 / 0.5 = 0.32 of the way to
        // dark. The uncut ramp has the same colour at that height, so drips and band join without
        // a visible step. A cut must not be below 0.5, or the stops would be out of order.
        Color at_cut = mix(kGrassMid, kGrassDark, (cut - 0.5) / 0.5);
        st.push_back({cut, at_cut});
        // The same colour with zero alpha, a tiny step later, ends the band sharply. From there
        // down the earth stays visible although the whole body is filled.
        st.push_back({cut + 0.005, with_alpha(at_cut, 0)});
    } else {
        st.push_back({1, kGrassDark});
    }
    return st;
}

struct Drip {
    V2 at;
    double r;
};

std::vector<Drip> grass_drips(const Piece& pc) {
    std::vector<Drip> drips;
    const int n = 12;
    // One extra drip on each side fills the parts that reach in from the neighbours.
    for (int k = -1; k <= n; ++k) {
        // The same drip must come out in both pieces it straddles.
        double km = (k + n) % n;
        double x = (k + 0.5) * kTile / n + 4 * periodic_wave(km * 13.0, 64, 21);
        double r = 12.5 + 3 * periodic_wave(km * 29.0, 64, 22);
        V2 c{x, kGrassEdge + 2 + 4 * periodic_wave(km * 17.0, 64, 23)};
        // Near an outer side a drip would hang over the rounded edge, so it is left out when it
        // comes within 7 units of the wall line at its own height.
        if (pc.has(kLeft) && x - r < left_x(c.y) + 7) continue;
        if (pc.has(kRight) && x + r > right_x(c.y) - 7) continue;
        drips.push_back({c, r});
    }
    return drips;
}

// The turf band over the top of `body`, with rounded drips hanging from its
// lower edge: the drips are inked first so that one outline runs round both.
void grass_band(Svg& s, const Path& body, const std::vector<Drip>& drips) {
    for (const Drip& d : drips) s.circle(d.at, d.r, filled(palette::outline).line(palette::outline, 9));
    // The band covers the upper part of the drips' ink, and the drips are then filled over the
    // band's lower edge. Changing these steps would leave ink rings inside the turf.
    s.path(body, filled(s.linear({0, 0}, {0, 50}, grass_stops(kGrassEdge / 50))));
    Paint drip_fill = s.linear({0, 0}, {0, 50}, grass_stops(1));
    for (const Drip& d : drips) s.circle(d.at, d.r, filled(drip_fill));
}

void draw_grass(Svg& s, const Piece& pc, const Path& body) {
    grass_band(s, body, grass_drips(pc));
    // Fine rootlets reaching down from the turf.
    for (int k = 0; k < 9; ++k) {
        double x = (k + 0.3) * kTile / 9 + 6 * periodic_wave(k * 5.0, 64, 26);
        if ((pc.has(kLeft) && x < kCorner) || (pc.has(kRight) && x > kTile - kCorner)) continue;
        Path rootlet;
        rootlet.move({x, kGrassEdge + 8}).quad({x + 5, kGrassEdge + 16}, {x + 1, kGrassEdge + 26});
        s.path(rootlet, stroked(with_alpha(kRoot, 0.8), 2.2));
    }
    // Light blades along the top; kept off the rounded corners.
    for (int k = 0; k < 22; ++k) {
        double x = (k + 0.5) * kTile / 22 + 3 * periodic_wave(k * 7.0, 64, 24);
        if (pc.has(kLeft) && x < kCorner) continue;
        if (pc.has(kRight) && x > kTile - kCorner) continue;
        double h = 9 + 4 * periodic_wave(k * 11.0, 64, 25);
        Path blade;
        // A blade starts 12 below the surface line and ends h above that, so a height of 9 stops 3
        // short of the surface. It follows top_y and so keeps to the wobble.
        blade.move({x - 3, top_y(x) + 12}).quad({x - 1, top_y(x) + 4}, {x + 2, top_y(x) + 12 - h});
        s.path(blade, stroked(with_alpha(kGrassLight, 0.9), 2.6));
    }
}

// --- the ground piece ----------------------------------------------------------

void shade_edges(Svg& s, const Piece& pc, const Path& body) {
    // Each shade fills the whole body with a gradient that fades to nothing, so it is clipped by
    // the outline and leaves the rest untouched. The left is lightened and the right darkened,
    // which sets the light on the left; corner pieces get two or more shades on top of each other.
    Color dark = palette::shadow;
    if (pc.has(kTop))
        s.path(body, filled(s.linear({0, 24}, {0, 84}, {{0, with_alpha(dark, 0.34)}, {1, with_alpha(dark, 0)}})));
    if (pc.has(kBottom))
        s.path(body, filled(s.linear({0, 168}, {0, 240}, {{0, with_alpha(dark, 0)}, {1, with_alpha(dark, 0.42)}})));
    if (pc.has(kLeft))
        s.path(body,
               filled(s.linear({6, 0}, {44, 0},
                               {{0, with_alpha(palette::highlight, 0.32)}, {1, with_alpha(palette::highlight, 0)}})));
    if (pc.has(kRight))
        s.path(body, filled(s.linear({206, 0}, {250, 0}, {{0, with_alpha(dark, 0)}, {1, with_alpha(dark, 0.32)}})));
}

void draw_root(Svg& s, V2 at, double len, double bend) {
    V2 tip = at + V2{bend * 0.4, len};
    Path root;
    // Two curves from a base 8 wide meet in the tip. Their control points are only 3 apart, so the
    // root narrows quickly and bends to one side.
    root.move(at + V2{-4, -3})
        .quad(at + V2{bend, len * 0.5}, tip)
        .quad(at + V2{bend + 3, len * 0.5}, at + V2{4, -3})
        .close();
    s.path(root, filled(top_lit_gradient(s, at.y, tip.y, kRoot)).line(palette::outline, 2.5));
}

void draw_roots(Svg& s, const Piece& pc) {
    if (!pc.has(kBottom)) return;
    for (int k = 0; k < 4; ++k) {
        double x = (k + 0.5) * kTile / 4 + 12 * periodic_wave(k * 19.0, 64, 31);
        // Keeps roots 60 units from an outer side, where the underside curves up and a root placed
        // by bottom_y would hang in the air.
        if ((pc.has(kLeft) && x < kCorner + 14) || (pc.has(kRight) && x > kTile - kCorner - 14)) continue;
        double len = 12 + 6 * (1 + periodic_wave(k * 23.0, 64, 32));
        draw_root(s, {x, bottom_y(x) - 1}, len, 4 * periodic_wave(k * 31.0, 64, 33));
    }
}

void draw_ground_piece(Svg& s, const Piece& pc) {
    Path body;
    body.smooth_closed(body_outline(pc), 1);
    // Soft strata that repeat every tile, so they line up across pieces.
    Color band_dark = mix(kEarth, kEarthDark, 0.45), band_light = lighten(kEarth, 0.12);
    // The first and last stops are the same colour, so the strata of one tile run into the next
    // below without a line.
    s.path(body, filled(s.linear({0, 0}, {0, kTile},
                                 {{0, kEarth},
                                  {0.28, kEarth},
                                  {0.37, band_dark},
                                  {0.47, kEarth},
                                  {0.68, kEarth},
                                  {0.75, band_light},
                                  {0.83, kEarth},
                                  {1, kEarth}})));
    draw_pattern(s, pc);
    // Shading comes after the pattern, so stones darken with the earth, and before the grass,
    // which keeps its full colour. The ink follows so that no fill covers it, and roots go last
    // because their tops overlap the ink line of the underside.
    shade_edges(s, pc, body);
    if (pc.has(kTop)) draw_grass(s, pc, body);
    s.path(body, stroked(palette::outline, ink()));
    draw_roots(s, pc);
}

// The mask is a template argument, so each combination becomes its own function with the plain
// signature that the other draw functions have.
template <unsigned Edges>
void ground(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(kTile, kTile);
    draw_ground_piece(s, Piece{Edges});
}

ART("terrain.ground_tl", ground<kTop | kLeft>);
ART("terrain.ground_tm", ground<kTop>);
ART("terrain.ground_tr", ground<kTop | kRight>);
ART("terrain.ground_l", ground<kLeft>);
ART("terrain.ground_c", ground<0>);
ART("terrain.ground_r", ground<kRight>);
ART("terrain.ground_bl", ground<kBottom | kLeft>);
ART("terrain.ground_bm", ground<kBottom>);
ART("terrain.ground_br", ground<kBottom | kRight>);
ART("terrain.ground_1l", ground<kTop | kBottom | kLeft>);
ART("terrain.ground_1m", ground<kTop | kBottom>);
ART("terrain.ground_1r", ground<kTop | kBottom | kRight>);

// --- back grass --------------------------------------------------------------

void draw_grass_back(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(256, 96);
    Rng r(777);
    const double ground_y = 72;
    const double clumps[] = {26, 84, 140, 200, 238};
    for (double cx : clumps) {
        int blades = 5 + r.below(3);
        for (int k = 0; k < blades; ++k) {
            double t = (k + 0.5) / blades - 0.5;
            // Blades fan out from the middle of a clump. With five blades t runs from -0.4 to 0.4,
            // so the outer ones keep 0.68 of their height and lean about 16 units outwards before
            // the random part.
            double h = r.range(34, 60) * (1 - std::fabs(t) * 0.8);
            Color col = mix(kGrassDark, kGrassMid, r.range(0, 0.8));
            double w = r.range(4, 6), lean = t * 40 + r.range(-6, 6);
            grass_blade(s, {cx + t * 30, ground_y}, h, lean, w, col);
        }
    }
    // A few flowers nodding above the tufts.
    for (V2 f : {V2{60, 24}, V2{176, 18}}) {
        s.path(Path().move({f.x + 4, ground_y}).quad({f.x - 4, (ground_y + f.y) / 2}, f), stroked(kGrassDark, 3));
        for (int k = 0; k < 5; ++k)
            s.circle(f + polar(k * 72 - 90, 5), 4, filled(hex(0xfff6fb)).line(palette::outline, 1.5));
        s.circle(f, 3.2, filled(palette::gold).line(palette::outline, 1.2));
    }
}
ART("terrain.grass_back", draw_grass_back);

// --- organic ledges ------------------------------------------------------------

bool inside(const std::vector<V2>& poly, V2 p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    }
    return in;
}

// Tests the centre and eight points on the circle, so it is an estimate: a sharp notch between two
// of those points would go unnoticed. The ledge outline is broad enough in shape for this.
bool inside_with_margin(const std::vector<V2>& poly, V2 c, double r) {
    if (!inside(poly, c)) return false;
    for (int k = 0; k < 8; ++k)
        if (!inside(poly, c + polar(k * 45, r))) return false;
    return true;
}

void draw_ledge(Svg& s, bool with_grass) {
    // Designed facing right: flat walkable top, belly bulging down toward the
    // right before curling back under the rounded tip.
    std::vector<V2> outline = {{28, 8},    {140, 4},   {260, 6},   {380, 4},   {470, 10},  {500, 40},
                               {492, 96},  {452, 150}, {392, 204}, {330, 238}, {270, 236}, {214, 208},
                               {150, 168}, {80, 128},  {30, 90},   {12, 44}};
    Path body;
    body.smooth_closed(outline, 1);
    s.path(body, filled(kEarth));
    for (const Element& e : pattern()) {
        // The ledge is two tiles wide but less than one high, so the pattern is repeated only
        // sideways.
        for (double ox : {0.0, kTile}) {
            V2 c = e.at + V2{ox, 0};
            // Solid elements keep 12 units between themselves and the edge, while the soft
            // blotches may come closer. The next test also clears the top: a stone of radius 12 at
            // y = 50 reaches 38, so it stays on a bare ledge but is dropped under grass.
            double margin = e.kind == Kind::Blotch ? e.r * 0.6 : e.r + 12;
            if (c.y - e.r > (with_grass ? 44 : 20) && inside_with_margin(outline, c, margin)) draw_element(s, c, e);
        }
    }
    s.path(body, filled(s.linear({0, 110}, {0, 238},
                                 {{0, with_alpha(palette::shadow, 0)}, {1, with_alpha(palette::shadow, 0.45)}})));
    s.path(body, filled(s.linear({380, 0}, {500, 0},
                                 {{0, with_alpha(palette::shadow, 0)}, {1, with_alpha(palette::shadow, 0.25)}})));
    s.path(body, filled(s.linear({10, 0}, {70, 0},
                                 {{0, with_alpha(palette::highlight, 0.3)}, {1, with_alpha(palette::highlight, 0)}})));
    if (with_grass) {
        std::vector<Drip> drips;
        // A ledge has no neighbours to match, so its drips need no wrapping. The two added
        // afterwards cover the rounded ends, which the even row from 48 to about 466 does not
        // reach.
        for (int k = 0; k < 20; ++k)
            drips.push_back(
                {{48 + k * 22.0 + 3 * periodic_wave(k * 9.0, 64, 41), 32 + 4 * periodic_wave(k * 5.0, 64, 42)}, 12});
        drips.push_back({{22, 46}, 12});
        drips.push_back({{488, 48}, 12});
        grass_band(s, body, drips);
    } else {
        s.path(body,
               filled(s.linear({0, 0}, {0, 40},
                               {{0, with_alpha(palette::highlight, 0.35)}, {1, with_alpha(palette::highlight, 0)}})));
    }
    s.path(body, stroked(palette::outline, ink()));
    draw_root(s, {300, 235}, 16, 3);
    draw_root(s, {356, 222}, 11, -2);
}

void ledge_right(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(512, 256);
    // Frame 1 is the grassy ledge, and any other frame gives the bare one.
    draw_ledge(s, frame == 1);
}

void ledge_left(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(512, 256);
    // Mirrors the finished design, shading included: x becomes 512 - x, so the tip at 500 lands on
    // 12. Changes to draw_ledge reach both directions.
    auto m = s.group(Transform().translate(512, 0).scale(-1, 1));
    draw_ledge(s, frame == 1);
}
ART("terrain.ledge_right", ledge_right);
ART("terrain.ledge_left", ledge_left);

// --- spikes ---------------------------------------------------------------------

void draw_spikes(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(256, 128);
    const Color steel = palette::iron;
    const int n = 5;
    const double w = 240.0 / n;
    for (int k = 0; k < n; ++k) {
        double x0 = 8 + k * w, xm = x0 + w / 2, x1 = x0 + w;
        V2 tip{xm + 2, 38};
        Path left, right, whole;
        whole.move({x0 + 2, 112}).quad({x0 + 10, 70}, tip).quad({x1 - 8, 70}, {x1 - 2, 112}).close();
        left.move({x0 + 2, 112}).quad({x0 + 10, 70}, tip).line({xm, 112}).close();
        right.move(tip).quad({x1 - 8, 70}, {x1 - 2, 112}).line({xm, 112}).close();
        // The full spike is inked first and the two halves are laid over it, so only the outer
        // half of the stroke remains and no ink runs down the ridge. The halves repeat the curves
        // of the whole, so the three paths must be changed together.
        s.path(whole, filled(palette::outline).line(palette::outline, ink()));
        s.path(left, filled(s.linear({x0, 40}, {xm, 112}, {{0, lighten(steel, 0.6)}, {1, lighten(steel, 0.1)}})));
        s.path(right, filled(s.linear({xm, 40}, {x1, 112}, {{0, darken(steel, 0.05)}, {1, darken(steel, 0.45)}})));
        s.path(Path().move(tip + V2{-2, 10}).quad({x0 + 13, 80}, {x0 + 8, 104}),
               stroked(with_alpha(palette::highlight, 0.8), 2.5));
        sparkle(s, tip + V2{-1, 4}, 6, palette::highlight, 0.8);
    }
    // A bolted iron bar holds the row.
    Paint bar = top_lit_gradient(s, 104, 126, hex(0x6f6a80), 0.3, 0.35);
    // Painted after the spikes to hide their feet, which end at 112 behind a bar that spans 104 to
    // 126.
    s.rect(4, 104, 248, 22, filled(bar).line(palette::outline, ink()), 8);
    s.line({12, 109}, {244, 109}, stroked(with_alpha(palette::highlight, 0.35), 3));
    for (int k = 0; k < 6; ++k) {
        V2 bolt{20 + k * 43.2, 116};
        s.circle(bolt, 4.2,
                 filled(lit_gradient(s, bolt - V2{4, 4}, bolt + V2{4, 4}, hex(0xb9b3c6))).line(palette::outline, 2));
    }
}
ART("terrain.spikes", draw_spikes);

// --- ladder -------------------------------------------------------------------

void draw_ladder(Canvas& c, int, const SpriteDef& def) {
    Svg& s = c.svg();
    // Keeps the width at 128 units and derives the height from the sprite's proportions: 64 by 256
    // gives 512. Rungs and lashings are added until h is reached, so a taller sprite gets more of
    // them, not longer ones. The width must not be zero, since h also ends the loops.
    double h = def.height * 128.0 / def.width;
    auto g = s.fit(128, h);
    const Color wood = palette::wood;
    for (double y = 40; y < h; y += 64) {
        s.rect(30, y - 6, 68, 13,
               filled(top_lit_gradient(s, y - 6, y + 7, darken(wood, 0.08))).line(palette::outline, 4), 5);
        s.line({36, y - 2}, {92, y - 2}, stroked(with_alpha(palette::highlight, 0.35), 2.5));
    }
    for (double x : {32.0, 96.0}) {
        // The rails are drawn over the rung ends and run 20 past the bottom, so their lower
        // rounded ends stay out of view.
        s.rect(x - 9, 2, 18, h + 20,
               filled(s.linear({x - 9, 0}, {x + 9, 0}, {{0, lighten(wood, 0.3)}, {0.5, wood}, {1, darken(wood, 0.35)}}))
                   .line(palette::outline, 4.5),
               8);
        for (double y = 60; y < h; y += 128) {
            Path grain;
            grain.move({x - 2, y}).quad({x + 3, y + 20}, {x - 1, y + 44});
            s.path(grain, stroked(darken(wood, 0.35), 2));
        }
        // Rope lashings where rungs meet the rails.
        for (double y = 40; y < h; y += 64) {
            // The three dark strokes go down before the light ones, so the ink of one strand does
            // not cut into the rope beside it. The light strokes are 2 narrower, which leaves 1
            // unit of ink on each side.
            for (double dy : {-4.0, 1.0, 6.0})
                s.line({x - 9, y + dy - 3}, {x + 9, y + dy + 1}, stroked(palette::outline, 4.5));
            for (double dy : {-4.0, 1.0, 6.0})
                s.line({x - 8, y + dy - 3}, {x + 8, y + dy + 1}, stroked(hex(0xe3cf9b), 2.5));
        }
    }
}
ART("terrain.ladder", draw_ladder);

}  // namespace
}  // namespace art
