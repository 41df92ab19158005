// The hero's animations and the small things that belong to it: the death
// marker, the bone and the restart ring.
#include <cmath>
#include <vector>

#include "font.h"
#include "hero_rig.h"
#include "paint.h"
#include "registry.h"

namespace art {
namespace {

// Carried keys are placed at (x + dx * dir, y - 256 + dy) per running frame,
// so the near hand follows the same loop to make the key sit in it.
const double kRunHandDx[27] = {-179, -173, -169, -164, -145, -137, -128, -110, -74,  -48,  -17,  -1,   0,   0,
                               52,   60,   50,   -11,  -40,  -36,  -75,  -111, -133, -163, -174, -175, -183};
// Read with the same index as kRunHandDx, so the two tables must keep equal length and order;
// entry 0 pairs -179 with 25.
const double kRunHandDy[27] = {25, 27, 41, 45,  64,  81,  80,  92,  108, 108, 92, 81, 81, 81,
                               65, 70, 72, 100, 103, 113, 112, 105, 96,  64,  41, 42, 28};

// The hand rides a little below the key's placement point: the key hangs
// from the hand toward that point, and the hand stays clear of the face.
V2 run_hand(int frame) {
    // In C++ the remainder of a negative number is negative, so 27 is added and the remainder
    // taken again. Frame -1 gives 26, and the far hand's frame 20 + 13 = 33 gives 6. Without this,
    // draw_run would read past the tables.
    int f = ((frame % 27) + 27) % 27;
    return {kRunHandDx[f], kRunHandDy[f] - 256 + 46};
}

// Hero frames are designed at 320 x 320 with the feet at the origin.
Svg::Group hero_space(Svg& s, const SpriteDef& def) {
    // A sprite 160 high gets a scale of 0.5, so a hand at y = -86 lands 43 above the origin.
    // Callers hold the returned group in a local while they draw, because the coordinates that
    // follow depend on it.
    return s.group(Transform().translate(def.origin).scale(def.height / 320.0));
}

// Drawn before the hero so that the body covers it. The jump leaves it out because the feet are
// off the ground there.
void hero_shadow(Svg& s, double width = 46) { ground_shadow(s, {4, 0}, width, 9, 0.3); }

void draw_stand(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = hero_space(s, def);
    // The last frame stops one step short of a full turn, so the loop runs back into frame 0
    // without showing the same pose twice.
    double p = kTau * frame / def.frames;
    HeroPose pose;
    // Goes from 0 at frame 0 to 1 halfway through the loop and back. Both hands rise 2 units with
    // it.
    pose.breathe = 0.5 - 0.5 * std::cos(p);
    pose.thigh[0] = 6;
    pose.thigh[1] = -6;
    pose.hand[0] = {-24, -86 + pose.breathe * -2};
    pose.hand[1] = {-10, -84 + pose.breathe * -2};
    pose.scarf_wind = 0.12;
    pose.scarf_phase = p;
    hero_shadow(s);
    draw_hero(s, pose);
}
ART("hero.stand", draw_stand);

void draw_run(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = hero_space(s, def);
    // Divides by 27, not def.frames, to stay in step with the 27 entries of the hand tables.
    // Changing the length of the run means changing the tables, run_hand and this line together.
    double p = kTau * frame / 27.0;
    HeroPose pose;
    pose.lean = 13;
    pose.head_tilt = -7;
    pose.pelvis_x = 2;
    for (int i = 0; i < 2; ++i) {
        // The legs share one cycle, half a turn apart, so the second does what the first did half
        // a loop earlier.
        double q = p + (i == 0 ? 0 : kPi);
        pose.thigh[i] = 36 * std::cos(q) + 4;
        // The knee bends a little in one half of the cycle and folds hard in the other. It is 14
        // at q = 0, 28 at a quarter turn and 14 + 92 = 106 at three quarters. The clamp to 0 is
        // needed because std::pow of a negative base with exponent 0.8 is not a number.
        pose.knee[i] = 14 + 14 * std::max(0.0, std::sin(q)) + 92 * std::pow(std::max(0.0, -std::sin(q)), 0.8);
        // The second term acts just while the cosine is negative: the foot is at 10 when the thigh
        // is fully forward and at -10 - 30 = -40 when it is fully back.
        pose.foot[i] = 10 * std::cos(q) - 30 * std::pow(std::max(0.0, -std::cos(q)), 2.0);
    }
    pose.hand[0] = run_hand(frame);
    // Thirteen frames is the nearest whole step below half of 27, which sets this hand opposite
    // the first. The sum may pass 26 because run_hand wraps it.
    pose.hand[1] = run_hand(frame + 13) + V2{-6, 2};
    pose.scarf_wind = 1;
    // A whole multiple of p, so the phase has made two full turns when the loop starts again and
    // the scarf does not jump.
    pose.scarf_phase = 2 * p;
    pose.cloak_wind = 0.8;
    pose.face = Face::Determined;
    hero_shadow(s, 52);
    draw_hero(s, pose);
}
ART("hero.run", draw_run);

void draw_jump(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = hero_space(s, def);
    double t = smoothstep(frame / 5.0);  // take-off to apex; the last frames hold it
    HeroPose pose;
    pose.ground = false;
    pose.pelvis_y = -86 - 6 * t;
    pose.lean = lerp(14, 4, t);
    pose.head_tilt = lerp(-10, -2, t);
    pose.thigh[0] = lerp(-6, 52, t);
    pose.knee[0] = lerp(4, 92, t);
    pose.foot[0] = lerp(-30, 10, t);
    pose.thigh[1] = lerp(-24, -8, t);
    pose.knee[1] = lerp(6, 62, t);
    pose.foot[1] = lerp(-40, -25, t);
    // The same sum as in run_hand, for a table offset of {-155, 72}, giving {-155, -138}. It does
    // not depend on t, so this hand keeps its place while the body rises and the other hand swings
    // up.
    pose.hand[0] = {-155, 72 - 256 + 46};
    pose.hand[1] = lerp(V2{30, -150}, V2{52, -196}, t);
    pose.scarf_wind = 0.55;
    pose.scarf_rise = lerp(-0.9, 0.1, t);
    pose.scarf_phase = frame * 0.9;
    pose.cloak_wind = lerp(0.2, 0.6, t);
    pose.face = frame < 2 ? Face::Determined : Face::Calm;
    draw_hero(s, pose);
}
ART("hero.jump", draw_jump);

void draw_climb(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = hero_space(s, def);
    double p = kTau * frame / def.frames;
    // The screen-right hand is highest around frames 4 and 5.
    double up = std::cos(p - kTau * 4.5 / 8.0);
    ClimbPose pose;
    // The hands move in opposition around y = -216. With up at 1 this one is at -240 and the other
    // at -192; with up at -1 they trade places. The 2 * up shifts both sideways in the same
    // direction.
    pose.hand[1] = {42 + 2 * up, -216 - 24 * up};
    pose.hand[0] = {-42 + 2 * up, -216 + 24 * up};
    // Each knee lifts with the opposite hand. The two lifts add up to 1, so one leg stretches
    // exactly as the other bends.
    pose.knee_lift[0] = 0.5 + 0.5 * up;
    pose.knee_lift[1] = 0.5 - 0.5 * up;
    // Twice the hand frequency gives one bob for each reach, left and right.
    pose.body_y = -3 * std::sin(2 * p);
    pose.sway = 2.5 * up;
    pose.scarf_phase = p;
    draw_hero_climbing(s, pose);
}
ART("hero.climb", draw_climb);

// Screen angle of the sword hand around the shoulder, frame by frame:
// wind up behind the head, slash down in front, follow through. The game
// steps through this animation three frames at a time, so frames 0, 3, 6
// and 9 carry the key poses.
const double kSwingAngle[12] = {-118, -128, -134, -30, -5, 18, 36, 44, 47, 42, 36, 30};

void draw_attack(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    auto g = hero_space(s, def);
    // Keeps the index inside the 12 entries of kSwingAngle; a frame past the end holds the last
    // pose.
    int f = std::min(std::max(frame, 0), 11);
    // 0 up to frame 2, 0.5 at frame 3 and 1 from frame 4, matching the leap in kSwingAngle from
    // -134 to -30. Body and sword arm would drift apart if just one of them were retimed.
    double strike = smoothstep((f - 2) / 2.0);
    HeroPose pose;
    // The second term straightens the body again after the blow: the lean reaches 17 at frame 4,
    // holds to frame 7 and eases to 12 by frame 11.
    pose.lean = lerp(-6, 17, strike) - 5 * smoothstep((f - 7) / 4.0);
    pose.head_tilt = lerp(-4, 4, strike);
    pose.thigh[0] = lerp(14, 30, strike);
    pose.knee[0] = lerp(12, 30, strike);
    pose.foot[0] = lerp(4, 8, strike);
    pose.thigh[1] = lerp(-16, -26, strike);
    pose.knee[1] = lerp(8, 16, strike);
    pose.foot[1] = lerp(0, -16, strike);
    // Worked out from the pose, so the lean has to be set first. The hand then stays 72 units from
    // the shoulder; at -30 degrees it is 36 above it and about 62 in front.
    V2 shoulder = hero_shoulder(pose, 0);
    pose.hand[0] = shoulder + polar(kSwingAngle[f], 72);
    pose.hand[1] = lerp(V2{40, -150}, V2{-44, -104}, strike);
    pose.scarf_wind = 0.35 + 0.5 * strike;
    pose.scarf_phase = f * 0.8;
    pose.cloak_wind = 0.5 * strike;
    pose.face = (f >= 3 && f <= 6) ? Face::Effort : Face::Determined;
    hero_shadow(s, 54);
    draw_hero(s, pose);
}
ART("hero.attack", draw_attack);

// --- death marker -------------------------------------------------------------

const Color kGrave = hex(0xb8b2c6);

double rise_of(int f) {
    if (f <= 0) return 0.0;
    return 1 - std::cos(f * 0.9) * std::exp(-f * 0.7);
}

void draw_grave_stone(Svg& s, V2 base, double h_scale) {
    // Squash and stretch while it pops out of the ground.
    double sx = 1 / std::sqrt(std::max(0.3, h_scale));
    // Width shrinks with the square root of height, so a stone stretched to 1.11 is about 0.95 as
    // wide. The floor of 0.3 limits the widening to about 1.83 while the stone is still low.
    // Scaling around the base keeps its foot on the ground.
    auto g = s.group(Transform().translate(base).scale(1.15 * sx, 1.15 * h_scale));
    Path stone;
    stone.move({-50, 0}).line({-50, -100}).cubic({-50, -158}, {50, -158}, {50, -100}).line({50, 0}).close();
    s.path(stone, filled(lit_gradient(s, {-50, -145}, {50, 0}, kGrave, 0.3, 0.35)).line(palette::outline, 5.5));
    // Bevel: a lighter inner panel.
    Path panel;
    panel.move({-36, -8}).line({-36, -98}).cubic({-36, -138}, {36, -138}, {36, -98}).line({36, -8}).close();
    s.path(panel, stroked(lighten(kGrave, 0.35), 3.5));
    // The hood emblem, carved in.
    Path hood;
    hood.move({0, -112})
        .cubic({20, -112}, {24, -92}, {22, -76})
        .line({-22, -76})
        .cubic({-24, -92}, {-20, -112}, {0, -112})
        .close();
    s.path(hood, filled(darken(kGrave, 0.45)));
    s.path(Path().move({-20, -74}).line({22, -74}), stroked(lighten(kGrave, 0.5), 2.5));
    s.circle({-7, -88}, 3.2, filled(lighten(kGrave, 0.6)));
    s.circle({7, -88}, 3.2, filled(lighten(kGrave, 0.6)));
    // Cracks and moss.
    s.path(Path().move({28, -60}).line({36, -50}).line({32, -40}).line({40, -30}), stroked(darken(kGrave, 0.4), 2.2));
    Path moss;
    moss.move({-50, -104})
        .cubic({-48, -136}, {-26, -150}, {-4, -147})
        .cubic({-12, -138}, {-20, -140}, {-26, -128})
        .cubic({-34, -130}, {-38, -118}, {-42, -112})
        .cubic({-44, -108}, {-48, -102}, {-50, -96})
        .close();
    s.path(moss, filled(lit_gradient(s, {-50, -150}, {-4, -96}, palette::grass)).line(palette::outline, 3));
}

void draw_grave_scarf(Svg& s, V2 base, double drop, double sway) {
    // `drop` is the height above the resting place and also tilts the scarf, so it levels out as
    // it comes down: 92 gives about -7.4 degrees, 0 gives none.
    auto g = s.group(Transform().translate(base + V2{0, -drop}).rotate(-drop * 0.08));
    Paint red = lit_gradient(s, {-52, -80}, {50, -40}, palette::scarf);
    Path band;
    band.move({-52, -70})
        .cubic({-20, -60}, {20, -58}, {52, -66})
        .line({52, -52})
        .cubic({20, -44}, {-20, -46}, {-52, -56})
        .close();
    s.path(band, filled(red).line(palette::outline, 4.5));
    std::vector<V2> tail;
    for (int i = 0; i <= 6; ++i) {
        double t = i / 6.0;
        // Sway grows with the square of t, so the top of the tail stays at x = 44 under the knot
        // while the tip moves up to 8 units sideways.
        tail.push_back({44 + 10 * t + sway * 8 * t * t, -58 + 58 * t + std::sin(t * 3 + sway) * 3});
    }
    Path ribbon_path;
    std::vector<V2> left, right;
    for (V2 p : tail) {
        left.push_back(p + V2{-7, 0});
        right.push_back(p + V2{7, 0});
    }
    // The right edge is reversed so that the outline runs down one side and back up the other; in
    // the original order it would cross itself. The point 6 above the tip, between the two edges,
    // cuts the notch in the end.
    std::vector<V2> back(right.rbegin(), right.rend());
    ribbon_path.move(left[0])
        .smooth_through(left)
        .line(tail.back() + V2{0, -6})
        .line(back[0])
        .smooth_through(back)
        .close();
    s.path(ribbon_path, filled(red).line(palette::outline, 4.5));
    for (double y : {-16.0, -9.0}) {
        // Index 5 is the last point but one of the seven built above, so the stripes follow the
        // swaying tail. At 12 wide with butt ends they stay within the 14 wide ribbon.
        V2 m = tail[5] + V2{0, y + 8};
        s.line(m - V2{6, 0}, m + V2{6, 0}, stroked(lighten(palette::scarf, 0.55), 3).butt());
    }
    // Drawn last to hide where the tail joins the band.
    s.circle({44, -62}, 9, filled(red).line(palette::outline, 4));
}

void draw_mound(Svg& s, V2 base) {
    Path mound;
    mound.move(base + V2{-78, 2}).cubic(base + V2{-66, -26}, base + V2{66, -26}, base + V2{78, 2}).close();
    s.path(mound,
           filled(lit_gradient(s, base + V2{-78, -22}, base + V2{78, 2}, palette::earth)).line(palette::outline, 5));
    for (V2 pebble : {V2{-40, -8}, V2{18, -12}, V2{52, -6}})
        s.ellipse(base + pebble, 6, 4, filled(lighten(palette::stone, 0.1)).line(palette::outline, 2));
}

void draw_flower(Svg& s, V2 at, double grow) {
    if (grow <= 0) return;
    auto g = s.group(Transform().translate(at).scale(grow));
    s.path(Path().move({0, 0}).quad({-4, -14}, {2, -26}), stroked(hex(0x4d8a36), 3.5));
    s.path(Path().move({0, -10}).quad({10, -16}, {12, -10}).quad({6, -6}, {0, -10}),
           filled(palette::grass).line(palette::outline, 1.8));
    for (int k = 0; k < 5; ++k) {
        // Petals sit 72 degrees apart, the first pointing straight up, around the head at the top
        // of the stem. The stem's foot is the local origin, so the flower grows out of the ground.
        V2 c = V2{2, -28} + polar(k * 72 - 90, 6);
        s.circle(c, 4.2, filled(hex(0xfff3f8)).line(palette::outline, 1.6));
    }
    s.circle({2, -28}, 3.4, filled(palette::gold).line(palette::outline, 1.4));
}

void draw_wisp_spirit(Svg& s, V2 at, double alpha) {
    if (alpha <= 0.01) return;
    glow(s, at, 34, palette::magic, alpha * 0.8);
    Path hood;
    hood.move(at + V2{0, -20})
        .cubic(at + V2{16, -20}, at + V2{18, 0}, at + V2{14, 14})
        .quad(at + V2{8, 8}, at + V2{4, 16})
        .quad(at + V2{0, 9}, at + V2{-4, 16})
        .quad(at + V2{-8, 8}, at + V2{-14, 14})
        .cubic(at + V2{-18, 0}, at + V2{-16, -20}, at + V2{0, -20})
        .close();
    s.path(hood, filled(with_alpha(lighten(palette::magic, 0.5), 0.85)).alpha(alpha));
    s.circle(at + V2{-5, -4}, 2.4, filled(palette::outline).alpha(alpha));
    s.circle(at + V2{5, -4}, 2.4, filled(palette::outline).alpha(alpha));
}

void draw_grave(Canvas& c, int frame, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(256, 256);
    int f = std::min(frame, 14);  // the marker holds its frame 14
    V2 base{128, 250};
    ground_shadow(s, base + V2{0, 2}, 84, 10, 0.3);
    double h = rise_of(f);
    if (h > 0.02) draw_grave_stone(s, base, h);
    // Squaring the eased value below makes the scarf hang back and then fall fast: the drop is 92
    // at frame 3, still 69 at frame 6 and 0 at frame 9.
    double fall = smoothstep((f - 3) / 6.0);
    if (f >= 3) {
        double drop = (1 - fall * fall) * 92;
        double bounce = f == 10 ? -4 : 0;  // a little hop as it lands
        // Enlarges around the base point by the same 1.15 that draw_grave_stone uses, so scarf and
        // stone keep fitting. Without moving the base to the origin first, the scaling would also
        // push the scarf away from the stone.
        auto big = s.group(Transform().translate(base).scale(1.15).translate(base * -1));
        // The lift follows the stone's overshoot, about 6.7 units at h = 1.11. The sway reads the
        // unclamped frame, so the scarf goes on moving, at 0.3 of its strength, after the rest of
        // the marker has settled.
        draw_grave_scarf(s, base + V2{0, -(h - 1) * 60}, drop + bounce, std::sin(frame * 0.7) * (f >= 14 ? 0.3 : 1));
    }
    // Painted over the stone and scarf so that the stone's lower edge disappears into the earth.
    draw_mound(s, base);
    // Clods of earth thrown up as the stone breaks through.
    if (f <= 6) {
        // Reseeded on each frame, so a clod gets the same speed, offset and size throughout its
        // flight. Adding, removing or reordering the range calls changes the clods.
        Rng r(404);
        for (int k = 0; k < 7; ++k) {
            double vx = r.range(-9, 9), vy = r.range(-16, -9), t = f;
            // Upward speed against a growing pull: with vy = -9 a clod peaks between frames 3 and
            // 4 and is coming down by frame 6, fading as it goes.
            V2 p = base + V2{vx * t * 2.0, vy * t * 2 + 2.6 * t * t} + V2{r.range(-30, 30), -10};
            s.circle(p, r.range(5, 8), filled(hex(0x9a7452)).line(palette::outline, 2.5).alpha(1 - f / 7.0));
        }
    }
    draw_flower(s, base + V2{-60, -4}, smoothstep((f - 9) / 5.0));
    double rise = (f - 6) / 8.0;
    // Shows the spirit in frames 7 to 13, strongest at frame 10 where rise is 0.5. Frame 14 gives
    // exactly 1 and is left out, so the held marker has no spirit over it.
    if (rise > 0 && rise < 1) draw_wisp_spirit(s, base + V2{0, -170 - rise * 60}, std::sin(rise * kPi) * 0.9);
}
ART("hero.grave", draw_grave);

// --- bone ----------------------------------------------------------------------

// Draws a cartoon bone along the x axis, centred at the origin, `len` long.
void bone_shape(Svg& s, double len, double outline) {
    // The knob centres lie one radius inside each end, so the bone measures exactly `len` before
    // its outline. For 92 the knobs have a radius of about 12 and sit at about 34 either side of
    // the centre.
    double half = len / 2, knob = len * 0.13, shaft = len * 0.085;
    auto parts = [&](const Style& st) {
        s.path(capsule({-half + knob, 0}, {half - knob, 0}, shaft, shaft), st);
        for (double sx : {-1.0, 1.0})
            for (double sy : {-1.0, 1.0}) s.circle({sx * (half - knob), sy * knob * 0.85}, knob, st);
    };
    // The whole silhouette goes down in ink first and the fill covers it, so no outlines show
    // where shaft and knobs overlap. A stroke is centred on its edge, hence the doubled width to
    // leave `outline` visible outside.
    parts(filled(palette::outline).line(palette::outline, outline * 2));
    parts(filled(s.linear({0, -knob * 2}, {0, knob * 2},
                          {{0, lighten(palette::bone, 0.6)}, {0.5, palette::bone}, {1, darken(palette::bone, 0.28)}})));
    s.path(Path().move({-half + knob * 1.6, -shaft * 0.35}).line({half - knob * 1.6, -shaft * 0.35}),
           stroked(with_alpha(palette::highlight, 0.9), shaft * 0.45));
    for (double sx : {-1.0, 1.0})
        s.circle({sx * (half - knob) - knob * 0.25, -knob * 0.85 - knob * 0.3}, knob * 0.32,
                 filled(with_alpha(palette::highlight, 0.9)));
}

void draw_bone(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(128, 128);
    glow(s, {64, 64}, 60, palette::magic, 0.9);
    glow(s, {64, 64}, 30, palette::highlight, 0.5);
    {
        // The inner block ends the rotated group before the sparkles, which are placed in plain
        // canvas coordinates.
        auto b = s.group(Transform().translate(64, 64).rotate(-32));
        bone_shape(s, 92, 3.5);
    }
    sparkle(s, {22, 30}, 9, palette::magic);
    sparkle(s, {104, 90}, 7, palette::gold);
    sparkle(s, {98, 24}, 5, palette::highlight);
}
ART("hero.bone", draw_bone);

void draw_bone_icon(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(128, 128);
    {
        auto sh = s.group(Transform().translate(68, 70).rotate(-32), 0.35);
        s.path(capsule({-40, 0}, {40, 0}, 18, 18), filled(palette::shadow));
    }
    auto b = s.group(Transform().translate(62, 62).rotate(-32));
    // Longer than the bone in draw_bone and with twice the outline.
    bone_shape(s, 104, 7);
}
ART("hero.bone_icon", draw_bone_icon);

// --- the mark over the hero ------------------------------------------------------

// A gold arrow pointing down at the hero, outlined in ink so that it reads on
// every sky and in both worlds; its tip is the origin.
void draw_hero_marker(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    auto g = s.fit(64, 64);
    Path arrow;
    arrow.move({8, 10}).quad({32, 2}, {56, 10}).line({36, 56}).quad({32, 62}, {28, 56}).close();
    // The stroke adds 4 units on each side. The curved tip reaches y = 59, so the ink ends at 63,
    // just inside the 64 high design.
    s.path(arrow, filled(palette::outline).line(palette::outline, 8));
    Paint body = s.linear({0, 4}, {0, 60},
                          {{0, lighten(palette::gold, 0.4)}, {0.6, palette::gold}, {1, darken(palette::gold, 0.3)}});
    s.path(arrow, filled(body));
    gloss(s, {26, 16}, 12, 4, -8, 0.8);
}
ART("hero.marker", draw_hero_marker);

// --- restart ring ----------------------------------------------------------------

// The ring's strip maps this texture's top edge to the inner rim and its bottom
// edge to the outer rim, so only the vertical profile matters.
void draw_ring(Canvas& c, int, const SpriteDef& def) {
    Svg& s = c.svg();
    double h = def.height, w = def.width;
    // Runs in the sprite's own size, without a fit, so the colour reaches the edges of the
    // texture. Both ends are dark to outline the rims and the middle is brightest; each column is
    // the same, so the strip has no seam where it closes.
    Paint band = s.linear({0, 0}, {0, h},
                          {{0, hex(0x7a3d12)},
                           {0.1, hex(0xf0a02c)},
                           {0.35, hex(0xffe27a)},
                           {0.5, hex(0xfffbe0)},
                           {0.68, hex(0xffd04a)},
                           {0.9, hex(0xf07a24)},
                           {1, hex(0x6e2a10)}});
    s.rect(0, 0, w, h, filled(band));
}
ART("hero.ring", draw_ring);

}  // namespace
}  // namespace art
