// The creatures of the levels, their dead images and what they leave behind.
// Every creature is drawn with its feet at the sprite's origin, facing +x;
// the game mirrors the image for the other direction. Walk cycles are one
// full stride over the sprite's frames, so they loop without a seam.
#include <cmath>
#include <vector>

#include "paint.h"
#include "registry.h"

namespace art {
namespace {

const Color kFur = hex(0xd98a4e);  // the runner's ginger coat
const Color kBelly = hex(0xf4d4a4);
const Color kSlug = hex(0x8a63b8);  // the thorn slug's violet hide
const Color kThorn = hex(0xf1e6cf);
const Color kShell = hex(0x4fa866);  // beetle shell
const Color kShellDark = hex(0x2d6a48);
const Color kCap = hex(0xd8463c);  // capling's red cap
const Color kStem = hex(0xf3e4c4);
const Color kUrchin = hex(0x2f6f78);  // the urchin's deep teal
const Color kSpine = hex(0xe9f4ee);
const Color kWisp = hex(0xe8f3ff);

// Feet at the origin, one unit a pixel.
Svg::Group creature_space(Svg& s, const SpriteDef& def) { return s.group(Transform().translate(def.origin)); }

double phase(int frame, const SpriteDef& def) { return kTau * frame / def.frames; }

// A round eye looking along `look` (unit-ish vector), with a catch-light.
void eye(Svg& s, V2 c, double r, V2 look, double lid = 0) {
    s.circle(c, r, filled(palette::highlight).line(palette::outline, ink(0.6)));
    s.circle(c + look * (r * 0.35), r * 0.55, filled(palette::outline));
    s.circle(c + look * (r * 0.35) + V2{-r * 0.2, -r * 0.22}, r * 0.18, filled(palette::highlight));
    if (lid > 0) {
        Path p;
        p.move(c + V2{-r * 1.1, -r * 1.1})
            .line(c + V2{r * 1.1, -r * 1.1 + lid * r * 1.2})
            .line(c + V2{r * 1.1, -r * 1.3})
            .line(c + V2{-r * 1.1, -r * 1.3})
            .close();
        s.path(p, filled(palette::outline));
    }
}

// A crossed-out eye for the dead images.
void dead_eye(Svg& s, V2 c, double r) {
    Style st = stroked(palette::outline, ink(0.7));
    s.line(c + V2{-r, -r}, c + V2{r, r}, st);
    s.line(c + V2{-r, r}, c + V2{r, -r}, st);
}

// A dizzy spiral eye for the stunned runner.
void dizzy_eye(Svg& s, V2 c, double r, double turn) {
    std::vector<V2> pts;
    for (int k = 0; k <= 24; ++k) {
        double t = k / 24.0;
        pts.push_back(c + polar(turn + t * 620, r * (0.15 + 0.85 * t)));
    }
    s.circle(c, r * 1.1, filled(palette::highlight).line(palette::outline, ink(0.5)));
    s.path(Path().smooth_open(pts), stroked(palette::outline, ink(0.45)));
}

// A small five-pointed star, for the dizzy ring.
void star(Svg& s, V2 c, double r, double turn) {
    s.path(star_path(c, r, r * 0.45, turn), filled(palette::gold).line(palette::outline, ink(0.35)));
}

// A stubby leg from hip to foot with a rounded boot.
void leg(Svg& s, V2 hip, V2 foot, double r, Color colour) {
    shaded(s, capsule(hip, foot, r, r * 0.9), hip - V2{r, r}, foot + V2{r, r}, colour, ink(0.6));
    s.ellipse(foot + V2{r * 0.35, -r * 0.1}, r * 1.25, r * 0.8,
              filled(lit_gradient(s, foot - V2{r, r}, foot + V2{r, r}, darken(colour, 0.25)))
                  .line(palette::outline, ink(0.6)));
}

// ---- the runner (enemy_new): a round ginger furball on quick feet ----------

struct RunnerLook {
    double squash = 0;  // 0 upright .. 1 flat
    double bob = 0;     // body lift in pixels
    double stride = 0;  // walk phase in radians
    bool walking = true;
};

// The body's radii and centre for a look; the face follows them.
struct RunnerShape {
    double rx, ry;
    V2 c;
};

RunnerShape runner_shape(const RunnerLook& k) {
    const double rx = 50 + 14 * k.squash, ry = 46 - 22 * k.squash;
    return {rx, ry, {0, -(ry + 16) - k.bob}};
}

void runner_body(Svg& s, const RunnerLook& k) {
    const auto [rx, ry, c] = runner_shape(k);
    if (k.walking) {
        for (int side = 0; side < 2; ++side) {
            double p = k.stride + side * kPi;
            V2 hip{side == 0 ? -14.0 : 16.0, c.y + ry * 0.6};
            V2 foot{hip.x + 16 * std::cos(p), -8 - 8 * std::max(0.0, std::sin(p))};
            leg(s, hip, foot, 9, darken(kFur, 0.2));
        }
    } else {
        leg(s, {-18, c.y + ry * 0.6}, {-24, -8}, 9, darken(kFur, 0.2));
        leg(s, {18, c.y + ry * 0.6}, {26, -8}, 9, darken(kFur, 0.2));
    }
    // Tufted outline: a furry rim made of small bumps.
    std::vector<V2> rim;
    for (int i = 0; i < 28; ++i) {
        double a = i * 360.0 / 28;
        double bump = (i % 2 == 0) ? 1.0 : 0.9;
        rim.push_back(c + V2{std::cos(a * kPi / 180) * rx * bump, std::sin(a * kPi / 180) * ry * bump});
    }
    Path body;
    body.smooth_closed(rim);
    s.path(body, filled(lit_gradient(s, c - V2{rx, ry}, c + V2{rx, ry}, kFur)).line(palette::outline, ink()));
    s.ellipse(c + V2{10, ry * 0.35}, rx * 0.55, ry * 0.45, filled(with_alpha(kBelly, 0.85)));
    // Ears.
    for (double ex : {-22.0, 4.0}) {
        Path ear;
        V2 base = c + V2{ex, -ry * 0.85};
        ear.move(base + V2{-10, 4})
            .quad(base + V2{-4, -26}, base + V2{10, -18})
            .quad(base + V2{10, -4}, base + V2{12, 6})
            .close();
        s.path(ear,
               filled(lit_gradient(s, base - V2{10, 26}, base + V2{12, 6}, kFur)).line(palette::outline, ink(0.8)));
    }
    gloss(s, c + V2{-rx * 0.35, -ry * 0.45}, rx * 0.3, ry * 0.18, -25, 0.45);
    // Nose and whisker dots.
    s.circle(c + V2{rx * 0.92, ry * 0.05}, 7, filled(hex(0x5a2e3a)).line(palette::outline, ink(0.5)));
    s.circle(c + V2{rx * 0.9 - 3, ry * 0.05 - 3}, 2.2, filled(palette::highlight));
}

void runner_eyes(Svg& s, const RunnerLook& k) {
    const auto [rx, ry, c] = runner_shape(k);
    eye(s, c + V2{rx * 0.5, -ry * 0.25}, 11, {1, 0.1});
    eye(s, c + V2{rx * 0.16, -ry * 0.3}, 10, {1, 0.1});
}

void draw_runner_walk(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = creature_space(s, def);
    ground_shadow(s, {0, -2}, 52, 8);
    RunnerLook k;
    k.stride = phase(frame, def);
    k.bob = 5 * std::fabs(std::sin(k.stride));
    runner_body(s, k);
    runner_eyes(s, k);
}
ART("creatures.runner_walk", draw_runner_walk);

// Squashes a little more each image and rests dazed on the last one, with
// stars circling overhead.
void draw_runner_stunned(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = creature_space(s, def);
    ground_shadow(s, {0, -2}, 58, 8);
    RunnerLook k;
    k.walking = false;
    double t = def.frames > 1 ? double(frame) / (def.frames - 1) : 1;
    k.squash = 0.55 * std::sin(t * kPi * 0.5) + 0.1 * std::sin(t * kPi * 3) * (1 - t);
    runner_body(s, k);
    const auto [rx, ry, centre] = runner_shape(k);
    dizzy_eye(s, centre + V2{rx * 0.5, -ry * 0.25}, 10, frame * 50.0);
    dizzy_eye(s, centre + V2{rx * 0.16, -ry * 0.3}, 9, frame * 50.0 + 90);
    const V2 ring = centre + V2{0, -ry - 22};
    for (int i = 0; i < 3; ++i) {
        double a = frame * 30.0 + i * 120;
        V2 p = ring + V2{std::cos(a * kPi / 180) * 46, std::sin(a * kPi / 180) * 10};
        star(s, p, 9 + 2 * t, a);
    }
}
ART("creatures.runner_stunned", draw_runner_stunned);

void draw_runner_dead(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = creature_space(s, def);
    double t = double(frame + 1) / def.frames;
    ground_shadow(s, {0, -2}, 56 + 10 * t, 8);
    RunnerLook k;
    k.walking = false;
    k.squash = 0.35 + 0.6 * t;
    runner_body(s, k);
    const auto [rx, ry, centre] = runner_shape(k);
    dead_eye(s, centre + V2{rx * 0.5, -ry * 0.2}, 8);
    dead_eye(s, centre + V2{rx * 0.16, -ry * 0.25}, 7);
    // The tongue lolls out.
    Path tongue;
    V2 m = centre + V2{rx * 0.7, ry * 0.35};
    tongue.move(m).quad(m + V2{10, 14}, m + V2{2, 18}).quad(m + V2{-6, 12}, m + V2{-4, 2}).close();
    s.path(tongue, filled(palette::blush).line(palette::outline, ink(0.5)));
}
ART("creatures.runner_dead", draw_runner_dead);

// ---- the thorn slug (enemy2_new): a low violet crawler with a thorny back ----

void thornslug(Svg& s, double wave, double droop, bool dead) {
    // The hump travels back to front as the slug inches along.
    std::vector<V2> top;
    for (int i = 0; i <= 10; ++i) {
        double u = i / 10.0;
        double x = lerp(-92, 88, u);
        double hump = std::sin(u * kPi) * (70 - 30 * droop) + 8 * std::sin(u * kTau * 1.5 - wave) * (1 - droop);
        top.push_back({x, -14 - hump});
    }
    // Thorns along the hump, behind the body's outline.
    for (int i = 1; i < 10; ++i) {
        V2 base = top[static_cast<std::size_t>(i)];
        V2 next = top[static_cast<std::size_t>(i + 1)], prev = top[static_cast<std::size_t>(i - 1)];
        V2 normal = perpendicular(normalized(next - prev)) * -1.0;
        double len = (i % 2 == 0 ? 30 : 22) * (1 - 0.55 * droop);
        V2 tip = base + normal * len + V2{-8 * droop, 10 * droop};
        shaded(s, capsule(base, tip, 8, 1.5), base - V2{10, len}, base + V2{10, 10}, kThorn, ink(0.6));
    }
    Path body;
    body.move({-100, 0});
    body.smooth_through(top);
    body.quad({112, -10}, {96, 0}).close();
    s.path(body, filled(lit_gradient(s, {-100, -90}, {100, 0}, kSlug)).line(palette::outline, ink()));
    // Belly frill.
    Path frill;
    frill.move({-96, -2});
    for (int i = 0; i < 12; ++i) frill.quad({-88 + i * 16.0, 8}, {-80 + i * 16.0, -2});
    s.path(frill, filled(darken(kSlug, 0.3)).line(palette::outline, ink(0.5)));
    // Spots.
    for (V2 p : {V2{-40, -40}, V2{-5, -54}, V2{30, -40}})
        s.ellipse(p + V2{0, 22 * droop}, 9, 6, filled(with_alpha(lighten(kSlug, 0.35), 0.8)));
    // Face at the front: a scowl and two fangs.
    V2 e{70, -46 + 24 * droop};
    if (dead) {
        dead_eye(s, e, 8);
    } else {
        eye(s, e, 11, {1, 0.2}, 0.7);
    }
    for (double fx : {78.0, 90.0}) {
        V2 f{fx, -16 + 4 * droop};
        s.polygon({f + V2{-4, 0}, f + V2{4, 0}, f + V2{0, 10}}, filled(kThorn).line(palette::outline, ink(0.4)));
    }
}

void draw_thornslug_walk(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = creature_space(s, def);
    ground_shadow(s, {0, -2}, 96, 9);
    thornslug(s, phase(frame, def), 0, false);
}
ART("creatures.thornslug_walk", draw_thornslug_walk);

void draw_thornslug_dead(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = creature_space(s, def);
    ground_shadow(s, {0, -2}, 100, 9);
    thornslug(s, 0, double(frame + 1) / def.frames, true);
}
ART("creatures.thornslug_dead", draw_thornslug_dead);

// ---- the beetle (enemy3): a green shell on six scuttling legs ----------------

void beetle_legs(Svg& s, double stride) {
    // Tripod gait: front and back legs of one side move with the middle leg of the other.
    const double hips[3] = {-34, 0, 34};
    for (int i = 0; i < 3; ++i) {
        for (int side = 0; side < 2; ++side) {
            double p = stride + ((i + side) % 2) * kPi;
            V2 hip{hips[i] + (side == 0 ? -4.0 : 4.0), -34};
            V2 knee{hip.x + 14 * std::cos(p) + (i - 1) * 10.0, -30 - 10 * std::max(0.0, std::sin(p))};
            V2 foot{knee.x + 8 + (i - 1) * 8.0, -4 - 6 * std::max(0.0, std::sin(p))};
            Color col = side == 0 ? darken(kShellDark, 0.35) : kShellDark;
            s.path(Path().move(hip).line(knee).line(foot), stroked(palette::outline, 11));
            s.path(Path().move(hip).line(knee).line(foot), stroked(col, 6));
        }
    }
}

void beetle_shell(Svg& s, V2 c, double open) {
    const double rx = 60, ry = 40;
    Path shell;
    shell.move(c + V2{-rx, 8}).cubic(c + V2{-rx, -ry * 1.3}, c + V2{rx, -ry * 1.3}, c + V2{rx, 8}).close();
    s.path(shell, filled(lit_gradient(s, c - V2{rx, ry}, c + V2{rx, 8}, kShell)).line(palette::outline, ink()));
    s.path(Path().move(c + V2{-4 - open, -ry * 0.95}).line(c + V2{-4 - open * 1.5, 6}),
           stroked(palette::outline, ink(0.6)));
    for (V2 p : {V2{-34, -16}, V2{18, -20}, V2{-12, -4}, V2{38, -2}})
        s.circle(c + p, 5, filled(with_alpha(kShellDark, 0.75)));
    gloss(s, c + V2{-24, -24}, 22, 8, -18, 0.6);
}

void beetle_head(Svg& s, V2 c) {
    for (double a : {-62.0, -40.0}) {
        V2 base = c + V2{8, -12};
        V2 tip = base + polar(a, 40);
        s.path(Path().move(base).quad(base + polar(a - 20, 22), tip), stroked(palette::outline, ink(0.6)));
        s.circle(tip, 4, filled(palette::outline));
    }
    s.circle(c, 22,
             filled(lit_gradient(s, c - V2{22, 22}, c + V2{22, 22}, hex(0x3c4a5e))).line(palette::outline, ink()));
    eye(s, c + V2{9, -5}, 8, {1, 0});
    Path jaw;
    jaw.move(c + V2{18, 8}).quad(c + V2{32, 10}, c + V2{30, 18}).quad(c + V2{24, 14}, c + V2{16, 14});
    s.path(jaw, filled(hex(0x2a3342)).line(palette::outline, ink(0.5)));
}

void draw_beetle_walk(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = creature_space(s, def);
    ground_shadow(s, {0, -2}, 62, 8);
    double p = phase(frame, def);
    double bob = 2.5 * std::sin(2 * p);
    beetle_legs(s, p);
    beetle_head(s, {58, -40 - bob});
    beetle_shell(s, {-6, -40 - bob}, 0);
}
ART("creatures.beetle_walk", draw_beetle_walk);

// The beetle flips onto its back, legs up.
void beetle_on_back(Svg& s, double turn, double twitch) {
    // Lifted and tucked in while on edge, so the turning beetle stays inside the frame.
    const double edge = std::fabs(std::sin(turn * kPi / 180));
    auto g = s.group(Transform().translate(0, -46 - 22 * edge).rotate(turn).scale(1 - 0.2 * edge));
    for (int i = 0; i < 3; ++i) {
        V2 hip{-30 + i * 30.0, -6};
        V2 knee{hip.x - 6 + 12 * std::sin(twitch + i), 22};
        V2 foot{knee.x + 10, 36};
        s.path(Path().move(hip).line(knee).line(foot), stroked(palette::outline, 10));
        s.path(Path().move(hip).line(knee).line(foot), stroked(kShellDark, 5));
    }
    beetle_shell(s, {-4, 6}, 6);
    V2 h{58, -4};
    s.circle(h, 20,
             filled(lit_gradient(s, h - V2{20, 20}, h + V2{20, 20}, hex(0x3c4a5e))).line(palette::outline, ink()));
    dead_eye(s, h + V2{8, 2}, 6);
}

void draw_beetle_dead(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = creature_space(s, def);
    ground_shadow(s, {0, -2}, 62, 8);
    double t = double(frame + 1) / def.frames;
    beetle_on_back(s, 180 * smoothstep(t), frame * 1.7);
}
ART("creatures.beetle_dead", draw_beetle_dead);

void draw_beetle_corpse(Canvas& c, int, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = creature_space(s, def);
    ground_shadow(s, {0, -2}, 64, 8, 0.4);
    {
        auto squat = s.group(Transform().translate(0, -4).scale(1, 0.86));
        beetle_on_back(s, 180, 0.4);
    }
    // A wisp of grey dust settles on the shell.
    for (V2 p : {V2{-40, -18}, V2{-10, -12}, V2{30, -16}}) s.circle(p, 6, filled(with_alpha(palette::stone, 0.5)));
}
ART("creatures.beetle_corpse", draw_beetle_corpse);

// ---- the capling (enemy4): a walking red-capped mushroom ---------------------

void capling(Svg& s, double stride, double bob, double squash, bool dead) {
    if (!dead) {
        for (int side = 0; side < 2; ++side) {
            double p = stride + side * kPi;
            V2 hip{side == 0 ? -14.0 : 14.0, -40 - bob};
            V2 foot{hip.x + 18 * std::cos(p), -8 - 10 * std::max(0.0, std::sin(p))};
            leg(s, hip, foot, 10, darken(kStem, 0.15));
        }
    }
    const double stem_h = 86 * (1 - squash), stem_top = -24 - stem_h - bob;
    Path stem;
    stem.move({-32, -24 - bob})
        .cubic({-40, stem_top + 30}, {-28, stem_top}, {-20, stem_top})
        .line({22, stem_top})
        .cubic({30, stem_top}, {42, stem_top + 30}, {32, -24 - bob})
        .close();
    s.path(stem, filled(lit_gradient(s, {-40, stem_top}, {42, -24}, kStem)).line(palette::outline, ink()));
    // Cap, tipped slightly forward; it slumps over in the dead image.
    const V2 cc{squash * 30, stem_top + 6 + squash * 18};
    auto tip = s.group(Transform().rotate(8 + squash * 40, cc));
    Path cap;
    cap.move(cc + V2{-62, 8})
        .cubic(cc + V2{-66, -70}, cc + V2{66, -70}, cc + V2{62, 8})
        .quad(cc + V2{0, 22}, cc + V2{-62, 8})
        .close();
    s.path(cap, filled(lit_gradient(s, cc - V2{62, 60}, cc + V2{62, 16}, kCap)).line(palette::outline, ink()));
    for (V2 p : {V2{-32, -22}, V2{4, -40}, V2{34, -18}, V2{-6, -10}})
        s.ellipse(cc + p, 10, 8, filled(palette::highlight).line(with_alpha(palette::outline, 0.4), 2));
    gloss(s, cc + V2{-26, -36}, 18, 8, -28, 0.5);
    if (dead) {
        dead_eye(s, {12, stem_top + 40}, 7);
        dead_eye(s, {-8, stem_top + 40}, 6);
    }
}

void draw_capling_walk(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = creature_space(s, def);
    ground_shadow(s, {0, -2}, 50, 8);
    double p = phase(frame, def);
    double bob = 6 * std::fabs(std::sin(p));
    capling(s, p, bob, 0, false);
    const double stem_top = -24 - 86 - bob;
    eye(s, {16, stem_top + 36}, 10, {1, 0.1});
    eye(s, {-6, stem_top + 36}, 9, {1, 0.1});
    s.path(Path().move({2, stem_top + 56}).quad({12, stem_top + 64}, {22, stem_top + 55}),
           stroked(palette::outline, ink(0.6)));
}
ART("creatures.capling_walk", draw_capling_walk);

void draw_capling_dead(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = creature_space(s, def);
    ground_shadow(s, {0, -2}, 56, 8);
    // Without its legs the stem sits on the ground.
    auto sit = s.group(Transform().translate(0, 20));
    capling(s, 0, 0, 0.6 * double(frame + 1) / def.frames, true);
}
ART("creatures.capling_dead", draw_capling_dead);

// ---- the urchin (enemy5): a rolling ball of spines that nothing can harm ----

void draw_urchin_roll(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = creature_space(s, def);
    ground_shadow(s, {0, -2}, 50, 8);
    const V2 centre{0, -82};
    const double r = 46;
    // Rolling forward turns the spines clockwise on screen; one image turns a
    // spine gap's worth so that the cycle loops.
    const int spines = 16;
    const double turn = 360.0 / spines * frame / def.frames;
    for (int i = 0; i < spines; ++i) {
        double a = turn + i * 360.0 / spines;
        double len = (i % 2 == 0) ? 32 : 22;
        V2 base = centre + polar(a, r - 8), tip = centre + polar(a, r + len);
        shaded(s, capsule(base, tip, 9, 1.2), centre + polar(a, r) - V2{9, 9}, tip + V2{9, 9}, kSpine, ink(0.55));
    }
    s.circle(centre, r,
             filled(s.radial(centre + V2{-16, -18}, r * 1.4,
                             {{0, lighten(kUrchin, 0.35)}, {0.6, kUrchin}, {1, darken(kUrchin, 0.4)}}))
                 .line(palette::outline, ink()));
    // Mottled skin that turns with the roll.
    for (int i = 0; i < 5; ++i) {
        V2 p = centre + polar(turn * 1.0 + i * 72.0 + 20, r * 0.62);
        s.circle(p, 5, filled(with_alpha(darken(kUrchin, 0.35), 0.8)));
    }
    gloss(s, centre + V2{-18, -22}, 16, 8, -35, 0.55);
    // The face stays upright and scowls ahead.
    eye(s, centre + V2{20, -6}, 11, {1, 0.1}, 0.8);
    eye(s, centre + V2{-2, -8}, 10, {1, 0.1}, 0.8);
    Path mouth;
    mouth.move(centre + V2{2, 16}).line(centre + V2{10, 12}).line(centre + V2{18, 16}).line(centre + V2{26, 12});
    s.path(mouth, stroked(palette::outline, ink(0.6)));
}
ART("creatures.urchin_roll", draw_urchin_roll);

// ---- what is left behind ---------------------------------------------------

// A little pale ghost with a wavy tail; `rise` lifts it, `fade` thins it.
void ghost(Svg& s, V2 c, double size, double wiggle, double fade) {
    Path body;
    const double w = size * 0.5;
    body.move(c + V2{-w, 0}).cubic(c + V2{-w, -size * 1.15}, c + V2{w, -size * 1.15}, c + V2{w, 0});
    for (int i = 0; i < 4; ++i) {
        double x0 = w - i * (2 * w / 4), x1 = w - (i + 1) * (2 * w / 4);
        body.quad(c + V2{(x0 + x1) / 2, size * (0.28 + 0.1 * std::sin(wiggle + i))}, c + V2{x1, 0});
    }
    body.close();
    s.path(body, filled(s.linear(c + V2{0, -size}, c + V2{0, size * 0.3},
                                 {{0, with_alpha(palette::highlight, fade)}, {1, with_alpha(kWisp, 0.55 * fade)}}))
                     .line(with_alpha(palette::outline, 0.6 * fade), ink(0.5)));
    s.circle(c + V2{-w * 0.3, -size * 0.55}, size * 0.09, filled(with_alpha(palette::outline, fade)));
    s.circle(c + V2{w * 0.25, -size * 0.55}, size * 0.09, filled(with_alpha(palette::outline, fade)));
    s.ellipse(c + V2{0, -size * 0.3}, size * 0.08, size * 0.11, filled(with_alpha(palette::outline, 0.8 * fade)));
}

// The body's own image when a creature has no dead image of its own.
void draw_wisp(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = creature_space(s, def);
    double t = double(frame) / std::max(1, def.frames - 1);
    ground_shadow(s, {0, -2}, 40 - 10 * t, 6, 0.3 * (1 - t * 0.5));
    glow(s, {0, -60 - 20 * t}, 60, palette::magic, 0.35);
    ghost(s, {0, -30 - 30 * t}, 70, frame * 1.4, 1 - 0.3 * t);
}
ART("creatures.wisp", draw_wisp);

// A puff of dust bursts where the creature died and a small soul floats up
// out of it; the last image is the one that lingers.
void draw_soul_puff(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = creature_space(s, def);
    double t = double(frame) / std::max(1, def.frames - 1);
    Rng rng(7);
    if (frame == 0) {
        glow(s, {0, -60}, 70, palette::highlight, 1);
        sparkle(s, {0, -60}, 46, palette::highlight);
    }
    const int puffs = 9;
    for (int i = 0; i < puffs; ++i) {
        double a = 180 + 180.0 * i / (puffs - 1) + rng.range(-10, 10);
        double d = 20 + 30 * smoothstep(t) + rng.range(0, 8);
        V2 p{std::cos(a * kPi / 180) * d, -20 - std::fabs(std::sin(a * kPi / 180)) * d * 0.7};
        double r = (22 - 8 * t) * rng.range(0.8, 1.2);
        s.circle(p, r,
                 filled(lit_gradient(s, p - V2{r, r}, p + V2{r, r}, palette::stone))
                     .alpha(1 - 0.55 * t)
                     .line(with_alpha(palette::outline, 0.5 * (1 - 0.5 * t)), ink(0.45)));
    }
    if (frame > 0) ghost(s, {0, -60 - 70 * t}, 44 + 10 * t, frame * 1.3, 0.9);
    if (frame == def.frames - 1) {
        sparkle(s, {-40, -120}, 8, palette::magic);
        sparkle(s, {44, -100}, 6, palette::highlight);
    }
}
ART("creatures.soul_puff", draw_soul_puff);

}  // namespace
}  // namespace art
