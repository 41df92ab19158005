// Menus and splash: the gamepad illustration, the animated splash logo, the
// title logotype with its ribbon, the wisp that follows the mouse and a
// small lantern.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "font.h"
#include "hero_rig.h"
#include "paint.h"
#include "registry.h"

namespace art {
namespace {

// Draws the menu and splash artwork as vector shapes in design coordinates, which each draw
// function maps onto its sprite by calling fit before it paints. Lettering for the title and the
// splash logo takes one path: set_line places the letters, the caller may change their scale, and
// draw_lettering paints them in stacked passes. The subtitle sets its own letters along a curve
// instead. Only the logo and the wisp depend on the frame number, and they work out the whole
// picture from it, so no state passes from one frame to the next. ART ties each draw function to a
// sprite name.
const Color kGoldLight = hex(0xfff4b8);
const Color kGoldMid = hex(0xffc24a);
const Color kGoldDeep = hex(0xe9702a);
const Color kGhostLight = hex(0xf0fdff);
const Color kGhostMid = hex(0x8fe3f5);
const Color kGhostDeep = hex(0x3c9fd0);
const Color kNight = hex(0x1d2a4a);

// Rises from 0 to 1 but overshoots on the way, which gives the pop. At t = 0 the sum is 1 - 2.9 +
// 1.9 = 0, near t = 0.56 it peaks at about 1.12, and at t = 1 it settles on exactly 1. The clamp
// holds both ends, so callers may pass times before the start or after the end.
double ease_out_back(double t) {
    t = clamp01(t);
    const double c = 1.9;
    double u = t - 1;
    return 1 + (c + 1) * u * u * u + c * u * u;
}

// --- lettering -----------------------------------------------------------------

struct Letter {
    char ch;
    V2 baseline;  // left end of the letter's baseline
    double cap;
    double angle;  // degrees, around the letter's middle
    double scale;  // pop-in scale around the letter's middle
    bool ghost;    // cool "past self" colours instead of warm gold
};

// The pivot for tilt and pop-in. Since y grows downwards, the middle of a letter lies at its
// baseline minus a share of the cap height. The layout keeps its default tracking here, so the
// tracking given to set_line does not move the pivot.
V2 letter_centre(const Letter& l) {
    TextLayout lay;
    lay.cap = l.cap;
    return l.baseline + V2{glyph_advance(l.ch, lay) * 0.45, -l.cap * 0.45};
}

Svg::Group letter_space(Svg& s, const Letter& l, V2 offset = {0, 0}) {
    V2 c = letter_centre(l);
    Transform t;
    // Read from right to left: the letter's centre goes to the origin, is scaled and turned there,
    // then moves back with the offset added. The offset is applied last, so it is neither scaled
    // nor tilted, and shadows fall the same way under each letter however it leans.
    t.translate(c + offset).rotate(l.angle).scale(l.scale).translate(c * -1);
    return s.group(t);
}

// Lays out a line of letters centred on `centre`, with a playful bounce.
std::vector<Letter> set_line(const std::string& text, V2 centre, double cap, double bounce, double tracking,
                             size_t ghost_from) {
    TextLayout lay;
    lay.cap = cap;
    lay.tracking = tracking;
    // Starts half the measured width left of the centre, so the same layout must be used here and
    // for the advances in the loop, or the line drifts off centre.
    double x = centre.x - text_width(text, lay) / 2;
    std::vector<Letter> out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A sine of the index rather than a random number, so a given text gets the same bounce in
        // each frame. With a bounce of 3.7 the first letter has wob = sin(0.6) = 0.56, sits 2.1
        // units lower and turns by 0.73 degrees.
        double wob = std::sin(i * 1.7 + 0.6);
        // Adding half a cap height puts the baseline below the centre, so the capitals straddle
        // centre.y. The index counts spaces too, and ghost_from must be counted the same way.
        out.push_back(
            {text[i], {x, centre.y + cap / 2 + wob * bounce}, cap, wob * bounce * 0.35, 1.0, i >= ghost_from});
        x += glyph_advance(text[i], lay);
    }
    return out;
}

// Chunky candy lettering: shadow, extruded depth, ink outline, gradient
// body and a highlight, each pass over all letters so outlines never cut
// into a neighbour's body.
void draw_lettering(Svg& s, const std::vector<Letter>& letters, double weight) {
    // The ink width is what shows on each side of the body, so outline strokes add it twice. For a
    // weight of 14.8 the ink is 5.03 wide, and the outline stroke is 14.8 + 10.06 = 24.86.
    double ink_w = weight * 0.34;
    double depth = weight * 0.45;
    auto each = [&](auto fn) {
        for (const Letter& l : letters) {
            // Spaces have no shape to ink, and letters still at scale zero are skipped before a
            // collapsed transform is set up for them. A slightly overshooting scale above 1 passes
            // through unchanged.
            if (l.ch == ' ' || l.scale <= 0.01) continue;
            fn(l);
        }
    };
    each([&](const Letter& l) {
        auto g = letter_space(s, l, {depth * 0.6, depth * 1.5});
        s.path(glyph_path(l.ch, l.baseline, l.cap), stroked(with_alpha(palette::shadow, 0.3), weight + ink_w * 2.4));
    });
    each([&](const Letter& l) {
        // Four copies of the ink stroke stepped downwards make the solid block under the letters.
        // For a weight of 14.8 the steps are about 1.7 units apart against a stroke almost 25
        // wide, so the copies merge without gaps.
        for (int k = 4; k >= 1; --k) {
            auto g = letter_space(s, l, {depth * 0.25 * k / 4, depth * k / 4});
            s.path(glyph_path(l.ch, l.baseline, l.cap), stroked(palette::outline, weight + ink_w * 2));
        }
    });
    each([&](const Letter& l) {
        auto g = letter_space(s, l, {depth * 0.2, depth * 0.7});
        Color side = l.ghost ? darken(kGhostDeep, 0.35) : darken(kGoldDeep, 0.3);
        s.path(glyph_path(l.ch, l.baseline, l.cap), stroked(side, weight));
    });
    each([&](const Letter& l) {
        auto g = letter_space(s, l);
        s.path(glyph_path(l.ch, l.baseline, l.cap), stroked(palette::outline, weight + ink_w * 2));
    });
    each([&](const Letter& l) {
        auto g = letter_space(s, l);
        // Each letter gets its own ramp from cap height to baseline. The bounce is already in the
        // baseline, so a raised letter keeps the same colours at its top and foot as its
        // neighbours.
        double top = l.baseline.y - l.cap, bottom = l.baseline.y;
        Stops st = l.ghost ? Stops{{0, kGhostLight}, {0.5, kGhostMid}, {1, kGhostDeep}}
                           : Stops{{0, kGoldLight}, {0.5, kGoldMid}, {1, kGoldDeep}};
        s.path(glyph_path(l.ch, l.baseline, l.cap), stroked(s.linear({0, top}, {0, bottom}, st), weight));
    });
    each([&](const Letter& l) {
        // Shifted up and left by about 0.22 of the weight, with a half width of 0.13. That reaches
        // 0.35 from the stroke's middle, inside the body's 0.5, so the shine does not spill onto
        // the ink.
        auto g = letter_space(s, l, {-weight * 0.14, -weight * 0.17});
        s.path(glyph_path(l.ch, l.baseline, l.cap), stroked(with_alpha(palette::highlight, 0.75), weight * 0.26));
    });
}

// --- title -------------------------------------------------------------------

const char* const kTitle = "Second Self";
// An index into kTitle: "Second " takes up 0 to 6 with its space, so the S of "Self" is 7. Change
// it together with the title text.
constexpr size_t kSelfStarts = 7;  // "Self" takes the past self's colours

// Measures the text at a cap height of 100 and scales the result, taking width to grow in step
// with cap height. If the text measures 500 at cap 100, a width of 1220 gives 244. The text must
// have a width above zero, since it is the divisor.
double fit_cap(const std::string& text, double width, double tracking) {
    TextLayout lay;
    lay.cap = 100;
    lay.tracking = tracking;
    return 100 * width / text_width(text, lay);
}

// The past self trails behind a line of letters as a translucent echo.
void draw_echo(Svg& s, std::vector<Letter> letters, V2 offset, double weight) {
    for (Letter& l : letters) {
        if (l.ch == ' ' || l.scale <= 0.01) continue;
        l.baseline = l.baseline + offset;
        auto g = letter_space(s, l);
        s.path(glyph_path(l.ch, l.baseline, l.cap), stroked(kGhostMid, weight * 1.7));
    }
}

void draw_title(Canvas& c, int, const SpriteDef& def) {
    const double w = 1400, h = 300, tracking = 26;
    // The cap height is the smaller of 190 and what fits in 1220 units, which leaves 90 at each
    // side for thick strokes and sparkles. A longer title therefore shrinks instead of running off
    // the canvas.
    double cap = std::min(190.0, fit_cap(kTitle, w - 180, tracking));
    double weight = cap * 0.2;
    V2 centre{w / 2, h / 2 - 8};
    std::vector<Letter> letters = set_line(kTitle, centre, cap, cap * 0.05, tracking, kSelfStarts);
    {
        Svg& echo = c.layer(0.35);
        auto fit = echo.fit(def.width, def.height);
        draw_echo(echo, letters, {-cap * 0.12, -cap * 0.08}, weight);
    }
    Svg& s = c.layer(1);
    auto fit = s.fit(w, h);
    draw_lettering(s, letters, weight);
    // The sparkles hang on the first and last letters and scale with the cap height, so they
    // follow a change of text or size. The title must not be empty, because both ends of the list
    // are read.
    sparkle(s, {letters[0].baseline.x + cap * 0.05, centre.y - cap * 0.62}, cap * 0.13, kGoldLight);
    sparkle(s, {letters.back().baseline.x + cap * 0.55, centre.y - cap * 0.7}, cap * 0.1, kGhostLight);
    sparkle(s, {letters.back().baseline.x + cap * 0.75, centre.y - cap * 0.35}, cap * 0.05, kGhostLight);
}
ART("shell.title", draw_title);

// --- subtitle ribbon -----------------------------------------------------------

const char* const kSubtitle = "a tale of two worlds";

// The ribbon arches gently; u runs from -1 (left end) to 1 (right end).
double ribbon_y(double u) { return 10 * u * u; }

void draw_ribbon_tail(Svg& s, double dir, const Color& cloth) {
    // The sign of dir mirrors the tail. For dir = 1 it runs from x = 780 to 886, while the band
    // ends at 810, so 30 units are tucked behind it. The tails have to be painted before the band
    // for this to work.
    double x0 = 450 + dir * 330, x1 = 450 + dir * 436;
    double y = ribbon_y(1);
    Path tail;
    tail.move({x0, 36 + y})
        .line({x1, 36 + y})
        .line({x1 - dir * 22, 64 + y})
        .line({x1, 92 + y})
        .line({x0, 92 + y})
        .close();
    s.path(tail, filled(s.linear({0, 36 + y}, {0, 92 + y}, {{0, darken(cloth, 0.15)}, {1, darken(cloth, 0.45)}}))
                     .line(palette::outline, 5));
    Path fold;
    // A dark triangle below the tail's lower edge reads as cloth folding back behind the band. Its
    // outer side is at x = 808 on the right, just inside the band's end at 810.
    fold.move({x0, 92 + y}).line({x0 + dir * 28, 92 + y}).line({x0 + dir * 28, 104 + y}).close();
    s.path(fold, filled(darken(cloth, 0.65)).line(palette::outline, 4));
}

void draw_subtitle(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    auto fit = s.fit(900, 120);
    const Color cloth = hex(0xa8394f);
    draw_ribbon_tail(s, -1, cloth);
    draw_ribbon_tail(s, 1, cloth);
    std::vector<V2> top, bottom;
    for (int k = 0; k <= 20; ++k) {
        double u = k / 10.0 - 1;
        top.push_back({450 + u * 360, 20 + ribbon_y(u)});
        bottom.push_back({450 + u * 360, 84 + ribbon_y(u)});
    }
    // The lower edge is reversed so that the outline runs left to right along the top, drops at
    // the right end and comes back along the bottom. In the original order the band would cross
    // itself.
    std::vector<V2> back(bottom.rbegin(), bottom.rend());
    Path band;
    band.move(top[0]).smooth_through(top).line(back[0]).smooth_through(back).close();
    s.path(band, filled(s.linear({0, 20}, {0, 94}, {{0, lighten(cloth, 0.3)}, {0.45, cloth}, {1, darken(cloth, 0.35)}}))
                     .line(palette::outline, 5.5));
    Path stitch_top, stitch_bottom;
    std::vector<V2> st, sb;
    for (size_t k = 0; k < top.size(); ++k) {
        st.push_back(top[k] + V2{0, 8});
        sb.push_back(bottom[k] - V2{0, 8});
    }
    stitch_top.smooth_open(st);
    stitch_bottom.smooth_open(sb);
    for (const Path* p : {&stitch_top, &stitch_bottom}) s.path(*p, stroked(with_alpha(hex(0xffd9c0), 0.6), 2));
    // Letters ride the arch.
    TextLayout lay;
    lay.cap = 44;
    lay.tracking = 18;
    double x = 450 - text_width(kSubtitle, lay) / 2;
    for (char ch : std::string(kSubtitle)) {
        double adv = glyph_advance(ch, lay);
        // Maps a point near the letter's middle onto the ribbon's -1 to 1 range, with 360 as half
        // the band's length. The height and tilt are taken there rather than at the letter's left
        // edge.
        double u = (x + adv * 0.4 - 450) / 360;
        // The derivative of 10 * u * u over x, with u = (x - 450) / 360, is 20 * u / 360. Halfway
        // out, at u = 0.5, that is 0.028, a tilt of about 1.6 degrees; in the middle the letters
        // stand upright.
        double slope = std::atan(20 * u / 360) * 180 / kPi;
        V2 base{x, 75 + ribbon_y(u)};
        auto g = s.group(Transform().rotate(slope, base + V2{adv * 0.4, -20}));
        Path glyph = glyph_path(ch, base, lay.cap);
        s.path(glyph, stroked(palette::outline, 11.5));
        s.path(glyph, stroked(hex(0xfff1d6), 6));
        x += adv;
    }
}
ART("shell.title2", draw_subtitle);

// --- splash logo ---------------------------------------------------------------

void draw_backdrop(Svg& s, V2 c, double r, double appear) {
    if (appear <= 0) return;
    glow(s, c, r * 1.35, kGhostMid, 0.5 * appear);
    Paint sky = s.radial(c + V2{-r * 0.25, -r * 0.3}, r * 1.2, {{0, hex(0x3a5d8f)}, {0.6, hex(0x253d6b)}, {1, kNight}});
    // The disc grows faster than the rest fades in: it has its full radius once appear reaches 1 /
    // 1.4, about 0.71.
    s.circle(c, r * smoothstep(appear * 1.4), filled(sky).line(palette::outline, 7));
    // A few stars and a thin crescent of light on the disc's rim.
    Rng rng(99);
    for (int k = 0; k < 14; ++k) {
        // The fixed seed and the unchanging order of draws keep each star in its place from frame
        // to frame. The square root spreads stars evenly over the area instead of crowding them in
        // the middle, and its range puts them between 0.22 and 0.89 of the radius, clear of the
        // rim.
        double spread = std::sqrt(rng.range(0.05, 0.8)), angle = rng.range(0, 360);
        V2 p = c + polar(angle, r * spread);
        double tw = 0.5 + 0.5 * std::sin(k * 2.1 + appear * 6);
        s.circle(p, rng.range(1.2, 2.8), filled(kGhostLight).alpha(appear * (0.4 + 0.6 * tw)));
    }
    Path rim;
    // With y pointing down, the angles 200 to 290 cover the upper left of the disc, the same side
    // as the bright centre of the sky gradient.
    rim.move(c + polar(200, r - 8)).arc(r - 8, r - 8, 0, false, true, c + polar(290, r - 8));
    s.path(rim, stroked(with_alpha(kGhostLight, 0.45), 5).alpha(appear));
}

void draw_mound(Svg& s, V2 c, double w, double appear) {
    if (appear <= 0) return;
    auto g = s.group(Transform().translate(c).scale(1, appear));
    Path hill;
    hill.move({-w, 24}).cubic({-w * 0.8, -18}, {w * 0.8, -18}, {w, 24}).close();
    s.path(hill,
           filled(s.linear({0, -14}, {0, 24}, {{0, hex(0x9fd35a)}, {1, hex(0x4f953a)}})).line(palette::outline, 5));
}

// Both selves share this pose and differ only in breathe. The past self passes a constant and so
// holds still, while the living self passes a sine of the frame that swings between 0.2 and 1.
HeroPose logo_pose(double breathe) {
    HeroPose p;
    p.breathe = breathe;
    p.thigh[0] = 7;
    p.thigh[1] = -7;
    p.hand[0] = {-20, -88};
    p.hand[1] = {-8, -86};
    p.scarf_wind = 0.55;
    p.scarf_phase = breathe * 3;
    p.cloak_wind = 0.2;
    return p;
}

void draw_logo(Canvas& c, int frame, const SpriteDef&) {
    const double w = 800, h = 450;
    const V2 disc{400, 196};
    const double disc_r = 168;
    // The timeline ends at frame 43, and later frames repeat the last picture. The disc appears
    // over frames 0 to 10, the figures close in from 4 to 24, the glow grows from 22 to 28,
    // letters pop from 24 to about 40 and the glints finish at 42.
    int f = std::min(frame, 43);
    double appear = smoothstep(f / 10.0);
    double walk = smoothstep((f - 4) / 20.0);  // the two selves drift together
    double merged = smoothstep((f - 22) / 6.0);
    double figure_scale = 0.68;
    V2 ground{400, 292};

    Svg& back = c.svg();
    {
        auto fit = back.fit(w, h);
        draw_backdrop(back, disc, disc_r, appear);
        draw_mound(back, ground + V2{0, 2}, 150, smoothstep((f - 2) / 8.0));
        glow(back, ground + V2{-10, -90}, 120 * merged + 1, kGhostLight, 0.5 * merged);
    }
    // The past self: a translucent cool silhouette a step behind.
    {
        // The past self moves from 150 left of centre to 34 left, and rises by 6 so that it seems
        // to stand further back. The living self comes from 150 right to 26 right, so they end 60
        // units apart and overlap.
        V2 at = ground + V2{lerp(-150, -34, walk), lerp(0, -6, walk)};
        Svg& aura = c.layer(walk);
        auto fit_aura = aura.fit(w, h);
        glow(aura, at + V2{0, -100}, 110, kGhostMid, 0.45);
        // The figure is painted in one flat colour on its own layer and faded as a whole. The aura
        // needs a separate layer because it fades up to full strength, while the figure stops at
        // 0.6.
        Svg& ghost = c.layer(0.6 * walk);
        auto fit = ghost.fit(w, h);
        auto g = ghost.group(Transform().translate(at).scale(figure_scale));
        HeroLook look;
        look.flat = mix(kGhostLight, kGhostMid, 0.45);
        look.outline = 7;
        draw_hero(ghost, logo_pose(0.3), look);
    }
    // The living self, in full colour.
    {
        V2 at = ground + V2{lerp(150, 26, walk), 0};
        Svg& hero = c.layer(smoothstep((f - 4) / 7.0));
        auto fit = hero.fit(w, h);
        auto g = hero.group(Transform().translate(at).scale(figure_scale));
        draw_hero(hero, logo_pose(0.6 + 0.4 * std::sin(f * 0.5)));
    }
    // Title letters pop in one after another.
    Svg& front = c.layer(1);
    auto fit = front.fit(w, h);
    // The burst shows only while merged is strictly between its ends, frames 23 to 27. At frame 25
    // merged is 0.5, so the eight sparkles sit 85 units out at size 9.
    if (merged > 0 && merged < 1) {
        double burst = merged;
        for (int k = 0; k < 8; ++k) {
            V2 p = ground + V2{-4, -96} + polar(k * 45 + 20, 30 + burst * 110);
            sparkle(front, p, 12 * (1 - burst) + 3, k % 2 ? kGoldLight : kGhostLight, 1 - burst * 0.7);
        }
    }
    double cap = 74, weight = cap * 0.2;
    std::vector<Letter> letters = set_line(kTitle, {400, 372}, cap, cap * 0.05, 26, kSelfStarts);
    int shown = 0;
    for (Letter& l : letters) {
        if (l.ch == ' ') continue;
        // Each visible letter starts 1.3 frames after the one before and takes 4 frames. The space
        // does not advance shown, so it leaves no pause between the words; the tenth letter starts
        // at 24 + 11.7 and settles just before frame 40.
        l.scale = ease_out_back((f - 24 - shown * 1.3) / 4.0);
        ++shown;
    }
    draw_lettering(front, letters, weight);
    double final_glint = smoothstep((f - 38) / 4.0);
    if (final_glint > 0) {
        sparkle(front, {letters[0].baseline.x + 6, 330}, 12 * final_glint, kGoldLight, final_glint);
        sparkle(front, {letters.back().baseline.x + 40, 326}, 9 * final_glint, kGhostLight, final_glint);
    }
}
ART("shell.logo", draw_logo);

// --- gamepad illustration --------------------------------------------------------

void face_button(Svg& s, V2 c, char letter, Color col) {
    // The darker disc 4 units lower leaves a crescent below the face, which gives the button its
    // thickness.
    s.circle(c + V2{0, 4}, 21, filled(darken(col, 0.55)).line(palette::outline, 4.5));
    Paint face = s.radial(c + V2{-6, -8}, 28, {{0, lighten(col, 0.45)}, {0.6, col}, {1, darken(col, 0.3)}});
    s.circle(c, 21, filled(face).line(palette::outline, 4.5));
    gloss(s, c + V2{-5, -10}, 10, 4.5, -15, 0.7);
    Path g = centred_glyph(letter, c + V2{0, 10}, 20);
    s.path(g, stroked(palette::outline, 7));
    s.path(g, stroked(palette::highlight, 3.5));
}

void thumb_stick(Svg& s, V2 c) {
    s.circle(c, 38,
             filled(s.radial(c, 38, {{0, hex(0x1b1e2c)}, {0.8, hex(0x2a2f42)}, {1, hex(0x3a405a)}}))
                 .line(palette::outline, 5));
    s.circle(c + V2{0, 4}, 27, filled(hex(0x1a1c28)));
    Paint cap = s.radial(c + V2{-8, -10}, 34, {{0, hex(0x8a90a8)}, {0.5, hex(0x5b6179)}, {1, hex(0x33374b)}});
    s.circle(c, 27, filled(cap).line(palette::outline, 4.5));
    s.circle(c, 18, stroked(with_alpha(hex(0x2a2e40), 0.7), 3));
    s.circle(c, 11, stroked(with_alpha(hex(0x2a2e40), 0.5), 2.5));
    gloss(s, c + V2{-7, -12}, 12, 5, -20, 0.55);
}

void dpad(Svg& s, V2 c) {
    Path cross;
    double a = 13, b = 38;
    cross.move(c + V2{-a, -b})
        .line(c + V2{a, -b})
        .line(c + V2{a, -a})
        .line(c + V2{b, -a})
        .line(c + V2{b, a})
        .line(c + V2{a, a})
        .line(c + V2{a, b})
        .line(c + V2{-a, b})
        .line(c + V2{-a, a})
        .line(c + V2{-b, a})
        .line(c + V2{-b, -a})
        .line(c + V2{-a, -a})
        .close();
    {
        // The same cross shifted down by 5 makes the side of the pad, so both share one path and
        // cannot drift apart.
        auto g = s.group(Transform().translate(0, 5));
        s.path(cross, filled(hex(0x15171f)).line(palette::outline, 5));
    }
    s.path(cross,
           filled(lit_gradient(s, c - V2{b, b}, c + V2{b, b}, hex(0x4a4f66), 0.3, 0.4)).line(palette::outline, 5));
    for (int k = 0; k < 4; ++k) {
        double ang = k * 90 - 90;
        V2 tip = c + polar(ang, 30), l = c + polar(ang, 22) + polar(ang + 90, 6),
           rr = c + polar(ang, 22) + polar(ang - 90, 6);
        s.polygon({tip, l, rr}, filled(hex(0x9aa0b8)));
    }
    s.circle(c, 7, filled(hex(0x3a3f55)));
}

void draw_controller(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    auto fit = s.fit(640, 400);
    ground_shadow(s, {320, 370}, 270, 22, 0.35);
    // Shoulder buttons peek out behind the body.
    for (double dir : {-1.0, 1.0}) {
        V2 c0{320 + dir * 170, 92};
        s.rect(c0.x - 62, c0.y - 18, 124, 40,
               filled(top_lit_gradient(s, c0.y - 18, c0.y + 22, hex(0x5a607a))).line(palette::outline, 5), 16);
    }
    // The points go clockwise from the upper left and mirror around x = 320: a point at 120 has
    // its partner at 520. Move them in pairs to keep the grips equal.
    std::vector<V2> body = {{200, 96},  {320, 106}, {440, 96},  {520, 108}, {574, 156}, {602, 248}, {610, 320},
                            {584, 360}, {536, 356}, {492, 304}, {440, 272}, {320, 266}, {200, 272}, {148, 304},
                            {104, 356}, {56, 360},  {30, 320},  {38, 248},  {66, 156},  {120, 108}};
    Path shell;
    shell.smooth_closed(body, 1);
    s.path(shell, filled(s.linear({0, 96}, {0, 360}, {{0, hex(0x68708f)}, {0.35, hex(0x4b516b)}, {1, hex(0x2c3045)}}))
                      .line(palette::outline, 6.5));
    // Face plate and a long highlight along the top.
    std::vector<V2> plate = {{206, 116}, {320, 124}, {434, 116}, {508, 128}, {548, 166}, {548, 220},
                             {500, 250}, {320, 246}, {140, 250}, {92, 220},  {92, 166},  {132, 128}};
    Path face;
    face.smooth_closed(plate, 1);
    s.path(face, filled(with_alpha(hex(0x7a83a4), 0.35)));
    Path shine;
    shine.move({120, 122}).cubic({200, 104}, {440, 104}, {520, 122});
    s.path(shine, stroked(with_alpha(palette::highlight, 0.45), 6));
    thumb_stick(s, {178, 186});
    dpad(s, {248, 272});
    thumb_stick(s, {392, 272});
    // The four buttons sit 40 units from a shared middle at (466, 186).
    face_button(s, {466, 226}, 'A', hex(0x52b548));
    face_button(s, {506, 186}, 'B', hex(0xe0483a));
    face_button(s, {426, 186}, 'X', hex(0x3f86e0));
    face_button(s, {466, 146}, 'Y', hex(0xf2c23a));
    for (double x : {286.0, 354.0}) {
        s.rect(x - 17, 160, 34, 14, filled(hex(0x2e3246)).line(palette::outline, 3.5), 7);
        s.line({x - 8, 164}, {x + 8, 164}, stroked(with_alpha(palette::highlight, 0.35), 2));
    }
    // The home button carries the hero's hood.
    V2 home{320, 206};
    s.circle(
        home, 20,
        filled(s.radial(home + V2{-5, -6}, 26, {{0, lighten(palette::cloak, 0.4)}, {1, darken(palette::cloak, 0.3)}}))
            .line(palette::outline, 4.5));
    Path hood;
    hood.move(home + V2{0, -12})
        .cubic(home + V2{12, -12}, home + V2{13, 2}, home + V2{11, 11})
        .line(home + V2{-11, 11})
        .cubic(home + V2{-13, 2}, home + V2{-12, -12}, home + V2{0, -12})
        .close();
    s.path(hood, filled(darken(palette::cloak, 0.55)));
    s.circle(home + V2{-4, 1}, 2.2, filled(palette::highlight));
    s.circle(home + V2{4, 1}, 2.2, filled(palette::highlight));
}
ART("shell.controller", draw_controller);

// --- the application icon ----------------------------------------------------------

// The hero's hood twice: alive in front, its dead self a pale ghost behind,
// on a tile split between the two worlds' skies. One drawing for every size.
void draw_icon(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    auto fit = s.fit(256, 256);
    s.rect(8, 8, 240, 240,
           filled(s.linear({8, 8}, {248, 248},
                           {{0, hex(0x9fd4e8)}, {0.5, hex(0x7fb6d6)}, {0.5, hex(0x4a3f6b)}, {1, hex(0x2c2448)}}))
               .line(palette::outline, 10),
           48);
    auto hood = [&](V2 at, double r, Color cloth, double opacity) {
        Path p;
        p.move(at + V2{0, -r})
            .cubic(at + V2{r, -r}, at + V2{r * 1.08, r * 0.2}, at + V2{r * 0.92, r})
            .line(at + V2{-r * 0.92, r})
            .cubic(at + V2{-r * 1.08, r * 0.2}, at + V2{-r, -r}, at + V2{0, -r})
            .close();
        s.path(p,
               filled(lit_gradient(s, at - V2{r, r}, at + V2{r, r}, cloth)).line(palette::outline, 9).alpha(opacity));
        Path face;
        face.move(at + V2{0, -r * 0.55})
            .cubic(at + V2{r * 0.6, -r * 0.55}, at + V2{r * 0.62, r * 0.5}, at + V2{0, r * 0.5})
            .cubic(at + V2{-r * 0.62, r * 0.5}, at + V2{-r * 0.6, -r * 0.55}, at + V2{0, -r * 0.55})
            .close();
        s.path(face, filled(darken(cloth, 0.6)).alpha(opacity));
        for (double dx : {-0.22, 0.22})
            s.circle(at + V2{r * dx, 0}, r * 0.1, filled(palette::highlight).alpha(opacity));
    };
    // Order matters here: the pale hood goes down first, so the larger, opaque one covers part of
    // it.
    hood({166, 112}, 58, hex(0xdfe6ff), 0.55);
    hood({102, 150}, 70, palette::cloak, 1);
}
ART("shell.icon", draw_icon);

// --- wisp that follows the mouse -------------------------------------------------

void draw_wisp(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto fit = s.fit(64, 64);
    // One full turn over the animation. The bob uses p and the flap and glow use 2 * p, so they
    // meet their start again when the frames wrap. The max avoids dividing by a frame count of
    // zero.
    double p = 2 * kPi * frame / std::max(1, def.frames);
    V2 body{32, 33 + std::sin(p) * 1.5};
    glow(s, body, 30, hex(0xd8ff8a), 0.85 + 0.15 * std::sin(p * 2));
    double flap = std::sin(p * 2) * 28;
    for (double dir : {-1.0, 1.0}) {
        auto g = s.group(Transform().rotate(dir * (-20 + flap), body));
        s.ellipse(body + V2{dir * 11, -8}, 10, 5.5,
                  filled(with_alpha(hex(0xeafcff), 0.7)).line(with_alpha(palette::outline, 0.8), 1.6), dir * -25);
    }
    Paint core = s.radial(body + V2{-2, -2}, 9, {{0, hex(0xffffff)}, {0.5, hex(0xf6ff9a)}, {1, hex(0xb5e23c)}});
    s.circle(body, 7.5, filled(core).line(palette::outline, 1.8));
    s.circle(body + V2{-2.2, -0.5}, 1.3, filled(palette::outline));
    s.circle(body + V2{2.2, -0.5}, 1.3, filled(palette::outline));
    for (int k = 0; k < 3; ++k) {
        // The three dots run a third of a cycle apart, and each shrinks and fades as t goes to 1,
        // so the jump back to 0 is hidden. A cycle takes 8 frames whatever def.frames is, so the
        // trail loops smoothly when the count is a multiple of 8.
        double t = std::fmod(frame / 8.0 + k / 3.0, 1.0);
        V2 trail = body + V2{-6 - t * 18, 8 + t * 14 + std::sin(p + k) * 2};
        s.circle(trail, 2.2 * (1 - t) + 0.4, filled(hex(0xf6ff9a)).alpha(1 - t));
    }
}
ART("shell.wisp", draw_wisp);

// --- lantern -------------------------------------------------------------------

void draw_lantern(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    auto fit = s.fit(128, 128);
    const Color metal = hex(0x5a5670);
    V2 flame{64, 74};
    glow(s, flame, 62, hex(0xffc45a), 0.75);
    s.circle({64, 14}, 8, stroked(palette::outline, 7));
    s.circle({64, 14}, 8, stroked(lighten(metal, 0.3), 3));
    // Glass with the flame behind it.
    s.rect(42, 40, 44, 64, filled(s.radial(flame, 40, {{0, hex(0xfff6c2)}, {0.5, hex(0xffc864)}, {1, hex(0xd9783a)}})),
           8);
    Path fire;
    fire.move({64, 56}).cubic({72, 66}, {74, 80}, {64, 88}).cubic({54, 80}, {56, 66}, {64, 56}).close();
    s.path(fire, filled(s.linear({0, 56}, {0, 88}, {{0, hex(0xffffff)}, {0.5, hex(0xfff08a)}, {1, hex(0xff9a3a)}})));
    s.rect(61, 86, 6, 10, filled(hex(0xf4ecd6)).line(palette::outline, 1.5), 2);
    // The glass outline is drawn again after the flame and candle so that its ink lies on top of
    // them. The cap and the base come later still and cover its upper and lower edges.
    s.rect(42, 40, 44, 64, stroked(palette::outline, 4.5), 8);
    s.line({50, 46}, {50, 98}, stroked(with_alpha(palette::highlight, 0.7), 3));
    for (double x : {42.0, 64.0, 86.0}) s.line({x, 40}, {x, 104}, stroked(palette::outline, 4));
    Path cap;
    cap.move({34, 42}).line({48, 22}).line({80, 22}).line({94, 42}).close();
    s.path(cap, filled(top_lit_gradient(s, 22, 42, metal, 0.35, 0.3)).line(palette::outline, 4.5));
    s.rect(36, 102, 56, 12, filled(top_lit_gradient(s, 102, 114, metal, 0.35, 0.3)).line(palette::outline, 4.5), 4);
    s.rect(56, 114, 16, 6, filled(darken(metal, 0.3)).line(palette::outline, 3.5), 2);
}
ART("shell.lantern", draw_lantern);

}  // namespace
}  // namespace art
