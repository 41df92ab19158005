// Button prompts in every face the player may hold: keyboard keycaps, and
// the face buttons of the three gamepad families (Xbox letters in colour,
// PlayStation shapes, Nintendo letters in grey). Frames run keyboard, Xbox,
// PlayStation, Nintendo, the order the game picks them in.
#include <string>

#include "font.h"
#include "paint.h"
#include "registry.h"

namespace art {
namespace {

enum class Face { keyboard, xbox, playstation, nintendo };
constexpr int kFaces = 4;

// What a prompt asks for, with the key and the pad button that do it.
struct Control {
    const char* key;  // keycap label
    char button;      // SDL's name of the pad button: 'A', 'B', 'X', 'Y', 'S' for Start, ' ' for a blank
                      // button, 'u', 'd', 'l', 'r' for the d-pad's arms
};

constexpr Control kConfirm{"Enter", 'A'};
constexpr Control kAction{"Enter", 'B'};
// The pause overlay's three choices, in the order of its lines.
constexpr Control kPauseControls[] = {{"X", 'X'}, {"Esc", 'S'}, {"B", 'B'}};

const Color kKeycap = hex(0xe2ddd3);
const Color kPadDark = hex(0x2c2f3d);

// A label centred on its baseline, one stroked glyph at a time.
void engrave(Svg& s, const std::string& text, V2 baseline_middle, double cap, Color colour) {
    const TextLayout layout{cap, 10};
    V2 at = baseline_middle - V2{text_width(text, layout) / 2, 0};
    for (char ch : text) {
        s.path(glyph_path(ch, at, cap), stroked(colour, cap * 0.16));
        at.x += glyph_advance(ch, layout);
    }
}

void lettering(Svg& s, const Path& p, Color ink_colour, Color body, double weight) {
    s.path(p, stroked(ink_colour, weight * 2));
    s.path(p, stroked(body, weight));
}

// A keycap centred on c: a lit face on a darker skirt, the label engraved.
void keycap(Svg& s, V2 c, double w, double h, const std::string& label, double cap) {
    const double skirt = h * 0.14;
    s.rect(c.x - w / 2, c.y - h / 2, w, h, filled(darken(kKeycap, 0.45)).line(palette::outline, 4), h * 0.2);
    Paint face =
        s.linear({0, c.y - h / 2}, {0, c.y + h / 2 - skirt}, {{0, lighten(kKeycap, 0.1)}, {1, darken(kKeycap, 0.12)}});
    s.rect(c.x - w / 2 + 4, c.y - h / 2 + 3, w - 8, h - skirt - 6, filled(face), h * 0.16);
    engrave(s, label, c + V2{0, cap / 2 - skirt / 2}, cap, darken(kKeycap, 0.7));
}

Color xbox_colour(char button) {
    switch (button) {
        case 'A': return hex(0x52b548);
        case 'B': return hex(0xe0483a);
        case 'X': return hex(0x3f86e0);
        case 'Y': return hex(0xf2c23a);
        default: return hex(0x5a607a);
    }
}

// The PlayStation shape of SDL's button: south cross, east circle, west square, north triangle.
void ps_symbol(Svg& s, V2 c, double r, char button) {
    const double k = r * 0.42, w = r * 0.17;
    switch (button) {
        case 'A': {
            Path p;
            p.move(c + V2{-k, -k}).line(c + V2{k, k}).move(c + V2{k, -k}).line(c + V2{-k, k});
            s.path(p, stroked(hex(0x86b6f2), w));
            break;
        }
        case 'B': s.circle(c, k * 1.05, stroked(hex(0xf0707a), w)); break;
        case 'X': s.rect(c.x - k * 0.9, c.y - k * 0.9, k * 1.8, k * 1.8, stroked(hex(0xe59ad6), w).miter()); break;
        case 'Y':
            s.polygon({c + V2{0, -k * 1.1}, c + V2{k * 1.1, k * 0.8}, c + V2{-k * 1.1, k * 0.8}},
                      stroked(hex(0x5fd0a6), w).miter());
            break;
        default: break;
    }
}

// Start: Xbox's menu lines, PlayStation's options pill, Nintendo's plus.
void start_symbol(Svg& s, V2 c, double r, Face face, Color mark) {
    const double k = r * 0.42, w = r * 0.14;
    if (face == Face::nintendo) {
        Path p;
        p.move(c + V2{-k, 0}).line(c + V2{k, 0}).move(c + V2{0, -k}).line(c + V2{0, k});
        s.path(p, stroked(mark, w * 1.3).butt());
        return;
    }
    if (face == Face::playstation)
        s.rect(c.x - k * 0.75, c.y - k * 1.2, k * 1.5, k * 2.4, stroked(mark, w * 0.6), k * 0.7);
    for (double dy : {-k * 0.5, 0.0, k * 0.5})
        s.line(c + V2{-k * 0.5, dy}, c + V2{k * 0.5, dy}, stroked(mark, w * 0.8));
}

// The d-pad's cross with the arm `arm` lit.
void dpad_symbol(Svg& s, V2 c, double r, char arm, Color lit) {
    const double k = r * 0.72, w = r * 0.42;
    const Style unlit = filled(hex(0x6c7186)).line(palette::outline, r * 0.1);
    s.rect(c.x - k, c.y - w / 2, k * 2, w, unlit, w * 0.2);
    s.rect(c.x - w / 2, c.y - k, w, k * 2, unlit, w * 0.2);
    const V2 dir = arm == 'u' ? V2{0, -1} : arm == 'd' ? V2{0, 1} : arm == 'l' ? V2{-1, 0} : V2{1, 0};
    const V2 mid = c + dir * (k * 0.58);
    const double along = k * 0.8;
    const double aw = dir.x != 0 ? along : w * 0.8, ah = dir.x != 0 ? w * 0.8 : along;
    s.rect(mid.x - aw / 2, mid.y - ah / 2, aw, ah, filled(lit), w * 0.2);
}

// A round pad button of radius r centred on c, in the family's look.
void pad_button(Svg& s, V2 c, double r, char button, Face face) {
    const bool xbox = face == Face::xbox;
    const Color body = xbox && button != 'S' ? xbox_colour(button) : kPadDark;
    s.circle(c + V2{0, r * 0.12}, r, filled(darken(body, 0.55)).line(palette::outline, r * 0.2));
    Paint shine =
        s.radial(c + V2{-r * 0.3, -r * 0.35}, r * 1.3, {{0, lighten(body, 0.4)}, {0.6, body}, {1, darken(body, 0.3)}});
    s.circle(c, r, filled(shine).line(palette::outline, r * 0.2));
    gloss(s, c + V2{-r * 0.25, -r * 0.5}, r * 0.5, r * 0.2, -15, 0.55);
    const Color mark = xbox ? palette::highlight : hex(0xd6d6dc);
    if (button == ' ') return;  // the game writes the label of a button drawn blank
    if (std::string("udlr").find(button) != std::string::npos) {
        dpad_symbol(s, c, r, button, mark);
    } else if (button == 'S') {
        start_symbol(s, c, r, face, mark);
    } else if (face == Face::playstation) {
        ps_symbol(s, c, r, button);
    } else {
        lettering(s, centred_glyph(button, c + V2{0, r * 0.45}, r * 0.9), palette::outline, mark, r * 0.17);
    }
}

void control(Svg& s, V2 c, double r, const Control& ctl, Face face, double key_w) {
    if (face == Face::keyboard) keycap(s, c, key_w, r * 1.75, ctl.key, r * 0.62);
    else pad_button(s, c, r, ctl.button, face);
}

Face face_of(int frame) { return static_cast<Face>(frame % kFaces); }

// The B bubble over the hero: the control itself, with a tail pointing down at the hero.
void draw_bubble(Svg& s, const Control& ctl, Face face) {
    auto g = s.fit(96, 96);
    ground_shadow(s, {48, 91}, 16, 4, 0.35);
    Path tail;
    tail.move({38, 66}).line({48, 90}).line({58, 66}).close();
    s.path(tail, filled(palette::outline).line(palette::outline, 8));
    control(s, {48, 42}, 33, ctl, face, 90);
    const Color tip = face == Face::keyboard ? darken(kKeycap, 0.45)
                      : face == Face::xbox   ? darken(xbox_colour(ctl.button), 0.25)
                                             : kPadDark;
    s.path(tail, filled(tip));
}

// Rows of the B bubble, four faces each: the action's own control, then the
// pad buttons the player may give the action instead (a blank one for those
// the game labels itself); the keyboard's face of those rows is a blank keycap
// the game writes the bound key on.
constexpr char kBubbleRows[] = {'B', ' ', 'A', 'X', 'Y', 'u', 'd', 'l', 'r'};

void draw_bubble_b(Canvas& c, int frame, const SpriteDef&) {
    const int row = frame / kFaces;
    if (row == 0) return draw_bubble(c.svg(), kAction, face_of(frame));
    draw_bubble(c.svg(), Control{"", kBubbleRows[row]}, face_of(frame));
}

// A keycap twice as wide, blank, for the key names too long for the bubble's.
void draw_bubble_wide(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(192, 96);
    ground_shadow(s, {96, 91}, 16, 4, 0.35);
    Path tail;
    tail.move({86, 66}).line({96, 90}).line({106, 66}).close();
    s.path(tail, filled(palette::outline).line(palette::outline, 8));
    keycap(s, {96, 42}, 186, 33 * 1.75, "", 33 * 0.62);
    s.path(tail, filled(darken(kKeycap, 0.45)));
}
void draw_bubble_a(Canvas& c, int, const SpriteDef&) { draw_bubble(c.svg(), kConfirm, Face::xbox); }
ART("prompts.bubble_b", draw_bubble_b);
ART("prompts.bubble_a", draw_bubble_a);
ART("prompts.bubble_wide", draw_bubble_wide);

// Small prompts beside texts: row 0 confirm (map, end screen), rows 1-3 the
// pause overlay's choices; four faces a row.
void draw_buttons(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(96, 64);
    const int row = frame / kFaces;
    const Control& ctl = row == 0 ? kConfirm : kPauseControls[row - 1];
    control(s, {48, 32}, 24, ctl, face_of(frame), std::string(ctl.key).size() > 1 ? 62 : 48);
}
ART("prompts.buttons", draw_buttons);

// The controller screen's keyboard hint: the two keys that stand in for A.
void draw_keyboard_hint(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(480, 200);
    ground_shadow(s, {240, 182}, 220, 12, 0.3);
    keycap(s, {100, 96}, 170, 120, "Enter", 34);
    keycap(s, {330, 110}, 280, 92, "Space", 30);
}
ART("prompts.keyboard_hint", draw_keyboard_hint);

}  // namespace
}  // namespace art
