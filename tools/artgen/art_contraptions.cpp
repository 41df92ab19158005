// Contraptions and collectibles: barriers, levers, plates, cannons and
// turrets with their balls, the bounce plate on its tripod, the crate, the
// sword, the gate, the barrel, stars and the star sign. Everything is drawn
// in sprite pixels; light comes from the top-left as everywhere else.
#include <cmath>
#include <vector>

#include "paint.h"
#include "registry.h"

namespace art {
namespace {

// Several sprites draw on the same iron, wood and lamp tones, so a change to one of these
// recolours those sprites together. Lighter and darker variants are derived from them at the point
// of use with lighten, darken and mix.
const Color kIron = palette::iron;
const Color kIronDark = hex(0x5f6475);
const Color kBronze = hex(0xd0954a);
const Color kWood = palette::wood;
const Color kWoodDark = hex(0x8a5a33);
const Color kWoodLight = hex(0xd9a66b);
const Color kLampOff = hex(0x6b5f6e);
const Color kLampGreen = hex(0x7ee06a);
const Color kLampRed = hex(0xf0604a);
const Color kWarnYellow = hex(0xf2c94c);

// Maps a frame number to progress through the animation, 0 at the first frame and exactly 1 at the
// last. With five frames, frame 2 gives 2 / 4 = 0.5. The cast keeps the division from being an
// integer one, and a single-frame sprite gets 0 instead of a division by zero.
double frame_t(int frame, const SpriteDef& def) {
    return def.frames > 1 ? static_cast<double>(frame) / (def.frames - 1) : 0.0;
}

// The highlight sits up and to the left by 0.3 r each way and has radius 0.35 r. Its farthest
// point is therefore about 0.77 r from the centre, inside the bolt at whatever size. The outline
// stays 1.8 wide, so it looks heavier on small bolts.
void bolt(Svg& s, V2 c, double r) {
    s.circle(c, r, filled(lit_gradient(s, c - V2{r, r}, c + V2{r, r}, hex(0xc3bfce))).line(palette::outline, 1.8));
    s.circle(c - V2{r * 0.3, r * 0.3}, r * 0.35, filled(with_alpha(palette::highlight, 0.8)));
}

// A round lamp, lit or dark.
void lamp(Svg& s, V2 c, double r, Color lit, bool on) {
    // The glow goes down before the body so that it shows only as a halo around the lamp. An unlit
    // lamp has none and takes the grey body colour, whatever `lit` is.
    if (on) glow(s, c, r * 2.6, lit, 0.9);
    Color body = on ? lit : kLampOff;
    s.circle(c, r,
             filled(s.radial(c - V2{r * 0.3, r * 0.3}, r * 1.3, {{0, lighten(body, 0.55)}, {1, darken(body, 0.25)}}))
                 .line(palette::outline, 2));
    s.circle(c - V2{r * 0.35, r * 0.35}, r * 0.3, filled(with_alpha(palette::highlight, on ? 0.9 : 0.5)));
}

// Wooden planks filling a rectangle, with their seams and a little grain.
void planks(Svg& s, double x, double y, double w, double h, int count, Color base, std::uint64_t seed) {
    // The generator is local and seeded by the caller, so the same seed gives the same planks on
    // each run. Adding, removing or reordering a draw below shifts the values that follow it and
    // changes the later planks too.
    Rng rng(seed);
    // `count` must be at least 1. The barrier splits 72 pixels into 3 planks of 24, the crate 128
    // into 4 of 32.
    double pw = w / count;
    for (int i = 0; i < count; ++i) {
        double px = x + i * pw;
        Color c = mix(base, kWoodLight, rng.range(0, 0.35));
        s.rect(px, y, pw, h, filled(lit_gradient(s, {px, y}, {px + pw, y + h}, c, 0.2, 0.25)));
        for (int k = 0; k < 3; ++k) {
            // Grain starts in the middle 60 percent of the plank's width. On the narrowest plank
            // used here, 24 wide, that is 4.8 pixels from the edge, more than the sideways drift
            // of at most 4, so the strokes don't cross a seam.
            double gx = px + rng.range(pw * 0.2, pw * 0.8);
            // A grain stroke is a quarter of the height long and starts no lower than 0.7 h, so it
            // ends at 0.95 h at the latest, still on the plank.
            double gy = y + rng.range(0, h * 0.7);
            // Both offsets are drawn here, in a fixed order, and not inside the call below: C++
            // leaves the order of evaluating function arguments open, so the picture could
            // otherwise differ between compilers.
            double end_dx = rng.range(-3, 3), bend_dx = rng.range(-4, 4);
            Path g;
            g.move({gx, gy}).quad({gx + bend_dx, gy + h * 0.12}, {gx + end_dx, gy + h * 0.25});
            s.path(g, stroked(with_alpha(kWoodDark, 0.45), 2));
        }
        // Seams belong between planks, so the first plank gets none on its left, where the
        // rectangle's own edge runs. They stop 2 pixels short at both ends to stay off the outline
        // that callers put around the planks.
        if (i > 0) s.line({px, y + 2}, {px, y + h - 2}, stroked(with_alpha(kWoodDark, 0.9), 3));
    }
}

// --- barrier ---------------------------------------------------------------

void draw_barrier(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    // The iron frame, then the wooden leaf inside it.
    s.rect(14, 6, 100, 500,
           filled(lit_gradient(s, {14, 6}, {114, 506}, kIron, 0.3, 0.35)).line(palette::outline, ink()), 14);
    planks(s, 28, 26, 72, 446, 3, kWood, 71);
    // planks() draws no border of its own, so the leaf is outlined afterwards, over the plank
    // edges.
    s.rect(28, 26, 72, 446, stroked(palette::outline, 3));
    // Cross bands with bolts hold the planks.
    for (double by : {70.0, 250.0, 420.0}) {
        // The lowest band ends at 420 + 24 = 444, which leaves a strip of wood visible above the
        // foot at 470.
        s.rect(18, by, 92, 24, filled(top_lit_gradient(s, by, by + 24, kIronDark, 0.35, 0.3)).line(palette::outline, 3),
               4);
        for (double bx : {30.0, 64.0, 98.0}) bolt(s, {bx, by + 12}, 4.5);
    }
    // A striped foot warns that the gate moves.
    s.rect(18, 470, 92, 30, filled(kWarnYellow).line(palette::outline, 3), 4);
    // Each stripe leans right, its top edge 14 pixels further along than its bottom edge. Clamping
    // x to 18..110 cuts the stripes off at the foot's sides: the first one's bottom edge runs from
    // 18 instead of 8, and the last one's top corners, 122 and 110, both land on 110, leaving a
    // triangle.
    for (int k = 0; k < 5; ++k) {
        auto inside = [](double px) { return std::fmin(std::fmax(px, 18.0), 110.0); };
        double x0 = 8 + k * 22;
        Path stripe;
        stripe.move({inside(x0), 500})
            .line({inside(x0 + 12), 500})
            .line({inside(x0 + 26), 470})
            .line({inside(x0 + 14), 470})
            .close();
        s.path(stripe, filled(with_alpha(palette::outline, 0.85)));
    }
    // The stripes reach the foot's top and bottom edges and cover part of its outline, so the
    // outline is stroked again on top.
    s.rect(18, 470, 92, 30, stroked(palette::outline, 3), 4);
    // Light catches the frame's left edge.
    s.line({22, 18}, {22, 460}, stroked(with_alpha(palette::highlight, 0.45), 4));
}
ART("contraptions.barrier", draw_barrier);

// --- levers ------------------------------------------------------------------

enum class LeverLook { wire, barrier, reset };

// Marks reach at most 12 pixels from `c` and their stroke adds 1.75, which just fits the
// 28-pixel-high brass plate they are centred on. A new look needs its own case, or its plate stays
// blank.
void lever_symbol(Svg& s, LeverLook look, V2 c) {
    Style mark = stroked(with_alpha(palette::outline, 0.75), 3.5);
    switch (look) {
        case LeverLook::wire: {  // a spark: what it powers is a machine
            Path p;
            p.move(c + V2{3, -12}).line(c + V2{-6, 1}).line(c + V2{2, 1}).line(c + V2{-3, 12});
            s.path(p, mark);
            break;
        }
        case LeverLook::barrier:  // a gate's bars
            for (double dx : {-8.0, 0.0, 8.0}) s.line(c + V2{dx, -10}, c + V2{dx, 10}, mark);
            s.line(c + V2{-12, -10}, c + V2{12, -10}, mark);
            break;
        case LeverLook::reset: {  // an arrow running back round to where it started
            // Angles are in degrees with y pointing down, so -90 is straight up. The arc starts
            // just left of the top at -100 and runs anticlockwise through 300 degrees to end at
            // -40, up and to the right, which leaves a gap of 60 degrees.
            const V2 end = c + polar(-40, 9);
            Path p;
            p.move(c + polar(-100, 9)).arc(9, 9, 0, true, false, end);  // the long way round, anticlockwise
            s.path(p, mark);
            // On a circle run anticlockwise, the heading at angle a is a - 90, here -130; the
            // opposite direction is 50. The two barbs spread 35 degrees to either side of it, at
            // 15 and 85, so moving `end` or turning the arc round means working this out again.
            const double back = 50;  // against the arrow's heading at its tip
            s.path(Path().move(end + polar(back - 35, 7)).line(end).line(end + polar(back + 35, 7)), mark);
            break;
        }
    }
}

// Shared by the three levers, which differ only in knob colour and plate symbol. Paint order does
// the layering: shadow, handle and knob first, then the housing over the handle's foot, then the
// plate and lamps on the housing.
void draw_lever_common(Canvas& c, int frame, const SpriteDef& def, LeverLook look, Color knob) {
    Svg& s = c.svg();
    const double t = frame_t(frame, def);
    const V2 pivot{80, 146};
    ground_shadow(s, {80, 188}, 60, 6);
    // Handle behind the housing: off leans left, on leans right.
    const double angle = -90 + lerp(-40, 40, smoothstep(t));
    const V2 tip = pivot + polar(angle, 86);
    // A dark capsule slightly larger than the bright one drawn next leaves a rim around the
    // handle. Both must use the same pivot and tip, or the rim becomes lopsided.
    s.path(capsule(pivot, tip, 8, 6), filled(palette::outline).line(palette::outline, 4));
    s.path(capsule(pivot, tip, 6.5, 4.5), filled(lit_gradient(s, tip - V2{8, 8}, pivot + V2{8, 8}, hex(0xb9b8c4))));
    s.circle(tip, 16,
             filled(s.radial(tip - V2{5, 5}, 20, {{0, lighten(knob, 0.5)}, {0.6, knob}, {1, darken(knob, 0.3)}}))
                 .line(palette::outline, ink(0.8)));
    gloss(s, tip + V2{-5, -6}, 6, 3.5, -35, 0.8);
    // The housing: a rounded iron block with a slot for the handle.
    Path house;
    house.move({28, 188})
        .line({28, 150})
        .quad({28, 120}, {58, 118})
        .line({102, 118})
        .quad({132, 120}, {132, 150})
        .line({132, 188})
        .close();
    shaded(s, house, {28, 118}, {132, 188}, kIron, ink());
    s.rect(52, 124, 56, 10, filled(hex(0x3b3346)).line(palette::outline, 2), 5);
    s.circle(
        pivot, 10,
        filled(lit_gradient(s, pivot - V2{10, 10}, pivot + V2{10, 10}, hex(0xd6d2de))).line(palette::outline, 2.5));
    // A brass plate with what the lever drives, and the two lamps.
    s.rect(58, 156, 44, 28,
           filled(lit_gradient(s, {58, 156}, {102, 184}, palette::gold, 0.3, 0.3)).line(palette::outline, 2.5), 5);
    lever_symbol(s, look, {80, 170});
    // Red covers the first half of the throw and green only its end, so in between both lamps are
    // dark. With five frames, 0 and 1 show red, 2 and 3 neither, and 4 green. The test against 1.0
    // holds because the last frame divides a number by itself. A single-frame lever shows red.
    lamp(s, {42, 168}, 6.5, kLampRed, t < 0.5);
    lamp(s, {118, 168}, 6.5, kLampGreen, t >= 1.0);
    s.line({34, 130}, {34, 182}, stroked(with_alpha(palette::highlight, 0.4), 3));
}

void draw_lever(Canvas& c, int frame, const SpriteDef& def) {
    draw_lever_common(c, frame, def, LeverLook::wire, hex(0x4aa3df));
}
void draw_levelbarrier(Canvas& c, int frame, const SpriteDef& def) {
    draw_lever_common(c, frame, def, LeverLook::barrier, palette::scarf);
}
void draw_leverreset(Canvas& c, int frame, const SpriteDef& def) {
    draw_lever_common(c, frame, def, LeverLook::reset, palette::gold);
}
ART("contraptions.lever", draw_lever);
ART("contraptions.levelbarrier", draw_levelbarrier);
ART("contraptions.leverreset", draw_leverreset);

// --- pressure plate ------------------------------------------------------------

void draw_plate(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    // Frame 1 is the pressed plate; any other frame draws it free.
    const bool pressed = frame == 1;
    // The housing sunk into the ground.
    Path base;
    base.move({4, 63}).line({16, 40}).line({176, 40}).line({188, 63}).close();
    shaded(s, base, {4, 40}, {188, 63}, kIronDark, ink(0.8));
    // The slab: raised when free, flush when pressed.
    const double top = pressed ? 36 : 22, h = pressed ? 12 : 20;
    s.rect(22, top, 148, h,
           filled(top_lit_gradient(s, top, top + h, hex(0xe0c98f), 0.35, 0.3)).line(palette::outline, ink(0.8)), 6);
    // The chevrons are placed as fractions of the slab's height, so they flatten with it: 8 pixels
    // deep when free, 4.8 when pressed.
    for (double gx : {60.0, 96.0, 132.0}) {
        Path chevron;
        chevron.move({gx - 10, top + h * 0.3}).line({gx, top + h * 0.7}).line({gx + 10, top + h * 0.3});
        s.path(chevron, stroked(with_alpha(kWoodDark, 0.7), 3));
    }
    s.line({30, top + 3}, {162, top + 3}, stroked(with_alpha(palette::highlight, 0.7), 2.5));
    // The two lamps sit 74 pixels to either side of the plate's middle at x = 96, and light
    // together.
    lamp(s, {182 - 12, 52}, 5, kLampGreen, pressed);
    lamp(s, {22, 52}, 5, kLampGreen, pressed);
}
ART("contraptions.plate", draw_plate);

// --- cannon ---------------------------------------------------------------------

// The barrel lies along y = 96 with its pivot (the trunnions) at x = 96.
Path barrel_outline() {
    // The outline is mirrored about the axis y = 96: 50 pairs with 142, 52 with 140, 54 with 138
    // and 62 with 130. Move both points of a pair, or the barrel looks bent. The last curve ends
    // on the starting point and forms the rounded breech.
    Path p;
    p.move({52, 52})
        .line({150, 50})
        .line({426, 62})
        .line({434, 54})
        .line({466, 52})
        .quad({474, 96}, {466, 140})
        .line({434, 138})
        .line({426, 130})
        .line({150, 142})
        .line({52, 140})
        .quad({34, 96}, {52, 52})
        .close();
    return p;
}

// Two chains of seven links cross the barrel, each link 6 right of and 14 below the one before,
// from y = 54 to 138. Each stroke is laid twice, a wide dark one and a narrower light one over it,
// which leaves a 2-pixel outline on either side.
void draw_chains(Svg& s) {
    for (double cx : {214.0, 352.0}) {
        for (int k = -3; k <= 3; ++k) {
            V2 c{cx + k * 6.0, 96 + k * 14.0};
            // Adding 3 makes the count run from 0 to 6, so the links alternate with a face-on one
            // at both ends: four face-on, three seen from the side.
            bool flat = (k + 3) % 2 == 0;
            Style st = stroked(palette::outline, 9);
            Style body = stroked(lighten(kIron, 0.25), 5);
            if (flat) {
                s.ellipse(c, 12, 7, st, -70);
                s.ellipse(c, 12, 7, body, -70);
            } else {
                s.line(c - V2{2, 7}, c + V2{2, 7}, stroked(palette::outline, 8));
                s.line(c - V2{2, 7}, c + V2{2, 7}, stroked(kIron, 4));
            }
        }
    }
    // A padlock hangs from the chains.
    V2 lock{284, 150};
    Path shackle;
    // The arc's ends are 20 pixels apart and its radius is 10, so it is an exact half circle over
    // the top. The legs end 2 pixels below the top of the lock's body, which is painted later and
    // hides their ends.
    shackle.move(lock + V2{-10, -8})
        .line(lock + V2{-10, -18})
        .arc(10, 10, 0, false, true, lock + V2{10, -18})
        .line(lock + V2{10, -8});
    s.path(shackle, stroked(palette::outline, 8));
    s.path(shackle, stroked(kIron, 4));
    s.rect(lock.x - 16, lock.y - 10, 32, 28,
           filled(lit_gradient(s, lock - V2{16, 10}, lock + V2{16, 18}, palette::gold)).line(palette::outline, 3), 5);
    s.circle(lock + V2{0, 3}, 4, filled(palette::outline));
    s.line(lock + V2{0, 4}, lock + V2{0, 11}, stroked(palette::outline, 3));
}

// Parts are painted back to front: the knob first, so that the breech overlaps it, then the body,
// rings, muzzle and trunnion. The chains of frame 1 come last because they wrap around the whole
// barrel.
void draw_barrel(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    Paint bronze = s.linear(
        {0, 50}, {0, 142},
        {{0, lighten(kBronze, 0.45)}, {0.3, lighten(kBronze, 0.15)}, {0.65, kBronze}, {1, darken(kBronze, 0.45)}});
    // The cascabel knob at the breech.
    s.circle({34, 96}, 14, filled(lit_gradient(s, {20, 82}, {48, 110}, kBronze)).line(palette::outline, ink(0.8)));
    s.path(barrel_outline(), filled(bronze).line(palette::outline, ink()));
    // Reinforcing rings and the muzzle swell.
    for (double rx : {150.0, 300.0}) {
        // The rings must stand slightly proud of a tapering barrel. Its half height is 46 at x =
        // 150 and about 39.5 at x = 300, against 47 and 42 for the rings.
        double half = rx < 200 ? 47 : 42;
        s.rect(rx - 9, 96 - half, 18, half * 2,
               filled(s.linear({0, 96 - half}, {0, 96 + half},
                               {{0, lighten(kBronze, 0.5)}, {0.5, kBronze}, {1, darken(kBronze, 0.5)}}))
                   .line(palette::outline, 3),
               5);
    }
    s.ellipse({468, 96}, 8, 34, filled(hex(0x2a1e33)).line(palette::outline, 3));
    s.ellipse({470, 96}, 4, 24, filled(hex(0x120c18)));
    // Highlight along the top, where the sky lights it.
    s.path(Path().move({60, 64}).line({420, 72}), stroked(with_alpha(palette::highlight, 0.55), 6));
    // The trunnion at the pivot.
    s.circle({96, 96}, 15, filled(lit_gradient(s, {81, 81}, {111, 111}, kBronze)).line(palette::outline, 3));
    if (frame == 1) draw_chains(s);
}
ART("contraptions.barrel", draw_barrel);

// Carriage pieces share one frame: the pivot at (192, 128), the ground at y = 320.
void wheel(Svg& s, V2 c, double r, double shade) {
    // `shade` darkens the wood and iron, from 0 for a wheel in full light upwards. The discs
    // shrink by fixed amounts, so `r` must be well above 24; at the 72 used here they have radii
    // of 72, 63 and 48.
    const Color rim = darken(kWood, shade), tyre = darken(kIronDark, shade);
    s.circle(c, r, filled(tyre).line(palette::outline, ink()));
    s.circle(c, r - 9, filled(lit_gradient(s, c - V2{r, r}, c + V2{r, r}, rim, 0.2, 0.3)).line(palette::outline, 2.5));
    s.circle(c, r - 24, filled(darken(rim, 0.35)).line(palette::outline, 2.5));
    // Ten spokes, 36 degrees apart, run from 12 pixels off the centre to r - 14, which is on the
    // wooden rim. Their inner ends disappear under the hub of radius 16, so the hub has to be
    // drawn after them.
    for (int k = 0; k < 10; ++k) {
        V2 d = polar(k * 36.0 + 9, 1);
        s.line(c + d * 12, c + d * (r - 14), stroked(palette::outline, 9));
        s.line(c + d * 12, c + d * (r - 14), stroked(lighten(rim, 0.1), 5));
    }
    s.circle(c, 16,
             filled(lit_gradient(s, c - V2{16, 16}, c + V2{16, 16}, darken(kIron, shade))).line(palette::outline, 3));
    s.circle(c, 5, filled(palette::outline));
    // Only a lightly shaded wheel catches the light, so the far wheel at 0.4 gets no highlight.
    // The arc covers 60 degrees of the upper left, from 200 to 260.
    if (shade < 0.2)
        s.path(Path().move(c + polar(200, r - 4)).arc(r - 4, r - 4, 0, false, true, c + polar(260, r - 4)),
               stroked(with_alpha(palette::highlight, 0.5), 3));
}

// Both cheeks come from this one list of points, so a change of shape keeps them matched. The far
// cheek is the same outline moved 18 right and 6 up.
Path cheek_outline(V2 shift) {
    std::vector<V2> pts = {{36, 312},  {60, 286},  {150, 170}, {168, 140}, {214, 140},
                           {236, 158}, {244, 214}, {196, 246}, {92, 316}};
    for (V2& p : pts) p = p + shift;
    return Path().polyline(pts).close();
}

// The far wheel stands 30 pixels right of the near one and 4 higher. The near wheel touches the
// ground line at 248 + 72 = 320, the far one ends at 316, which sets it back in depth.
void draw_wheel_back(Canvas& c, int, const SpriteDef&) { wheel(c.svg(), {236, 244}, 72, 0.4); }
void draw_wheel_front(Canvas& c, int, const SpriteDef&) { wheel(c.svg(), {206, 248}, 72, 0.0); }

// This is the one carriage piece that draws a ground shadow; adding it to another would darken the
// ground twice where the pieces overlap.
void draw_base_back(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    ground_shadow(s, {190, 318}, 170, 9, 0.4);
    // The corners given for the shading are fixed numbers and do not follow the shift, so adjust
    // them along with it.
    shaded(s, cheek_outline({18, -6}), {50, 130}, {260, 310}, darken(kWood, 0.35), ink());
}

void draw_base_front(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    Path cheek = cheek_outline({0, 0});
    shaded(s, cheek, {36, 140}, {244, 316}, kWood, ink());
    // Grain and iron fittings along the cheek.
    s.path(Path().move({76, 292}).line({168, 176}), stroked(with_alpha(kWoodDark, 0.6), 3));
    s.path(Path().move({104, 296}).line({196, 200}), stroked(with_alpha(kWoodDark, 0.5), 2.5));
    s.path(Path().move({52, 300}).line({66, 284}), stroked(kIronDark, 10));
    for (V2 b : {V2{70, 290}, V2{160, 178}, V2{226, 204}}) bolt(s, b, 5);
    // The cap square strapped over the trunnion.
    Path cap;
    // The arc of radius 24 spans 168 to 216, a half circle centred on the pivot (192, 128). That
    // leaves room around the barrel's trunnion of radius 15, and the straight sides run down past
    // the cheek's top edge at y = 140.
    cap.move({168, 146}).line({168, 128}).arc(24, 24, 0, false, true, {216, 128}).line({216, 146}).close();
    s.path(cap, filled(lit_gradient(s, {168, 104}, {216, 146}, kIronDark, 0.35, 0.3)).line(palette::outline, 3.5));
    bolt(s, {174, 140}, 4);
    bolt(s, {210, 140}, 4);
}
ART("contraptions.wheel_back", draw_wheel_back);
ART("contraptions.base_back", draw_base_back);
ART("contraptions.base_front", draw_base_front);
ART("contraptions.wheel_front", draw_wheel_front);

// --- turret -------------------------------------------------------------------------

void draw_turret(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    const V2 ctr{128, 128};
    // The barrel points along the turret's angle (right at 0).
    s.rect(140, 106, 96, 44,
           filled(s.linear({0, 106}, {0, 150}, {{0, lighten(kIron, 0.45)}, {0.5, kIron}, {1, darken(kIron, 0.45)}}))
               .line(palette::outline, ink()),
           6);
    s.rect(228, 100, 22, 56,
           filled(s.linear({0, 100}, {0, 156}, {{0, lighten(kIronDark, 0.4)}, {1, darken(kIronDark, 0.4)}}))
               .line(palette::outline, ink(0.8)),
           5);
    s.ellipse({250, 128}, 4, 18, filled(hex(0x120c18)));
    s.line({150, 114}, {224, 114}, stroked(with_alpha(palette::highlight, 0.5), 4));
    // The dome, riveted round its rim.
    s.circle(ctr, 74,
             filled(s.radial(ctr - V2{26, 26}, 110, {{0, lighten(kIron, 0.5)}, {0.55, kIron}, {1, darken(kIron, 0.5)}}))
                 .line(palette::outline, ink()));
    s.circle(ctr, 56, stroked(with_alpha(palette::outline, 0.5), 3));
    // Twelve rivets, 30 degrees apart, sit at radius 65. With their own radius of 4 they cover 61
    // to 69, between the inner ring at 56 and the dome's edge at 74.
    for (int k = 0; k < 12; ++k) bolt(s, ctr + polar(k * 30.0, 65), 4);
    s.circle(ctr, 26,
             filled(s.radial(ctr - V2{8, 8}, 34, {{0, lighten(kLampRed, 0.4)}, {1, darken(kLampRed, 0.35)}}))
                 .line(palette::outline, 3));
    gloss(s, ctr + V2{-30, -34}, 26, 12, -35, 0.7);
}
ART("contraptions.turret", draw_turret);

// The yoke is painted last because its band, y 194 to 214 in the middle, covers the column's top
// edge at 196. Its points are mirrored about x = 128, the same x as the centre of the turret's
// dome.
void draw_turret_stand(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    ground_shadow(s, {128, 252}, 80, 6);
    // A column and foot, and a yoke that cradles the dome from below.
    Path column;
    column.move({106, 196}).line({150, 196}).line({168, 238}).line({88, 238}).close();
    shaded(s, column, {88, 196}, {168, 238}, kIronDark, ink());
    s.rect(66, 234, 124, 20, filled(top_lit_gradient(s, 234, 254, kIronDark, 0.3, 0.35)).line(palette::outline, ink()),
           8);
    Path yoke;
    yoke.move({48, 150})
        .quad({58, 214}, {128, 214})
        .quad({198, 214}, {208, 150})
        .line({188, 150})
        .quad({180, 194}, {128, 194})
        .quad({76, 194}, {68, 150})
        .close();
    shaded(s, yoke, {48, 150}, {208, 214}, kIron, ink());
    bolt(s, {58, 156}, 5);
    bolt(s, {198, 156}, 5);
    s.path(Path().move({62, 170}).quad({76, 204}, {120, 206}), stroked(with_alpha(palette::highlight, 0.45), 3));
}
ART("contraptions.turret_stand", draw_turret_stand);

// --- cannonball -----------------------------------------------------------------------

void draw_ball(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    const V2 ctr{48, 48};
    // Frames 0 and 1 are two phases of the live ball; any later frame draws the dead one. In both,
    // the trail comes first and extends left from the ball's centre, so the ball covers its wide
    // end.
    if (frame < 2) {
        // A live ball: a bright orb of revival light with a comet tail behind it.
        const Color life = hex(0xb8fff0);
        Path tail;
        tail.move({48, 26}).quad({20, 34}, {2, 48}).quad({20, 62}, {48, 70}).close();
        // The tail fades from transparent at its tip, x = 2, to 0.7 at the ball's centre, so it
        // has no hard end.
        s.path(tail, filled(s.linear({2, 48}, {48, 48},
                                     {{0, with_alpha(palette::magic, 0)}, {1, with_alpha(palette::magic, 0.7)}})));
        glow(s, ctr, 46, palette::magic, frame == 0 ? 0.9 : 1.1);
        s.circle(ctr, 27,
                 filled(s.radial(ctr - V2{8, 8}, 34, {{0, hex(0xffffff)}, {0.5, life}, {1, hex(0x49c9c2)}}))
                     .line(hex(0x1f6f78), 3.5));
        gloss(s, ctr + V2{-9, -10}, 9, 5, -35, 0.9);
        // A heart: this one brings the dead back.
        Path heart;
        heart.move({48, 60}).cubic({30, 48}, {36, 34}, {48, 42}).cubic({60, 34}, {66, 48}, {48, 60}).close();
        s.path(heart, filled(hex(0xff8fa8)).line(hex(0x9e2f55), 2.5));
        // The two live frames differ only in glow strength and in where the sparkles stand, which
        // makes the ball shimmer when they alternate. The sparkles face each other at -60 and 120
        // degrees, then at -15 and 165, and their distance of 34 keeps their centres outside the
        // orb's radius of 27.
        const double spin = frame == 0 ? 0 : 45;
        for (int k = 0; k < 2; ++k) sparkle(s, ctr + polar(spin + k * 180 - 60, 34), 8, hex(0xffffff), 0.9);
    } else {
        // A dead ball: cold iron marked with a skull, trailing smoke.
        Path smoke;
        smoke.move({48, 30}).quad({24, 30}, {6, 44}).quad({18, 52}, {8, 62}).quad({28, 66}, {48, 66}).close();
        // The smoke fades out to the left like the live ball's tail, but in a dull violet, so the
        // two kinds of ball can be told apart by their trails as well.
        s.path(smoke, filled(s.linear({6, 48}, {48, 48},
                                      {{0, with_alpha(hex(0x5a4a6e), 0)}, {1, with_alpha(hex(0x5a4a6e), 0.6)}})));
        s.circle(ctr, 28,
                 filled(s.radial(ctr - V2{9, 9}, 40, {{0, hex(0x6a6478)}, {0.6, hex(0x322b3d)}, {1, hex(0x17111f)}}))
                     .line(palette::outline, 3.5));
        gloss(s, ctr + V2{-10, -11}, 8, 4, -35, 0.45);
        // The skull.
        const Color bone = palette::bone;
        s.path(Path()
                   .move({38, 50})
                   .quad({36, 34}, {48, 33})
                   .quad({60, 34}, {58, 50})
                   .line({55, 54})
                   .line({55, 60})
                   .line({41, 60})
                   .line({41, 54})
                   .close(),
               filled(bone).line(palette::outline, 2));
        s.circle({43, 46}, 4, filled(palette::outline));
        s.circle({53, 46}, 4, filled(palette::outline));
        s.path(Path().move({48, 50}).line({46, 54}).line({50, 54}).close(), filled(palette::outline));
        for (double tx : {45.0, 48.0, 51.0}) s.line({tx, 56}, {tx, 60}, stroked(palette::outline, 1.5));
    }
}
ART("contraptions.ball", draw_ball);

// --- bounce plate and tripod --------------------------------------------------------------

void draw_bounce_plate(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    const bool manned = frame == 1;
    // A steel rim with a springy rubber face on top.
    s.path(capsule({24, 36}, {296, 36}, 14, 14),
           filled(lit_gradient(s, {10, 22}, {310, 50}, kIron, 0.35, 0.4)).line(palette::outline, ink()));
    s.path(capsule({28, 24}, {292, 24}, 10, 10),
           filled(top_lit_gradient(s, 14, 34, hex(0x6fc3a8), 0.35, 0.3)).line(palette::outline, ink(0.8)));
    s.line({34, 19}, {286, 19}, stroked(with_alpha(palette::highlight, 0.7), 3));
    for (double bx : {50.0, 110.0, 210.0, 270.0}) bolt(s, {bx, 40}, 4);
    s.circle({160, 36}, 12, filled(lit_gradient(s, {148, 24}, {172, 48}, hex(0xd6d2de))).line(palette::outline, 3));
    if (manned) {
        // Chevrons at both ends show that it can be turned now.
        for (double dir : {-1.0, 1.0}) {
            // `dir` mirrors one arrow to both ends: the tips land at x = 10 and 310, and the arms
            // reach back 16 pixels towards the middle, to 26 and 294, so both arrows point
            // outwards.
            V2 tip{160 + dir * 150, 36};
            glow(s, tip - V2{dir * 10, 0}, 22, kWarnYellow, 0.9);
            Path arrow;
            arrow.move(tip - V2{dir * 16, 11}).line(tip).line(tip - V2{dir * 16, -11});
            s.path(arrow, stroked(palette::outline, 7));
            s.path(arrow, stroked(kWarnYellow, 3.5));
        }
    }
}
ART("contraptions.bounce_plate", draw_bounce_plate);

void draw_tripod(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    ground_shadow(s, {96, 124}, 84, 5);
    const Color leg = kIronDark;
    // The back leg is darker, the two front legs lit.
    s.path(capsule({96, 14}, {112, 116}, 6, 5), filled(darken(leg, 0.3)).line(palette::outline, 3));
    for (V2 foot : {V2{24, 118}, V2{168, 118}}) {
        // The gradient must start at the leg's left side to keep the light coming from the left.
        // The left foot gives x from 24 to 96, the right foot 96 to 168; without the swap the left
        // leg would be lit from the right.
        s.path(capsule({96, 12}, foot, 7, 6), filled(lit_gradient(s, {foot.x < 96 ? foot.x : 96, 12},
                                                                  {foot.x < 96 ? 96 : foot.x, 118}, leg, 0.35, 0.3))
                                                  .line(palette::outline, ink(0.7)));
        s.rect(foot.x - 14, 116, 28, 10, filled(hex(0x3b3346)).line(palette::outline, 2.5), 4);
    }
    // A collar clamps the pole; a crank on its side turns the plate.
    s.rect(78, 0, 36, 26,
           filled(lit_gradient(s, {78, 0}, {114, 26}, kIron, 0.35, 0.3)).line(palette::outline, ink(0.8)), 6);
    s.path(capsule({114, 14}, {136, 30}, 3.5, 3.5), filled(palette::outline));
    s.circle({138, 32}, 6, filled(palette::scarf).line(palette::outline, 2));
    bolt(s, {88, 13}, 4);
}
ART("contraptions.tripod", draw_tripod);

// --- crate -------------------------------------------------------------------------------

void draw_crate(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    s.rect(2, 2, 156, 156, filled(kWoodDark).line(palette::outline, ink()), 8);
    planks(s, 16, 16, 128, 128, 4, kWood, 9);
    // The frame boards and a diagonal brace.
    Style board = filled(lit_gradient(s, {0, 0}, {160, 160}, kWoodLight, 0.2, 0.35)).line(palette::outline, 3.5);
    s.rect(4, 4, 152, 18, board, 5);
    s.rect(4, 138, 152, 18, board, 5);
    // The upright boards are painted after the horizontal ones and cover their ends at the
    // corners.
    s.rect(4, 4, 18, 152, board, 5);
    s.rect(138, 4, 18, 152, board, 5);
    Path brace;
    // The brace's corners lie on the inner edges of the frame, 22 and 138, so it meets the boards
    // without running over them. Its ends are tied to the board width of 18.
    brace.move({22, 124}).line({124, 22}).line({138, 36}).line({36, 138}).close();
    s.path(brace, board);
    for (V2 n : {V2{13, 13}, V2{147, 13}, V2{13, 147}, V2{147, 147}, V2{80, 13}, V2{80, 147}, V2{13, 80}, V2{147, 80}})
        s.circle(n, 3, filled(hex(0x4a3b44)));
    s.line({10, 8}, {150, 8}, stroked(with_alpha(palette::highlight, 0.5), 2.5));
}
ART("contraptions.crate", draw_crate);

// --- sword --------------------------------------------------------------------------------

// Blade pointing up from the crossguard at `guard_y`, the grip below it.
void sword_upright(Svg& s, double guard_y, double tip_y) {
    // y grows downwards, so `tip_y` must be smaller than `guard_y`, and by more than 30, or the
    // centre line below would turn back on itself. The sword is centred on x = 64 and reaches 81
    // pixels below `guard_y`, to the bottom of the pommel.
    const Color steel = hex(0xdfe5ee);
    Path blade;
    blade.move({53, guard_y})
        .line({53, tip_y + 22})
        .line({64, tip_y})
        .line({75, tip_y + 22})
        .line({75, guard_y})
        .close();
    // The stops at 0.5 and 0.51 almost coincide, which makes a sharp step from light to dark down
    // the middle and reads as the blade's ridge. The gradient is horizontal, so its y values have
    // no effect.
    s.path(blade,
           filled(s.linear(
                      {53, 0}, {75, 0},
                      {{0, lighten(steel, 0.5)}, {0.5, steel}, {0.51, darken(steel, 0.15)}, {1, darken(steel, 0.35)}}))
               .line(palette::outline, ink(0.8)));
    s.line({64, guard_y - 6}, {64, tip_y + 24}, stroked(with_alpha(hex(0x8e9ab0), 0.8), 2.5));
    s.rect(28, guard_y, 72, 12,
           filled(lit_gradient(s, {28, guard_y}, {100, guard_y + 12}, palette::gold)).line(palette::outline, 3), 6);
    s.rect(56, guard_y + 12, 16, 52,
           filled(lit_gradient(s, {56, 0}, {72, 0}, palette::leather)).line(palette::outline, 3), 4);
    // 10.4 is a fifth of the 52-pixel grip, so the four slanted lines divide it into five equal
    // wraps.
    for (int k = 1; k < 5; ++k) {
        double gy = guard_y + 12 + k * 10.4;
        s.line({57, gy + 3}, {71, gy - 3}, stroked(with_alpha(kWoodDark, 0.8), 2));
    }
    V2 pommel{64, guard_y + 72};
    s.circle(pommel, 9,
             filled(lit_gradient(s, pommel - V2{9, 9}, pommel + V2{9, 9}, palette::gold)).line(palette::outline, 3));
}

void draw_sword(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    if (frame == 0) {
        // Held: the grip sits about 46 pixels below the origin (64, 130).
        sword_upright(s, 136, 10);
        sparkle(s, {58, 36}, 7, palette::highlight, 0.8);
        return;
    }
    // Lying: driven into a rock, hilt up, waiting to be drawn out.
    glow(s, {64, 120}, 70, palette::gold, 0.35);
    {
        // The transform sends y to 246 - y: the guard at 150 lands on 96, and the tip at 16 on
        // 230. The enclosing braces end the flipped group before the rock is drawn; otherwise the
        // rock would be turned over as well.
        auto flip = s.group(Transform().translate(0, 246).scale(1, -1));
        sword_upright(s, 150, 16);
    }
    Path rock;
    // The rock is painted after the sword and covers the flipped tip at y = 230, so the blade
    // seems to be stuck in it.
    rock.move({12, 250}).quad({16, 206}, {48, 200}).quad({64, 190}, {84, 198}).quad({116, 204}, {118, 250}).close();
    shaded(s, rock, {12, 190}, {118, 250}, palette::stone, ink());
    s.path(Path().move({30, 214}).quad({44, 204}, {56, 206}), stroked(with_alpha(palette::highlight, 0.6), 3));
    s.path(Path().move({78, 232}).line({92, 222}).line({100, 236}), stroked(with_alpha(hex(0x8d8376), 0.8), 2.5));
    sparkle(s, {80, 110}, 8, palette::highlight, 0.9);
}
ART("contraptions.sword", draw_sword);

// --- gate -----------------------------------------------------------------------------------

void draw_gate(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    const V2 arch{128, 142};
    // The way through: a swirl of warm light inside the arch.
    Path opening;
    // The opening is 116 wide and its arc has radius 58, so the top is an exact half circle around
    // `arch`. The inner edge of the stonework repeats these numbers, and the two have to change
    // together.
    opening.move({70, 384}).line({70, arch.y}).arc(58, 58, 0, false, true, {186, arch.y}).line({186, 384}).close();
    s.path(opening,
           filled(s.radial({128, 250}, 170,
                           {{0, hex(0xfffbea)}, {0.35, hex(0xffe08a)}, {0.75, hex(0xf2a65a)}, {1, hex(0xc0607a)}})));
    // The swirls grow from radius 22 to 70 while their opacity falls from 0.55 to 0.25. The widest
    // starts at x = 198, beyond the opening's edge at 186, and the stone painted later covers the
    // overhang.
    for (int k = 0; k < 4; ++k) {
        double r = 22 + k * 16;
        Path swirl;
        swirl.move({128 + r, 250}).arc(r, r * 1.4, 0, false, true, {128 - r * 0.7, 250 + r * 0.6});
        s.path(swirl, stroked(with_alpha(palette::highlight, 0.55 - k * 0.1), 4));
    }
    sparkle(s, {104, 200}, 9, palette::highlight, 0.9);
    sparkle(s, {156, 300}, 7, palette::highlight, 0.8);
    // Stone pillars and the arch with its keystone.
    Path stone;
    // One closed outline forms both pillars and the arch. The outer arc of radius 108 runs
    // clockwise and the inner one of radius 58 comes back anticlockwise, which leaves a band 50
    // pixels thick whose top is at 142 - 108 = 34.
    stone.move({20, 384})
        .line({20, arch.y})
        .arc(108, 108, 0, false, true, {236, arch.y})
        .line({236, 384})
        .line({186, 384})
        .line({186, arch.y})
        .arc(58, 58, 0, false, false, {70, arch.y})
        .line({70, 384})
        .close();
    shaded(s, stone, {20, 34}, {236, 384}, palette::stone, ink());
    // The joints on the right pillar lie 15 pixels lower than those on the left, half of the
    // 30-pixel course, so the two sides don't look copied.
    for (int k = 0; k < 7; ++k) {
        double y = 170 + k * 30;
        s.line({22, y}, {68, y}, stroked(with_alpha(hex(0x9a8f80), 0.8), 2.5));
        s.line({188, y + 15}, {234, y + 15}, stroked(with_alpha(hex(0x9a8f80), 0.8), 2.5));
    }
    // The joints fan out from the arch's centre at 210 to 330 degrees, between its inner and outer
    // edges. The middle one, at 270, falls under the keystone, which is drawn afterwards.
    for (int k = 1; k < 6; ++k) {
        double a = 180 + k * 30;
        s.line(arch + polar(a, 60), arch + polar(a, 106), stroked(with_alpha(hex(0x9a8f80), 0.8), 2.5));
    }
    Path key;
    key.move({112, 30}).line({144, 30}).line({138, 86}).line({118, 86}).close();
    shaded(s, key, {112, 30}, {144, 86}, lighten(palette::stone, 0.15), ink(0.8));
    s.circle({128, 56}, 8, filled(palette::gold).line(palette::outline, 2.5));
    s.path(Path().move({28, 376}).line({28, 150}).arc(100, 100, 0, false, true, {96, 48}),
           stroked(with_alpha(palette::highlight, 0.45), 4));
}
ART("contraptions.gate", draw_gate);

// --- barrel -----------------------------------------------------------------------------------

void draw_barrel2(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    ground_shadow(s, {80, 188}, 70, 6);
    Path body;
    body.move({26, 18}).quad({6, 100}, {26, 184}).line({134, 184}).quad({154, 100}, {134, 18}).close();
    s.path(body, filled(s.linear({12, 0}, {148, 0},
                                 {{0, lighten(kWood, 0.2)}, {0.35, kWoodLight}, {0.7, kWood}, {1, darken(kWood, 0.4)}}))
                     .line(palette::outline, ink()));
    // Staves follow the bulge.
    for (double t : {0.2, 0.4, 0.6, 0.8}) {
        // Each stave bends like the barrel's side: its middle is spread over a wider range than
        // its ends. For t = 0.2 the ends are at x = 47.6 and the control point at 38, so the curve
        // swings out to 42.8 half way down.
        double top = lerp(26, 134, t), mid = lerp(10, 150, t);
        Path stave;
        stave.move({top, 20}).quad({mid, 100}, {top, 182});
        s.path(stave, stroked(with_alpha(kWoodDark, 0.7), 2.5));
    }
    // Iron hoops.
    for (double hy : {40.0, 100.0, 160.0}) {
        // The barrel's half width is 64 at its middle and about 59 at the outer hoops, so 68 and
        // 60 let the iron stand out a little. The exact comparison works because 100.0 is one of
        // the values listed in the loop.
        double half = hy == 100 ? 68 : 60;
        s.path(Path()
                   .move({80 - half, hy - 6})
                   .quad({80, hy + 4}, {80 + half, hy - 6})
                   .line({80 + half, hy + 6})
                   .quad({80, hy + 16}, {80 - half, hy + 6})
                   .close(),
               filled(top_lit_gradient(s, hy - 6, hy + 16, kIronDark, 0.35, 0.3)).line(palette::outline, 3));
    }
    // The lid is drawn after the body and covers its straight top edge at y = 18, giving the
    // barrel a round mouth.
    s.ellipse({80, 18}, 54, 10,
              filled(lit_gradient(s, {26, 8}, {134, 28}, kWoodDark, 0.3, 0.3)).line(palette::outline, ink(0.8)));
    s.path(Path().move({30, 50}).quad({20, 100}, {30, 150}), stroked(with_alpha(palette::highlight, 0.5), 4));
}
ART("contraptions.barrel2", draw_barrel2);

// --- stars --------------------------------------------------------------------------------------

void draw_star(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    const V2 ctr{64, 66};
    // Frame 0 is the star still to be taken; any other frame is the ghost. Both use the same
    // centre and radii, so the star doesn't jump or change size when it is taken.
    if (frame == 0) {
        glow(s, ctr, 60, palette::gold, 0.8);
        s.path(star_path(ctr, 50, 22),
               filled(s.radial(ctr - V2{14, 18}, 70, {{0, hex(0xfff6c4)}, {0.45, palette::gold}, {1, hex(0xd8892a)}}))
                   .line(palette::outline, ink()));
        s.path(star_path(ctr, 30, 13), stroked(with_alpha(palette::highlight, 0.5), 3));
        gloss(s, ctr + V2{-12, -16}, 10, 5, -35, 0.85);
        sparkle(s, {100, 26}, 9, palette::highlight, 0.9);
        return;
    }
    // Taken: only a pale ghost of the star is left.
    s.path(star_path(ctr, 50, 22), filled(with_alpha(hex(0xdfe6f5), 0.45)).line(with_alpha(hex(0x8d94a6), 0.9), 4));
    s.path(star_path(ctr, 30, 13), stroked(with_alpha(palette::highlight, 0.6), 3));
}
ART("contraptions.star", draw_star);

void draw_starsign(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    ground_shadow(s, {128, 380}, 50, 5);
    // The post and the board; the counter is written on the board's pale face.
    s.rect(114, 226, 28, 156,
           filled(lit_gradient(s, {114, 226}, {142, 382}, kWood, 0.25, 0.35)).line(palette::outline, ink()), 5);
    s.rect(20, 44, 216, 190,
           filled(lit_gradient(s, {20, 44}, {236, 234}, kWood, 0.25, 0.35)).line(palette::outline, ink()), 18);
    s.rect(36, 60, 184, 158,
           filled(s.linear({0, 60}, {0, 218}, {{0, hex(0xfff8e6)}, {1, hex(0xeedcb8)}})).line(hex(0x8a5a33), 3), 12);
    // The bolts lie in the wooden margin, 16 pixels wide, between the board's edge and its pale
    // face.
    for (V2 n : {V2{30, 54}, V2{226, 54}, V2{30, 224}, V2{226, 224}}) bolt(s, n, 4.5);
    // Small stars around the edge of the face.
    for (V2 p : {V2{54, 80}, V2{202, 80}, V2{54, 198}, V2{202, 198}})
        s.path(star_path(p, 9, 4), filled(palette::gold).line(palette::outline, 1.8));
    s.line({26, 64}, {26, 210}, stroked(with_alpha(palette::highlight, 0.4), 3));
}
ART("contraptions.starsign", draw_starsign);

}  // namespace
}  // namespace art
