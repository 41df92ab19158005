// Scenery: the skies of both worlds, distant hills for the background layers,
// clouds, leaves and snow, the signs and the tour guide. Backgrounds are soft
// and low in contrast so the level in front of them reads first; the signs
// and the guide share the ink outline and top-left light of the hero.
#include <cmath>
#include <vector>

#include "paint.h"
#include "registry.h"

namespace art {
namespace {

constexpr double kFrames = 16;  // signs and the guide loop over sixteen frames

// The angle for a frame: frame 0 gives 0, frame 4 a quarter turn, and frame 16 would be a full
// turn, the same pose as frame 0. Motions therefore multiply this angle by whole numbers only,
// with a constant added to shift them; a factor such as 1.5 would make the sprite jump when the
// loop restarts.
double phase(int frame) { return 2 * kPi * frame / kFrames; }

// A circle by centre and radius, used both for the crowns of round trees and for clouds.
struct Puff {
    V2 c;
    double r;
};

// --- skies -----------------------------------------------------------------------

void sky(Svg& s, const Stops& gradient, V2 sun, Color sun_colour, Color wisp) {
    // The stops run down the full height, 0 at the top edge and 1 at the bottom.
    s.rect(0, 0, 1280, 720, filled(s.linear({0, 0}, {0, 720}, gradient)));
    // The sun is built from the outside in: a wide faint glow, a tight bright one, then the disc,
    // so each smaller layer lands on top of the larger.
    glow(s, sun, 360, sun_colour, 0.45);
    glow(s, sun, 110, lighten(sun_colour, 0.6), 1);
    s.circle(sun, 46, filled(with_alpha(lighten(sun_colour, 0.7), 0.95)));
    // The seed is fixed, so both skies get the same wisps in the same places and differ only in
    // colour. The values come from one sequence, so an extra draw or a changed order in the loop
    // moves every later wisp.
    Rng r(4242);
    for (int k = 0; k < 7; ++k) {
        // Braces evaluate their items left to right, so x is drawn before y. A function call's
        // arguments would carry no such promise.
        V2 c{r.range(60, 1220), r.range(90, 420)};
        double len = r.range(140, 320);
        double tilt = r.range(-3, 3), alpha = r.range(0.12, 0.25), ry = r.range(8, 16);
        s.ellipse(c, len, ry, filled(with_alpha(wisp, alpha)), tilt);
        // A flatter, untilted streak shifted 30% of the length to the right breaks up the plain
        // ellipse shape.
        s.ellipse(c + V2{len * 0.3, -10}, len * 0.5, 7, filled(with_alpha(wisp, 0.15)));
    }
}

void sky_world1(Canvas& c, int, const SpriteDef&) {
    sky(c.svg(), {{0, hex(0x4f9fe6)}, {0.55, hex(0x9bd3f4)}, {1, hex(0xe9f7ef)}}, {1020, 150}, hex(0xfff1c4),
        hex(0xffffff));
}

// The sun sits low here: y 560 of 720 is 0.78 of the way down, right beside the orange stop at
// 0.8, so the warm band and the sun meet. The wisps stay between y 90 and 420, above it.
void sky_world2(Canvas& c, int, const SpriteDef&) {
    sky(c.svg(), {{0, hex(0x39407f)}, {0.45, hex(0x9a6cae)}, {0.8, hex(0xf2a27d)}, {1, hex(0xfbd59a)}}, {300, 560},
        hex(0xffd59a), hex(0xffe3f0));
}
ART("scenery.sky_world1", sky_world1);
ART("scenery.sky_world2", sky_world2);

// --- distant hills (tile across; the top stays clear for the sky) ---------------

constexpr double kLayerW = 1280, kLayerH = 720;

// A ridge line whose shape repeats every layer width, so copies join seamlessly.
double ridge_y(double x, double base, double amp, int seed) { return base + amp * periodic_wave(x, kLayerW, seed, 4); }

// Fills everything from the ridge line down to the bottom of the layer. A line_alpha of 0 leaves
// the stroke out altogether.
void ridge(Svg& s, double base, double amp, int seed, Color top, Color bottom, double line_alpha) {
    Path p;
    std::vector<V2> pts;
    // Samples run from -32 to 1312, past both edges. Since x 0 and x 1280 are both sample points,
    // with matching neighbours on either side, the smoothed curve has the same height and slope at
    // the two edges and the tile joins.
    for (double x = -32; x <= kLayerW + 32; x += 16) pts.push_back({x, ridge_y(x, base, amp, seed)});
    // The corners lie 10 below the layer and 32 beyond its sides, which keeps the outline's sides
    // and bottom out of the picture.
    p.move({-32, kLayerH + 10}).line(pts.front()).smooth_through(pts).line({kLayerW + 32, kLayerH + 10}).close();
    Style st = filled(s.linear({0, base - amp}, {0, kLayerH}, {{0, top}, {1, bottom}}));
    if (line_alpha > 0) st.line(with_alpha(palette::outline, line_alpha), 2.5);
    s.path(p, st);
}

// Shapes that straddle an edge are drawn on both sides so the tile wraps.
template <typename Fn>
void wrapped(double x, double half_width, Fn draw) {
    // The callback may run more than once for a single shape, so it must take its position from
    // its argument and draw no random numbers; callers pick the size beforehand so that the copies
    // match. With x = 20 and half_width = 38, the second copy goes to 1300 and supplies the part
    // cut off at the left edge.
    draw(x);
    if (x - half_width < 0) draw(x + kLayerW);
    if (x + half_width > kLayerW) draw(x - kLayerW);
}

// A leafy crown of three overlapping puffs on a short trunk.
void round_tree(Svg& s, V2 foot, double h, Color leaves, double line_alpha) {
    const Color ink_col = with_alpha(palette::outline, line_alpha);
    // The trunk starts 0.4 h above the foot and is 0.42 h long, so it ends slightly below the
    // foot, and its top is hidden by the crown drawn later.
    s.rect(foot.x - h * 0.05, foot.y - h * 0.4, h * 0.1, h * 0.42, filled(darken(leaves, 0.4)).line(ink_col, 2));
    const Puff crown[] = {{{foot.x - h * 0.16, foot.y - h * 0.5}, h * 0.22},
                          {{foot.x + h * 0.17, foot.y - h * 0.52}, h * 0.2},
                          {{foot.x, foot.y - h * 0.72}, h * 0.26}};
    // All puffs are inked before any is filled, so the fills cover the inner strokes and only the
    // outer half of the 4-wide line remains around the crown as a whole.
    for (const Puff& p : crown) s.circle(p.c, p.r, filled(ink_col).line(ink_col, 4));
    // One gradient spans the whole crown, so the three puffs are shaded as a single mass and not
    // as three balls.
    Paint body = s.linear({foot.x - h * 0.3, foot.y - h}, {foot.x + h * 0.3, foot.y - h * 0.3},
                          {{0, lighten(leaves, 0.25)}, {1, darken(leaves, 0.15)}});
    for (const Puff& p : crown) s.circle(p.c, p.r, filled(body));
}

// Traces the whole tree as one closed path: from the tip down the right side, across the foot, and
// up the left side.
void pine(Svg& s, V2 foot, double h, Color c) {
    Path p;
    double w = h * 0.34;
    p.move({foot.x, foot.y - h});
    for (int tier = 0; tier < 3; ++tier) {
        // Tiers end at 0.3, 0.6 and 0.9 of h below the tip, with half widths of 0.55, 0.77 and
        // 0.99 of w. For h = 100, w is 34 and the lowest tier reaches about 33.7 to each side, 10
        // above the foot.
        double y = foot.y - h + h * (tier + 1) * 0.3;
        double tw = w * (0.55 + 0.22 * tier);
        p.line({foot.x + tw, y}).line({foot.x + tw * 0.45, y - h * 0.06});
    }
    p.line({foot.x + w * 0.12, foot.y}).line({foot.x - w * 0.12, foot.y});
    // The left side repeats the formulas of the loop above with the tiers in reverse and the notch
    // before the point. A change to one loop must be made in the other as well or the tree turns
    // lopsided.
    for (int tier = 2; tier >= 0; --tier) {
        double y = foot.y - h + h * (tier + 1) * 0.3;
        double tw = w * (0.55 + 0.22 * tier);
        p.line({foot.x - tw * 0.45, y - h * 0.06}).line({foot.x - tw, y});
    }
    p.close();
    s.path(p, filled(c));
}

// Paints from far to near. Each row of trees goes on after the ridge it stands on, so the trunks
// show in front of it, and before the next ridge, which covers whatever hangs lower.
void hills_world1(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    ridge(s, 400, 60, 101, hex(0xb9d9e4), hex(0xd6ecec), 0);
    ridge(s, 470, 45, 102, hex(0x9cc9b5), hex(0xbcdcc9), 0.12);
    // Both rows of trees draw from this one generator, so changing the number of trees in the
    // first row also rearranges the second.
    Rng r(55);
    for (int k = 0; k < 14; ++k) {
        // Each tree gets its own slot of 1280 / 14, about 91 wide, and keeps to the middle 80% of
        // it. Trunks are thus scattered but never closer than about 18.
        double x = (k + r.range(0.1, 0.9)) * kLayerW / 14;
        double h = r.range(60, 95);
        wrapped(x, h * 0.4, [&](double tx) {
            // Base, amplitude and seed must equal those of the ridge call above, or the trees
            // float or sink. The extra 10 sets the foot a little below the ridge line. A wrapped
            // copy finds the same height because the wave repeats every layer width.
            round_tree(s, {tx, ridge_y(tx, 470, 45, 102) + 10}, h, hex(0x7fb58e), 0.15);
        });
    }
    ridge(s, 560, 40, 103, hex(0x86bb7c), hex(0x9fcb8c), 0.2);
    for (int k = 0; k < 9; ++k) {
        double x = (k + r.range(0.2, 0.8)) * kLayerW / 9;
        double h = r.range(90, 130);
        wrapped(x, h * 0.4, [&](double tx) {
            round_tree(s, {tx, ridge_y(tx, 560, 40, 103) + 12}, h, hex(0x5f9e5e), 0.22);
        });
    }
}

// Here the order is the reverse of the first world's: pines are painted before their own ridge,
// which then hides their feet. Each row also has the colour of its ridge's top stop, so trees and
// hill read as one silhouette; change the two together.
void hills_world2(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    ridge(s, 380, 90, 201, hex(0xa98bb8), hex(0xc5a6bf), 0);
    Rng r(77);
    for (int k = 0; k < 40; ++k) {
        // Slots are used in full here, so neighbouring pines may stand close together or overlap,
        // as a dense forest does.
        double x = (k + r.range(0, 1)) * kLayerW / 40;
        double h = r.range(50, 90);
        // The foot goes 14 below the line of the ridge that is drawn next, deep enough for that
        // ridge to cover it.
        wrapped(x, h * 0.3, [&](double tx) { pine(s, {tx, ridge_y(tx, 470, 50, 202) + 14}, h, hex(0x7b6299)); });
    }
    ridge(s, 470, 50, 202, hex(0x7b6299), hex(0x8e74a6), 0);
    for (int k = 0; k < 26; ++k) {
        double x = (k + r.range(0, 1)) * kLayerW / 26;
        double h = r.range(90, 150);
        wrapped(x, h * 0.3, [&](double tx) { pine(s, {tx, ridge_y(tx, 570, 40, 203) + 16}, h, hex(0x54447a)); });
    }
    ridge(s, 570, 40, 203, hex(0x54447a), hex(0x5f4e86), 0.2);
}
ART("scenery.hills_world1", hills_world1);
ART("scenery.hills_world2", hills_world2);

// --- clouds ------------------------------------------------------------------------

// Overlapping puffs with one outline around them all: every puff is inked
// first, then filled, which paints over the inner strokes. A smaller lit puff
// inside each, nudged toward the light, leaves a shaded rim at the bottom right.
void cloud(Svg& s, const std::vector<Puff>& puffs, double top, double bottom) {
    // Top and bottom are given by the caller, not measured from the puffs. They set the span of
    // the shared gradient and, through their midpoint, which puffs get a gloss.
    const Color rim = hex(0x55618f);
    // Half of the 7-wide stroke lies outside the circle, so a rim of 3.5 survives the fills that
    // follow.
    for (const Puff& p : puffs) s.circle(p.c, p.r, filled(rim).line(rim, 7));
    for (const Puff& p : puffs) s.circle(p.c, p.r, filled(hex(0xc3cde3)));
    Paint body = s.linear({0, top}, {0, bottom}, {{0, hex(0xffffff)}, {0.6, hex(0xf4f7fc)}, {1, hex(0xdce3f0)}});
    // The lit puff's offset is about 0.14 r long. It therefore just reaches the edge at the top
    // left (0.86 + 0.14) and leaves about 0.28 r of shade on the opposite side, some 25 for a puff
    // of radius 88.
    for (const Puff& p : puffs) s.circle(p.c + V2{-p.r * 0.08, -p.r * 0.12}, p.r * 0.86, filled(body));
    // Only puffs centred above the midpoint shine. For cloud1 that is y 125, which picks the two
    // puffs at 120 and 105.
    for (const Puff& p : puffs)
        if (p.c.y < (top + bottom) / 2) gloss(s, p.c + V2{-p.r * 0.3, -p.r * 0.4}, p.r * 0.4, p.r * 0.2, -25, 0.5);
}

void cloud1(Canvas& c, int, const SpriteDef&) {
    cloud(c.svg(),
          {{{110, 170}, 62},
           {{190, 120}, 78},
           {{290, 105}, 88},
           {{380, 150}, 66},
           {{250, 180}, 58},
           {{430, 185}, 40},
           {{70, 200}, 34}},
          20, 230);
}

void cloud2(Canvas& c, int, const SpriteDef&) {
    // A long, low bank: a row of small puffs with a few larger ones riding on it.
    std::vector<Puff> puffs;
    // Centres are 52 apart and radii run from 24 to 36, so neighbours meet or nearly meet along
    // the base. The two sines use different factors so that height and size do not vary in step.
    for (int k = 0; k < 11; ++k)
        puffs.push_back({{60 + k * 52.0, 128 + 4 * std::sin(k * 2.1)}, 30 + 6 * std::sin(k * 1.3)});
    // The large puffs come last because each pass paints in list order, which puts them in front
    // of the row.
    puffs.push_back({{170, 98}, 46});
    puffs.push_back({{300, 82}, 60});
    puffs.push_back({{410, 96}, 48});
    puffs.push_back({{500, 108}, 34});
    cloud(c.svg(), puffs, 20, 165);
}

void cloud3(Canvas& c, int, const SpriteDef&) {
    cloud(c.svg(),
          {{{190, 90}, 62},
           {{130, 150}, 58},
           {{250, 150}, 64},
           {{100, 225}, 52},
           {{190, 215}, 74},
           {{290, 230}, 54},
           {{200, 275}, 38}},
          20, 300);
}
ART("scenery.cloud1", cloud1);
ART("scenery.cloud2", cloud2);
ART("scenery.cloud3", cloud3);

// --- leaves and snow -----------------------------------------------------------------

Path leaf_outline(V2 base, V2 tip, double width) {
    // The blade is two cubics, out along one side and back along the other, with mirrored control
    // points. Width is the offset of those control points, not of the edge: halfway along, the
    // edge stands at 0.6375 of it, so 15 gives about 9.6 on each side.
    V2 d = tip - base;
    V2 n = perpendicular(normalized(d)) * width;
    Path p;
    p.move(base)
        .cubic(base + d * 0.25 + n, base + d * 0.8 + n * 0.7, tip)
        .cubic(base + d * 0.8 - n * 0.7, base + d * 0.25 - n, base);
    p.close();
    return p;
}

void draw_leaf(Svg& s, Color blade, Color rib, double line_w, bool withered) {
    V2 base{12, 37}, tip{40, 9};
    // The stalk is inked, then coloured, and both come before the blade, whose base covers the
    // joint.
    s.path(Path().move(base).line(base + V2{-6, 6}), stroked(palette::outline, line_w + 1.5));
    s.path(Path().move(base).line(base + V2{-6, 6}), stroked(rib, 2));
    Path body = leaf_outline(base, tip, withered ? 12 : 15);
    s.path(body, filled(s.linear({10, 10}, {40, 40}, {{0, lighten(blade, 0.25)}, {1, darken(blade, 0.25)}}))
                     .line(palette::outline, line_w));
    s.path(Path().move(base).quad({28, 25}, tip), stroked(rib, 1.6));
    for (double t : {0.3, 0.5, 0.7}) {
        // The half-unit nudge follows the midrib, which bows slightly to the lower right of the
        // straight line from base to tip.
        V2 at = lerp(base, tip, t) + V2{0.5, 0.5};
        // The two side veins are mirror images across the leaf's diagonal: swapping and negating
        // (-2, -7) gives (7, 2).
        s.path(Path().move(at).line(at + V2{-2, -7}), stroked(with_alpha(rib, 0.8), 1.2));
        s.path(Path().move(at).line(at + V2{7, 2}), stroked(with_alpha(rib, 0.8), 1.2));
    }
    if (withered) {
        s.circle({29, 22}, 2.2, filled(with_alpha(palette::shadow, 0.35)));
        s.circle({20, 28}, 1.6, filled(with_alpha(palette::shadow, 0.3)));
    } else {
        gloss(s, {22, 20}, 6, 2.5, -45, 0.6);
    }
}

// Frame 0 is the fresh leaf; any other frame gives the withered one.
void leaf(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(48, 48);
    if (frame == 0) draw_leaf(s, hex(0xf0a23a), hex(0xb5542a), 2.4, false);
    else draw_leaf(s, hex(0x8d7f96), hex(0x4f4460), 2.4, true);
}

// The same leaf made quieter, with half the outline width and a rib colour closer to the blade's.
void leafbg(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(48, 48);
    draw_leaf(s, hex(0xe7b25c), hex(0xb77a3c), 1.2, false);
}

void snowflake(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(48, 48);
    V2 o{24, 24};
    glow(s, o, 20, hex(0xdff3ff), 0.7);
    // The complete flake is drawn in blue and then again in white. Doing both strokes arm by arm
    // would lay the blue of a later arm across the white of earlier ones at the centre. What stays
    // visible is a blue edge of (5 - 2.4) / 2 = 1.3.
    for (int pass = 0; pass < 2; ++pass) {
        Style st = pass == 0 ? stroked(hex(0x6f8fc0), 5) : stroked(hex(0xffffff), 2.4);
        for (int k = 0; k < 6; ++k) {
            double a = k * 60.0 + 90;
            V2 tip = o + polar(a, 16);
            s.line(o, tip, st);
            // The forks leave the arm at 10 of its 16 and advance 5 * cos 45°, about 3.5, along
            // it, so they end short of the tip.
            V2 fork = o + polar(a, 10);
            s.line(fork, fork + polar(a + 45, 5), st);
            s.line(fork, fork + polar(a - 45, 5), st);
        }
    }
    s.circle(o, 3.2, filled(hex(0xffffff)).line(hex(0x6f8fc0), 1.5));
}
ART("scenery.leaf", leaf);
ART("scenery.leafbg", leafbg);
ART("scenery.snowflake", snowflake);

// --- signs -----------------------------------------------------------------------------

const Color kWood = hex(0xc48a52);
const Color kWoodDark = hex(0x8a5634);

// A tuft that sways with the animation; `shift` offsets its phase.
void tuft(Svg& s, V2 at, double scale, int frame, double shift) {
    // The sway is not scaled, so a small tuft moves as far as a large one. The shift keeps tufts
    // on the same sign from moving in unison.
    double sway = 5 * std::sin(phase(frame) + shift);
    const double spread[] = {-0.5, -0.25, 0, 0.25, 0.5};
    // At scale 1 the middle blade is 46 tall and the outer ones 31; the outer ones also lean 15
    // outward before the sway is added, which fans the tuft.
    for (double t : spread)
        grass_blade(s, at + V2{t * 34 * scale, 0}, (46 - std::fabs(t) * 30) * scale, t * 30 * scale + sway, 4.5 * scale,
                    mix(hex(0x52993c), palette::grass, 0.5 + t * 0.6));
}

void post(Svg& s, double x, double top, double bottom, double w) {
    // x is the middle of the post. The gradient runs across it, light to dark from left to right,
    // which makes the flat rectangle look round.
    s.rect(x - w / 2, top, w, bottom - top,
           filled(s.linear({x - w / 2, 0}, {x + w / 2, 0},
                           {{0, lighten(kWoodDark, 0.3)}, {0.5, kWoodDark}, {1, darken(kWoodDark, 0.3)}}))
               .line(palette::outline, ink()),
           5);
}

void nail(Svg& s, V2 at) {
    s.circle(at, 4, filled(lit_gradient(s, at - V2{4, 4}, at + V2{4, 4}, palette::iron)).line(palette::outline, 1.8));
}

// A board of planks laid across, with its grain and nails.
void board(Svg& s, double x, double y, double w, double h, int planks) {
    ground_shadow(s, {x + w / 2 + 6, y + h + 4}, w * 0.45, 10, 0.25);
    // This dark backing serves as both the outline and the seams: each plank is inset by 2 at top
    // and bottom, so a strip of 4 shows between neighbours.
    s.rect(x, y, w, h, filled(palette::outline).line(palette::outline, ink() * 1.6), 14);
    double ph = h / planks;
    for (int k = 0; k < planks; ++k) {
        double py = y + k * ph;
        Color base = k % 2 ? kWood : lighten(kWood, 0.06);
        s.rect(x + 3, py + 2, w - 6, ph - 4, filled(top_lit_gradient(s, py, py + ph, base, 0.22, 0.25)), 10);
        // Seeding from the plank's index and the board's width gives the same grain in every
        // frame, so the wood does not flicker while the sign animates. Planks of one board differ
        // because their seeds are 31 apart.
        Rng r(static_cast<std::uint64_t>(k * 31 + static_cast<int>(w)));
        for (int g = 0; g < 3; ++g) {
            double gy = py + ph * r.range(0.3, 0.75);
            // The lower bound of 20 needs a board wider than 50 to stay below w * 0.4. A grain
            // line starts by 0.4 w at the latest and is at most 0.5 w long, so it ends within 0.9
            // w of the left edge.
            double gx = x + r.range(20, w * 0.4);
            s.path(Path().move({gx, gy}).quad({gx + w * 0.15, gy - 4}, {gx + w * r.range(0.3, 0.5), gy}),
                   stroked(with_alpha(kWoodDark, 0.45), 2));
        }
        nail(s, {x + 16, py + ph / 2});
        nail(s, {x + w - 16, py + ph / 2});
    }
    s.line({x + 14, y + 8}, {x + w - 14, y + 8}, stroked(with_alpha(palette::highlight, 0.5), 3));
}

void sign1(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    // A pennant flutters from the top of the post.
    double f = phase(frame);
    // Both posts go in before the board, which hides their inner ends: this one stops at 48 behind
    // a board starting at 40, and the lower one starts at 170, above the board's bottom at 180.
    post(s, 192, 4, 48, 12);
    V2 a{198, 8}, b{198, 34};
    V2 tip{252 + 4 * std::sin(f), 21 + 5 * std::sin(f * 2 + 1)};
    Path flag;
    // The corners a and b stay fixed on the pole's right edge (192 + 6 = 198); only the tip and
    // the control points move, each with its own phase, so the cloth ripples.
    flag.move(a).quad({222, 6 + 6 * std::sin(f + 1.2)}, tip).quad({222, 30 + 6 * std::sin(f + 2)}, b).close();
    s.path(flag, filled(s.linear(a, tip, {{0, lighten(palette::scarf, 0.15)}, {1, darken(palette::scarf, 0.2)}}))
                     .line(palette::outline, 3));
    post(s, 192, 170, 312, 28);
    board(s, 36, 40, 312, 140, 3);
    tuft(s, {172, 316}, 1, frame, 0);
    tuft(s, {222, 318}, 0.8, frame, 1.3);
}

void sign2(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    post(s, 62, 120, 218, 20);
    post(s, 258, 120, 218, 20);
    board(s, 24, 36, 272, 96, 2);
    tuft(s, {44, 222}, 0.8, frame, 0.6);
    tuft(s, {276, 222}, 0.9, frame, 2.1);
    // A daisy nods beside the right stake.
    double sway = 6 * std::sin(phase(frame) + 0.8);
    V2 head{300 + sway, 168};
    // The stem's foot is fixed and its end follows the head, so the flower bends and does not
    // slide. The petals also turn with the sway, by up to 18 degrees each way.
    s.path(Path().move({292, 222}).quad({294, 196}, head), stroked(hex(0x52993c), 3.5));
    for (int k = 0; k < 6; ++k)
        s.circle(head + polar(k * 60 + sway * 3, 6), 4.5, filled(hex(0xfff6fb)).line(palette::outline, 1.5));
    s.circle(head, 4, filled(palette::gold).line(palette::outline, 1.4));
}

void sign3(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    // Posts, board and roof are layered in that order: the roof spans 18 to 64 and so covers the
    // post tops at 50 and the board's upper edge at 62.
    post(s, 64, 50, 378, 24);
    post(s, 352, 50, 378, 24);
    board(s, 40, 62, 336, 176, 4);
    // A shingled roof keeps the rain off the notices.
    Path roof;
    roof.move({20, 64}).line({60, 18}).line({356, 18}).line({396, 64}).close();
    s.path(roof, filled(top_lit_gradient(s, 18, 64, hex(0xb5533c), 0.25, 0.3)).line(palette::outline, ink()));
    for (double x = 70; x < 350; x += 34) s.line({x, 22}, {x - 8, 60}, stroked(with_alpha(palette::outline, 0.35), 2));
    // A lantern swings from the roof's corner, its flame breathing.
    double swing = 6 * std::sin(phase(frame));
    // Only the lamp end moves, by up to 6 to either side. Everything belonging to the lantern is
    // placed relative to it, so it swings as one piece.
    V2 hook{384, 64}, lamp{384 + swing, 104};
    s.line(hook, lamp - V2{0, 16}, stroked(palette::outline, 2.5));
    // Runs between 0.5 and 1, three times per loop. It drives both the glow's strength and the
    // flame's half height, which goes from 5.5 to 9, so light and flame pulse together.
    double flicker = 0.75 + 0.25 * std::sin(phase(frame) * 3 + 0.5);
    glow(s, lamp, 34, palette::gold, flicker);
    s.rect(lamp.x - 11, lamp.y - 16, 22, 30, filled(with_alpha(hex(0xffe9a8), 0.9)).line(palette::outline, 3), 5);
    s.ellipse(lamp + V2{0, 2}, 4, 7 * flicker + 2, filled(hex(0xff9a3c)));
    s.rect(lamp.x - 13, lamp.y - 20, 26, 6, filled(palette::iron).line(palette::outline, 2), 2);
    tuft(s, {44, 382}, 0.9, frame, 0.3);
    tuft(s, {372, 382}, 0.9, frame, 1.9);
}
ART("scenery.sign1", sign1);
ART("scenery.sign2", sign2);
ART("scenery.sign3", sign3);

// --- the tour guide: an owl in an explorer's hat, waving its little flag -------------

void tourguide(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    const double f = phase(frame);
    const double bob = 4 * std::sin(f);
    // The eyes shut for two of the sixteen frames.
    const bool blink = frame == 11 || frame == 12;
    const Color feathers = hex(0x9a7350), belly = hex(0xf1dcb8), hat = hex(0xd9c08a);

    ground_shadow(s, {128, 314}, 58, 8, 0.35);
    for (double fx : {108.0, 148.0}) {
        // All three toes are inked before any is coloured, so the gold joins at the ankle without
        // dark lines across it.
        for (double toe : {-8.0, 0.0, 8.0}) s.line({fx, 296}, {fx + toe, 314}, stroked(palette::outline, 7));
        for (double toe : {-8.0, 0.0, 8.0}) s.line({fx, 296}, {fx + toe, 313}, stroked(palette::gold, 3.5));
    }
    // Shadow and feet come before this group and stay planted; what follows is drawn inside it and
    // bobs by up to 4.
    auto body_group = s.group(Transform().translate(0, bob));
    // The flag on its stick, held up by the right wing.
    V2 grip{198, 182};
    V2 top{220, 64};
    s.line(grip, top, stroked(palette::outline, 7));
    s.line(grip, top, stroked(palette::wood, 3.5));
    // The same doubled angle drives the wing's wave further down, so flag and wing move in time.
    const double w2 = std::sin(f * 2);
    V2 fa = top + V2{1, 4}, fb = top + V2{4, 34};
    V2 fc{252, 38 + 3 * w2}, fd{250, 8 + 3 * w2};
    Path flag;
    flag.move(fa).quad({236, 2 + 6 * w2}, fd).line(fc).quad({238, 30 + 6 * w2}, fb).close();
    s.path(flag, filled(s.linear(fa, fc, {{0, lighten(palette::cloak, 0.2)}, {1, darken(palette::cloak, 0.15)}}))
                     .line(palette::outline, 3));
    s.circle(top, 4, filled(palette::gold).line(palette::outline, 2));
    // Body: an egg of feathers with a pale belly.
    Path body;
    body.smooth_closed({{128, 92}, {186, 130}, {196, 220}, {166, 292}, {128, 300}, {90, 292}, {60, 220}, {70, 130}}, 1);
    shaded(s, body, {60, 92}, {196, 300}, feathers, ink());
    Path bellyp;
    bellyp.smooth_closed({{128, 180}, {164, 214}, {158, 272}, {128, 290}, {98, 272}, {92, 214}}, 1);
    s.path(bellyp, filled(top_lit_gradient(s, 180, 290, belly)));
    for (int row = 0; row < 3; ++row)
        for (int k = -1; k <= 1; ++k) {
            // Odd rows shift by 9, half of the 18 between feathers, which staggers them like
            // shingles: the first row sits at x 106, 124 and 142, the second at 115, 133 and 151.
            V2 v{128 + k * 18.0 + (row % 2) * 9 - 4, 212 + row * 20.0};
            s.path(Path().move(v + V2{-7, 0}).quad(v + V2{0, 7}, v + V2{7, 0}),
                   stroked(with_alpha(feathers, 0.7), 2.2));
        }
    // Wings: the left folded, the right raised to the flag and waving.
    Path left;
    left.smooth_closed({{74, 150}, {54, 200}, {62, 250}, {84, 236}, {90, 190}}, 1);
    shaded(s, left, {54, 150}, {90, 250}, darken(feathers, 0.1), 4);
    double wave = 6 * std::sin(f * 2);
    Path right;
    // Only the two upper points follow the wave. The lower ones are fixed, so the wing stays
    // attached to the body, and it is painted after the stick so that it covers the grip.
    right.smooth_closed({{178, 160}, {206 + wave * 0.3, 168 + wave}, {204, 190}, {184, 214}, {170, 190}}, 1);
    shaded(s, right, {170, 160}, {206, 214}, darken(feathers, 0.1), 4);
    // Face: a heart-shaped disc, big eyes, a little beak.
    Path face;
    face.smooth_closed({{128, 128}, {150, 112}, {176, 126}, {172, 164}, {128, 184}, {84, 164}, {80, 126}, {106, 112}},
                       1);
    s.path(face,
           filled(s.radial({120, 140}, 70, {{0, hex(0xfff4e0)}, {1, hex(0xe7cfa6)}})).line(palette::outline, 3.5));
    for (double ex : {106.0, 150.0}) {
        if (blink) {
            s.path(Path().move({ex - 14, 146}).quad({ex, 154}, {ex + 14, 146}), stroked(palette::outline, 4));
            continue;
        }
        s.circle({ex, 144}, 17, filled(hex(0xffffff)).line(palette::outline, 3.5));
        s.circle({ex + 2, 146}, 11, filled(hex(0xf2a93b)));
        // The pupil is set a little right of and below the eye's centre and the glint up and to
        // the left, so the glint must come last to lie on top.
        s.circle({ex + 3, 147}, 6.5, filled(palette::outline));
        s.circle({ex - 1, 142}, 2.6, filled(palette::highlight));
    }
    Path beak;
    beak.move({120, 160})
        .quad({128, 156}, {136, 160})
        .quad({132, 172}, {128, 180})
        .quad({124, 172}, {120, 160})
        .close();
    s.path(beak, filled(top_lit_gradient(s, 156, 180, palette::gold)).line(palette::outline, 2.5));
    // The explorer's hat, with a band and a feather.
    s.ellipse({128, 98}, 74, 16, filled(top_lit_gradient(s, 82, 114, hat)).line(palette::outline, ink()));
    Path dome;
    dome.move({78, 98}).cubic({78, 40}, {178, 40}, {178, 98}).quad({128, 110}, {78, 98}).close();
    shaded(s, dome, {78, 48}, {178, 104}, hat, ink());
    s.path(Path().move({82, 88}).quad({128, 100}, {174, 88}), stroked(darken(palette::scarf, 0.1), 8));
    gloss(s, {106, 66}, 20, 8, -20, 0.6);
    Path plume;
    // The base points are fixed in the band while the tip moves by up to 3, half of the wing's
    // wave, so the plume quivers in time with it.
    plume.move({160, 86}).quad({184, 58 + wave * 0.4}, {196, 40 + wave * 0.5}).quad({178, 70}, {164, 90}).close();
    s.path(plume, filled(palette::scarf).line(palette::outline, 2.5));
}
ART("scenery.tourguide", tourguide);

}  // namespace
}  // namespace art
