// Doors, their colour signs and the keys. The exit door swings open over its
// four frames; the always-open doors are archways with light inside. Signs
// and keys are drawn in pale, nearly white tones because the game multiplies
// them by their door colour.
#include <cmath>
#include <string>

#include "paint.h"
#include "registry.h"

namespace art {
namespace {

// Door frames are designed at 256 x 384 with the threshold at the bottom.
constexpr double kW = 256, kH = 384;
const Color kStone = palette::stone;
const Color kStoneDark = hex(0xa39a90);
const Color kPlank = hex(0xa8703f);
const Color kIron = hex(0x5e5a70);
const Color kGlow = hex(0xffe2a0);

// The opening inside the arch: a rectangle under a half circle.
constexpr double kInL = 60, kInR = 196, kInTop = 96, kSill = 372;
constexpr double kArchR = (kInR - kInL) / 2;
constexpr double kArchCy = kInTop + kArchR;

Path opening(double inset = 0) {
    const double l = kInL + inset, r = kInR - inset, rad = kArchR - inset;
    Path p;
    p.move({l, kSill}).line({l, kArchCy}).arc(rad, rad, 0, false, true, {r, kArchCy}).line({r, kSill}).close();
    return p;
}

void stone_arch(Svg& s) {
    // Voussoirs around the opening, then the two jambs down to the threshold.
    const V2 c{kW / 2, kArchCy};
    const int stones = 7;
    for (int k = 0; k < stones; ++k) {
        const double a0 = 180 + k * 180.0 / stones, a1 = a0 + 180.0 / stones;
        Path v;
        v.move(c + polar(a0 + 1.2, kArchR + 2)).line(c + polar(a0 + 1.2, kArchR + 44));
        v.line(c + polar(a1 - 1.2, kArchR + 44)).line(c + polar(a1 - 1.2, kArchR + 2)).close();
        const Color tone = k == stones / 2 ? lighten(kStone, 0.12) : mix(kStone, kStoneDark, (k % 2) * 0.35);
        V2 mid = c + polar((a0 + a1) / 2, kArchR + 22);
        s.path(v, filled(lit_gradient(s, mid - V2{26, 26}, mid + V2{26, 26}, tone)).line(palette::outline, ink()));
    }
    for (double x0 : {kInL - 44.0, kInR + 2.0}) {
        for (int row = 0; row < 4; ++row) {
            const double y0 = kArchCy + row * 69.0, y1 = std::min(y0 + 67.0, kSill);
            const double inset = row % 2 ? 4 : 0;
            s.rect(x0 + inset, y0, 42 - inset, y1 - y0,
                   filled(lit_gradient(s, {x0, y0}, {x0 + 42, y1}, mix(kStone, kStoneDark, row % 2 ? 0.3 : 0.05)))
                       .line(palette::outline, ink()),
                   6);
        }
    }
    // Threshold slab.
    s.rect(kInL - 52, kSill - 6, kInR - kInL + 104, 16,
           filled(top_lit_gradient(s, kSill - 6, kSill + 10, kStoneDark)).line(palette::outline, ink()), 5);
}

void warm_inside(Svg& s, double light) {
    Paint inside = s.radial({kW / 2, kSill - 70}, 190,
                            {{0, mix(hex(0x3a2c48), kGlow, light)},
                             {0.6, mix(hex(0x2a1e33), hex(0xd49a5a), light * 0.6)},
                             {1, hex(0x1d1426)}});
    s.path(opening(), filled(inside));
    if (light > 0) glow(s, {kW / 2, kSill - 80}, 90, kGlow, light * 0.7);
}

// The door leaf, hinged on the left; `open` from 0 (shut) to 1 (against the wall).
void door_leaf(Svg& s, double open) {
    const double width = (kInR - kInL - 6) * std::cos(open * 1.35);
    if (width < 6) return;
    const double l = kInL + 3, r = l + width;
    const double lean = open * 18;  // the far edge swings toward the viewer and looks taller
    Path leaf;
    leaf.move({l, kSill}).line({l, kArchCy});
    leaf.cubic({l, kInTop + 6}, {r - width * 0.2, kInTop - lean * 0.4}, {r, kArchCy - lean});
    leaf.line({r, kSill + lean * 0.5}).close();
    s.path(leaf,
           filled(lit_gradient(s, {l, kInTop}, {r, kSill}, darken(kPlank, open * 0.35))).line(palette::outline, ink()));
    // Planks and the two iron bands.
    const int planks = 4;
    for (int k = 1; k < planks; ++k) {
        const double px = l + width * k / planks;
        s.line({px, kArchCy - lean * k / planks + 10}, {px, kSill + lean * 0.5 * k / planks - 4},
               stroked(darken(kPlank, 0.45), 3));
    }
    for (double by : {kArchCy + 40, kSill - 70}) {
        Path band;
        band.move({l + 2, by})
            .line({r - 2, by - lean * 0.5})
            .line({r - 2, by - lean * 0.5 + 14})
            .line({l + 2, by + 14})
            .close();
        s.path(band, filled(top_lit_gradient(s, by, by + 14, kIron)).line(palette::outline, 3));
        for (int k = 0; k < 3; ++k) {
            const double t = (k + 0.5) / 3;
            s.circle({lerp(l, r, t), by + 7 - lean * 0.5 * t}, 3.2, filled(lighten(kIron, 0.4)));
        }
    }
    if (open < 0.05) {
        // Lock plate with its keyhole on the closing edge.
        const V2 lock{r - 26, kSill - 140};
        s.rect(lock.x - 14, lock.y - 22, 28, 44,
               filled(lit_gradient(s, lock - V2{14, 22}, lock + V2{14, 22}, palette::gold)).line(palette::outline, 3.5),
               5);
        s.circle(lock + V2{0, -5}, 5, filled(palette::outline));
        s.polygon({lock + V2{-3, -3}, lock + V2{3, -3}, lock + V2{5, 11}, lock + V2{-5, 11}}, filled(palette::outline));
        gloss(s, lock + V2{-5, -12}, 4, 8, -20, 0.6);
    } else {
        s.circle({r - 18, kSill - 140}, 7, filled(palette::gold).line(palette::outline, 3));
    }
}

void draw_door(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(kW, kH);
    ground_shadow(s, {kW / 2, kSill + 8}, 120, 10, 0.3);
    const double open = frame / 3.0;
    warm_inside(s, open);
    door_leaf(s, open);
    s.path(opening(), stroked(palette::outline, ink()));
    stone_arch(s);
}
ART("doors.door", draw_door);

// An archway that stands open: light inside and a lantern on each jamb.
void draw_archway(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(kW, kH);
    ground_shadow(s, {kW / 2, kSill + 8}, 120, 10, 0.3);
    const double light = 0.55 + 0.15 * frame / 3.0;
    warm_inside(s, light);
    // Soft rays from the far side.
    for (int k = 0; k < 5; ++k) {
        const double x = kInL + 20 + k * 24;
        Path ray;
        ray.move({x, kArchCy - 10})
            .line({x + 14, kArchCy - 10})
            .line({x + 30, kSill - 4})
            .line({x - 4, kSill - 4})
            .close();
        s.path(ray,
               filled(s.linear({0, kArchCy}, {0, kSill}, {{0, with_alpha(kGlow, 0.0)}, {1, with_alpha(kGlow, 0.35)}})));
    }
    s.path(opening(), stroked(palette::outline, ink()));
    stone_arch(s);
    for (double lx : {kInL - 23.0, kInR + 23.0}) {
        const V2 lamp{lx, kArchCy + 30};
        glow(s, lamp, 40, kGlow, 0.8);
        s.rect(lamp.x - 10, lamp.y - 16, 20, 30,
               filled(lit_gradient(s, lamp - V2{10, 16}, lamp + V2{10, 14}, kGlow)).line(palette::outline, 3.5), 4);
        s.rect(lamp.x - 13, lamp.y - 22, 26, 7, filled(kIron).line(palette::outline, 3), 2);
        s.line(lamp + V2{0, 14}, lamp + V2{0, 24}, stroked(palette::outline, 4));
    }
}
ART("doors.archway", draw_archway);

// The sign over a locked door: a pennant with a gem, pale so that the door
// colour it is drawn in shows true. Designed at 160 x 128, hanging from the
// top and resting its point on the origin.
void draw_sign(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(160, 128);
    const Color cloth = hex(0xf4f1ea);
    // Rod and cords.
    s.line({16, 14}, {144, 14}, stroked(palette::outline, 10));
    s.line({16, 14}, {144, 14}, stroked(hex(0xd8d2c6), 4.5));
    for (double x : {16.0, 144.0}) s.circle({x, 14}, 7, filled(hex(0xe8e2d6)).line(palette::outline, 3.5));
    Path flag;
    flag.move({30, 16}).line({130, 16}).line({130, 92}).quad({104, 100}, {80, 122}).quad({56, 100}, {30, 92}).close();
    s.path(flag, filled(s.linear({30, 16}, {130, 122}, {{0, lighten(cloth, 0.4)}, {0.6, cloth}, {1, hex(0xcfc9bd)}}))
                     .line(palette::outline, ink()));
    // A fold down the middle and a border stitch.
    s.path(Path().move({80, 20}).quad({84, 70}, {80, 116}), stroked(with_alpha(hex(0xb9b2a5), 0.6), 3));
    Path stitch;
    stitch.move({38, 24}).line({122, 24}).line({122, 86}).quad({100, 94}, {80, 112}).quad({60, 94}, {38, 86}).close();
    s.path(stitch, stroked(with_alpha(hex(0xa8a092), 0.7), 2));
    // The gem.
    const V2 gem{80, 58};
    glow(s, gem, 30, palette::highlight, 0.7);
    s.polygon(
        {gem + V2{0, -22}, gem + V2{19, -4}, gem + V2{0, 24}, gem + V2{-19, -4}},
        filled(s.radial(gem + V2{-6, -8}, 30, {{0, palette::highlight}, {0.6, hex(0xe6e3de)}, {1, hex(0xb3aea8)}}))
            .line(palette::outline, 4));
    s.polygon({gem + V2{0, -22}, gem + V2{19, -4}, gem + V2{0, 2}}, filled(with_alpha(palette::highlight, 0.5)));
    sparkle(s, gem + V2{-6, -10}, 7, palette::highlight, 0.9);
}
ART("doors.sign", draw_sign);

// A key: the bow around the origin, the shaft along +x so that a rotation
// of -90 hangs it straight down from the hand. Frame 0 is carried, frame 1
// lies on the ground with a shadow and a glint. Designed at 160 x 64.
void draw_key(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(160, 64);
    const Color metal = hex(0xf2efe8);
    const Color metal_dark = hex(0xb8b2a8);
    if (frame == 1) ground_shadow(s, {84, 56}, 64, 5, 0.3);
    auto body = [&](const Style& st) {
        s.circle({32, 32}, 22, st);
        s.rect(50, 26, 96, 12, st, 5);
        s.rect(112, 36, 12, 18, st, 3);
        s.rect(132, 36, 12, 14, st, 3);
    };
    body(filled(palette::outline).line(palette::outline, ink() * 1.6));
    body(filled(s.linear({10, 8}, {150, 56}, {{0, lighten(metal, 0.5)}, {0.5, metal}, {1, metal_dark}})));
    s.circle({32, 32}, 10, filled(palette::outline));
    s.path(Path().move({18, 22}).quad({24, 12}, {36, 11}), stroked(with_alpha(palette::highlight, 0.85), 3));
    s.line({56, 29}, {140, 29}, stroked(with_alpha(palette::highlight, 0.7), 2.5));
    // Notches in the bow's collar.
    for (double x : {58.0, 66.0}) s.line({x, 26}, {x, 38}, stroked(with_alpha(metal_dark, 0.9), 2.5));
    if (frame == 1) sparkle(s, {118, 24}, 9, palette::highlight, 0.95);
}
ART("doors.key", draw_key);

// Door marks: one shape per door colour, in the order the game numbers them
// (red, yellow, blue, orange, purple, green, white, any other). A pale shape
// on a dark badge: the badge keeps the same contrast on every colour of sign
// and key, so the shape still reads when the hues cannot be told apart. No
// rim around the badge: at the game's scale a rim would make every mark look
// like a ring. Designed at 64 x 64 around the centre.
void draw_door_mark(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(64, 64);
    const V2 m{32, 32};
    s.circle(m, 30, filled(palette::outline));
    const Style st = filled(palette::highlight);
    switch (frame) {
        case 0: s.circle(m, 13, st); break;
        case 1: s.polygon({{32, 11}, {52, 46}, {12, 46}}, st); break;
        case 2: s.rect(16, 16, 32, 32, st); break;
        case 3: s.polygon({{32, 9}, {55, 32}, {32, 55}, {9, 32}}, st); break;
        case 4: s.path(star_path(m, 23, 9.5), st); break;
        case 5:
            s.polygon({{26, 11},
                       {38, 11},
                       {38, 26},
                       {53, 26},
                       {53, 38},
                       {38, 38},
                       {38, 53},
                       {26, 53},
                       {26, 38},
                       {11, 38},
                       {11, 26},
                       {26, 26}},
                      st);
            break;
        case 6: s.circle(m, 18, stroked(palette::highlight, 6)); break;
        default: {
            std::vector<V2> hex;
            for (int k = 0; k < 6; ++k) hex.push_back(m + polar(90 + 60 * k, 19));
            s.polygon(hex, st);
        }
    }
}
ART("doors.marks", draw_door_mark);

}  // namespace
}  // namespace art
