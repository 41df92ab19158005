/*
 * Draws a jointed cartoon figure as layered vector shapes, either from the side or from behind.
 * For the side view, solve() turns pose angles and hand targets into joint positions, and the
 * piece functions then paint around those joints from back to front. The climbing view skips
 * solve() and uses fixed body coordinates under one group transform, but shares the limb, elbow
 * and scarf tail code. Both views paint through Painter, which chooses between full colour and one
 * flat tone; small details are dropped for the flat tone. In all coordinates y grows downward, and
 * the side view faces +x.
 */
#include "hero_rig.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "paint.h"

namespace art {

namespace {

constexpr double kThigh = 40, kShin = 38;
constexpr double kUpperArm = 36, kForearm = 34;
const Color kHair = hex(0x7a4b35);

double rad(double deg) { return deg * kPi / 180.0; }

// Rotation by `deg` clockwise on screen (y grows downward).
V2 rot(V2 v, double deg) {
    double c = std::cos(rad(deg)), s = std::sin(rad(deg));
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Result of solve(). In the paired arrays index 0 is the near limb and 1 the far one, which is
// drawn darker. The hand entries are the reachable positions, which can differ from the targets in
// the pose.
struct Joints {
    V2 pelvis, neck, head;
    double torso_angle = 0, head_angle = 0;
    V2 shoulder[2], elbow[2], hand[2];
    V2 hip[2], knee[2], ankle[2];
    double foot[2] = {0, 0};
};

// Paints and outlines: full colour, or one flat tone for silhouettes.
struct Painter {
    Svg& s;
    const HeroLook& look;

    // tl and br span the gradient and should enclose the shape. In a silhouette `far` has no
    // effect, so near and far limbs merge into one tone.
    Paint body(Color base, V2 tl, V2 br, double far = 0) const {
        if (look.flat) return *look.flat;
        return lit_gradient(s, tl, br, darken(base, far));
    }
    Paint plain(Color c) const { return look.flat ? Paint(*look.flat) : Paint(c); }
    Style fill(Color base, V2 tl, V2 br, double far = 0) const {
        Style st = filled(body(base, tl, br, far));
        // A silhouette keeps its outline too, in the flat tone, so its outer edge matches that of
        // the coloured figure.
        if (look.outline > 0) st.line(plain(palette::outline), look.outline);
        return st;
    }
    // The outline alone, for shapes filled in several passes before it.
    void outline(const Path& p) const {
        if (look.outline > 0) s.path(p, stroked(plain(palette::outline), look.outline));
    }
    bool detailed() const { return !look.flat; }
};

// Needs at least one point, since front() seeds both corners. `pad` widens the box for shapes that
// reach beyond their points.
void box_of(const std::vector<V2>& pts, double pad, V2& tl, V2& br) {
    tl = br = pts.front();
    for (V2 p : pts) {
        tl = {std::min(tl.x, p.x), std::min(tl.y, p.y)};
        br = {std::max(br.x, p.x), std::max(br.y, p.y)};
    }
    tl = tl - V2{pad, pad};
    br = br + V2{pad, pad};
}

void limb(const Painter& pt, V2 a, V2 b, double ra, double rb, Color c, double far) {
    V2 tl, br;
    // The box is padded by the larger radius so that it encloses both round ends of the capsule.
    box_of({a, b}, std::max(ra, rb), tl, br);
    pt.s.path(capsule(a, b, ra, rb), pt.fill(c, tl, br, far));
}

// --- solving ------------------------------------------------------------

V2 sole_point(V2 ankle, double foot_deg, V2 local) { return ankle + rot(local, -foot_deg); }

// Two-bone solver: finds the elbow from the shoulder and the hand target by the law of cosines.
// `hand` is changed in place when the target is too near or too far, so callers must draw the hand
// at the updated position or it will come away from the forearm.
V2 solve_elbow(V2 shoulder, V2& hand, double reach) {
    V2 v = hand - shoulder;
    double d = length(v);
    // With lengths 36 and 34 the allowed distance runs from 8 to 70 * reach. A reach below 1 keeps
    // a bend in the arm: at 0.97 the upper arm still stands about 14 degrees off the line to the
    // hand. If reach is so small that the limits cross, the upper one wins; it must be above zero
    // because dc is a divisor below.
    double dmax = (kUpperArm + kForearm) * reach, dmin = std::fabs(kUpperArm - kForearm) + 6;
    double dc = std::min(dmax, std::max(dmin, d));
    V2 u = normalized(v);
    hand = shoulder + u * dc;
    // Cosine of the angle at the shoulder. For dc = 50 it is (1296 + 2500 - 1156) / 3600 = 0.733,
    // an angle of about 43 degrees.
    double c = (kUpperArm * kUpperArm + dc * dc - kForearm * kForearm) / (2 * kUpperArm * dc);
    // At full stretch rounding can push c just past 1, where acos would return NaN.
    double a = std::acos(std::min(1.0, std::max(-1.0, c))) * 180.0 / kPi;
    // Positive rotation puts the elbow behind and below the reach line.
    return shoulder + rot(u, a) * kUpperArm;
}

// Works upward from the legs: hips, knees and ankles first, then the grounding shift, then torso,
// head and arms from the shifted pelvis. The order matters, because hand targets are not shifted
// and the elbows need the final shoulder positions.
Joints solve(const HeroPose& p) {
    Joints j;
    j.torso_angle = p.lean;
    j.head_angle = p.lean * 0.6 + p.head_tilt;
    j.pelvis = {p.pelvis_x, p.pelvis_y};
    for (int i = 0; i < 2; ++i) {
        j.hip[i] = j.pelvis + rot({i == 0 ? 3.0 : -5.0, 0}, p.lean * 0.3);
        // Thigh angle 0 points straight down and positive angles swing the leg forward, toward +x.
        V2 thigh_dir{std::sin(rad(p.thigh[i])), std::cos(rad(p.thigh[i]))};
        // Bending the knee swings the shin backward relative to the thigh: thigh 30 with knee 50
        // gives a shin angle of -20, so the ankle lies behind the knee.
        double shin = p.thigh[i] - p.knee[i];
        j.knee[i] = j.hip[i] + thigh_dir * kThigh;
        j.ankle[i] = j.knee[i] + V2{std::sin(rad(shin)), std::cos(rad(shin))} * kShin;
        j.foot[i] = p.foot[i];
    }
    double dy = 0;
    if (p.ground) {
        double lowest = -1e9;
        for (int i = 0; i < 2; ++i) {
            // Heel and toe of both soles are tested, since a tilted foot may touch with either
            // end. y grows downward, so the lowest point is the largest y.
            lowest = std::max(
                {lowest, sole_point(j.ankle[i], j.foot[i], {-8, 8}).y, sole_point(j.ankle[i], j.foot[i], {20, 8}).y});
        }
        // Puts the lowest sole point at y = 0 whatever pelvis_y was. For straight, upright legs
        // with a pelvis at 0 the sole is at 40 + 38 + 8 = 86, so the pelvis moves to -86.
        dy = -lowest;
    }
    V2 shift{0, dy};
    j.pelvis = j.pelvis + shift;
    for (int i = 0; i < 2; ++i) {
        j.hip[i] = j.hip[i] + shift;
        j.knee[i] = j.knee[i] + shift;
        j.ankle[i] = j.ankle[i] + shift;
    }
    // Breathing stretches the torso, so neck and shoulders rise together. The head adds a further
    // 1.2 of its own, which makes 3.7 units at breathe = 1 in an upright pose.
    double lift = p.breathe * 2.5;
    j.neck = j.pelvis + rot({0, -62 - lift}, p.lean);
    V2 shoulders = j.pelvis + rot({0, -54 - lift}, p.lean);
    j.shoulder[0] = shoulders + rot({3, 0}, p.lean);
    j.shoulder[1] = shoulders + rot({-7, -2}, p.lean);
    j.head = j.neck + rot({3, -50 - p.breathe * 1.2}, j.head_angle);
    for (int i = 0; i < 2; ++i) {
        j.hand[i] = p.hand[i];
        // Passes j.hand[i] by reference so that the clamped position replaces the raw target
        // stored just above.
        j.elbow[i] = solve_elbow(j.shoulder[i], j.hand[i], p.reach);
    }
    return j;
}

// --- pieces ---------------------------------------------------------------

void draw_arm(const Painter& pt, const Joints& j, int i) {
    double far = i == 1 ? 0.3 : 0;
    limb(pt, j.shoulder[i], j.elbow[i], 10, 8.5, palette::cloak, far);
    limb(pt, j.elbow[i], j.hand[i], 8.5, 7.5, palette::cloak, far);
    // The cuff lies 78% of the way along the forearm. It is drawn before the hand, so the hand
    // circle overlaps the middle of it.
    V2 wrist = lerp(j.elbow[i], j.hand[i], 0.78);
    if (pt.detailed()) {
        V2 d = normalized(j.hand[i] - j.elbow[i]);
        pt.s.line(wrist - perpendicular(d) * 7.5, wrist + perpendicular(d) * 7.5,
                  stroked(darken(lighten(palette::cloak, 0.45), far), 4));
    }
    V2 tl = j.hand[i] - V2{9, 9}, br = j.hand[i] + V2{9, 9};
    pt.s.circle(j.hand[i], 8.5, pt.fill(darken(palette::skin, 0.08), tl, br, far));
}

void draw_boot(const Painter& pt, V2 ankle, double foot_deg, double far) {
    // Boot outline around the ankle with the toe toward +x; a positive foot angle lifts the toe.
    // The sole points solve() uses for grounding, at y = 8, follow this shape, so the two should
    // be changed together or the boot will float or sink.
    std::vector<V2> local = {{-9, -11}, {8, -11}, {10, -3}, {21, -1}, {25, 5}, {21, 9}, {-8, 9}, {-12, 2}};
    std::vector<V2> pts;
    for (V2 v : local) pts.push_back(ankle + rot(v, -foot_deg));
    V2 tl, br;
    box_of(pts, 0, tl, br);
    Path p;
    p.smooth_closed(pts, 0.9);
    pt.s.path(p, pt.fill(palette::boots, tl, br, far));
    if (pt.detailed()) {
        Path cuff;
        cuff.move(ankle + rot({-9, -7}, -foot_deg)).line(ankle + rot({9, -7}, -foot_deg));
        pt.s.path(cuff, stroked(darken(lighten(palette::boots, 0.35), far), 3.5));
        Path sole;
        sole.move(ankle + rot({-8, 7}, -foot_deg)).line(ankle + rot({20, 7}, -foot_deg));
        pt.s.path(sole, stroked(darken(palette::boots, 0.55 + far * 0.3), 3));
    }
}

void draw_leg(const Painter& pt, const Joints& j, int i) {
    double far = i == 1 ? 0.3 : 0;
    limb(pt, j.hip[i], j.knee[i], 12, 10, palette::trousers, far);
    limb(pt, j.knee[i], j.ankle[i], 10, 8, palette::trousers, far);
    draw_boot(pt, j.ankle[i], j.foot[i], far);
}

// Points along a scarf tail, from the knot outward.
std::vector<V2> tail_line(V2 knot, const HeroPose& p, double len, double phase_shift) {
    // Wind blends the tail direction from hanging straight down at 0 to streaming out behind at 1,
    // and scarf_rise lifts it further.
    V2 down{0, 1}, back{-1, 0.12};
    V2 dir = normalized(lerp(down, back, p.scarf_wind) + V2{0, -p.scarf_rise * 0.6});
    const int n = 8;
    std::vector<V2> pts{knot};
    V2 cur = knot;
    for (int i = 1; i <= n; ++i) {
        double t = static_cast<double>(i) / n;
        // The swing angle grows from the knot to the tip and widens with the wind. Since the index
        // is subtracted from the phase, a rising scarf_phase sends the wave outward along the
        // tail.
        double curl = (10 + 30 * p.scarf_wind) * t * std::sin(p.scarf_phase + phase_shift - i * 0.9);
        // Each step turns from the base direction and not from the previous step, so the curl
        // can't build up into a loop. Eight equal steps keep the length along the points at `len`.
        cur = cur + rot(dir, curl) * (len / n);
        pts.push_back(cur);
    }
    return pts;
}

// A ribbon of tapering width along a centre line, with a notched end.
Path ribbon(const std::vector<V2>& c, double w0, double w1) {
    // Offsets both sides of the centre line, then traces the left side outward, cuts in at the
    // notch and returns along the right side in reverse. It needs at least two points, for the end
    // tangent and the division by n - 1.
    std::vector<V2> left, right;
    size_t n = c.size();
    for (size_t i = 0; i < n; ++i) {
        // The tangent comes from the two neighbours; at the ends the index is clamped and the
        // point itself stands in for the missing one.
        V2 t = normalized(c[std::min(n - 1, i + 1)] - c[i == 0 ? 0 : i - 1]);
        double w = lerp(w0, w1, static_cast<double>(i) / (n - 1)) / 2;
        left.push_back(c[i] + perpendicular(t) * w);
        right.push_back(c[i] - perpendicular(t) * w);
    }
    V2 end_t = normalized(c[n - 1] - c[n - 2]);
    V2 notch = c[n - 1] - end_t * (w1 * 0.7);
    std::vector<V2> back(right.rbegin(), right.rend());
    Path p;
    p.move(left[0]).smooth_through(left).line(notch).line(back[0]).smooth_through(back).close();
    return p;
}

void draw_tail(const Painter& pt, const std::vector<V2>& line, double far) {
    V2 tl, br;
    box_of(line, 8, tl, br);
    pt.s.path(ribbon(line, 17, 13), pt.fill(palette::scarf, tl, br, far));
    if (pt.detailed()) {
        // Two pale stripes near the end, like a knitted scarf.
        size_t n = line.size();
        // Each stripe needs a point on either side for its tangent, so the line must have at least
        // four points; tail_line() gives nine.
        for (size_t k : {n - 3, n - 2}) {
            V2 t = normalized(line[k + 1] - line[k - 1]);
            V2 m = line[k];
            // Half the ribbon width at the first stripe: 17 narrows to 13 over eight steps and is
            // 14 at step six. Butt ends stop the stripes from sticking out past the edge.
            double w = 7;
            pt.s.line(m - perpendicular(t) * w, m + perpendicular(t) * w,
                      stroked(darken(lighten(palette::scarf, 0.55), far), 3.2).butt());
        }
    }
}

V2 knot_of(const Joints& j) { return j.neck + rot({-17, 3}, j.torso_angle); }

void draw_scarf_tails(const Painter& pt, const Joints& j, const HeroPose& p) {
    V2 knot = knot_of(j);
    // The shorter, darker tail goes first so that the long one overlaps it. The phase offset of
    // 1.4 keeps the two from waving in step.
    draw_tail(pt, tail_line(knot + V2{2, -2}, p, 70, 1.4), 0.3);
    draw_tail(pt, tail_line(knot, p, 92, 0), 0.08);
}

void draw_scarf_wrap(const Painter& pt, const Joints& j) {
    V2 c = j.neck + rot({3, 1}, j.torso_angle);
    V2 tl = c - V2{24, 12}, br = c + V2{24, 12};
    pt.s.ellipse(c, 24, 11, pt.fill(palette::scarf, tl, br), j.torso_angle);
    if (pt.detailed()) {
        Path fold;
        fold.move(c + rot({-14, 2}, j.torso_angle))
            .quad(c + rot({2, 7}, j.torso_angle), c + rot({18, 0}, j.torso_angle));
        pt.s.path(fold, stroked(darken(palette::scarf, 0.35), 2.5));
    }
    V2 knot = knot_of(j);
    pt.s.circle(knot, 8, pt.fill(palette::scarf, knot - V2{8, 8}, knot + V2{8, 8}, 0.1));
}

void draw_torso(const Painter& pt, const Joints& j, const HeroPose& p) {
    auto at = [&](double x, double y) { return j.pelvis + rot({x, y}, j.torso_angle); };
    // Wind pushes the back hem corner outward and up. The hem trim below repeats the same w terms
    // and runs 6 units above the cloak's edge, so a change to one needs the same change to the
    // other.
    double w = p.cloak_wind * 10;
    std::vector<V2> pts = {at(-13, -62), at(13, -62), at(25, -49),           at(28, -20),
                           at(31, 12),   at(12, 17),  at(-10, 16 + w * 0.2), at(-34 - w, 13 - w * 0.4),
                           at(-28, -22), at(-23, -49)};
    V2 tl, br;
    box_of(pts, 0, tl, br);
    Path body;
    body.smooth_closed(pts, 1);
    // The fill has no outline yet: trim, strap and belt are painted on it, and the outline drawn
    // last covers their ends at the cloak's edge.
    Style fill_only = filled(pt.body(palette::cloak, tl, br));
    pt.s.path(body, fill_only);
    if (pt.detailed()) {
        // Hem trim, a fold and the belt, under the final outline.
        Path hem;
        hem.smooth_open({at(29, 6), at(12, 11), at(-10, 10 + w * 0.2), at(-31 - w, 7 - w * 0.4)});
        pt.s.path(hem, stroked(hex(0xeadcbc), 6));
        Path fold;
        fold.move(at(6, -30)).quad(at(2, -10), at(8, 8));
        pt.s.path(fold, stroked(darken(palette::cloak, 0.3), 2.5));
        Path belt;
        belt.move(at(-27, -18)).line(at(28, -18)).line(at(29.5, -9)).line(at(-29, -9)).close();
        pt.s.path(belt, filled(lit_gradient(pt.s, at(-27, -18), at(29, -9), palette::leather)));
        V2 buckle = at(17, -13.5);
        pt.s.rect(buckle.x - 5, buckle.y - 5.5, 10, 11, filled(palette::gold).line(palette::outline, 2), 2);
        // Satchel strap from the near shoulder to the back hip.
        Path strap;
        strap.move(at(20, -50)).quad(at(0, -28), at(-27, -6));
        // Two strokes on one path make a bordered strap: 9 wide in the outline colour under 5 of
        // leather leaves a 2 unit edge on each side.
        pt.s.path(strap, stroked(palette::outline, 9));
        pt.s.path(strap, stroked(palette::leather, 5));
    }
    pt.outline(body);
}

void draw_satchel(const Painter& pt, const Joints& j) {
    V2 c = j.pelvis + rot({-31, -2}, j.torso_angle);
    // Turning around the satchel's own centre lets the parts below use plain offsets from c; the
    // extra 10 degrees tilt it against the torso.
    auto g = pt.s.group(Transform().rotate(j.torso_angle + 10, c));
    pt.s.rect(c.x - 13, c.y - 12, 26, 26, pt.fill(palette::leather, c - V2{13, 12}, c + V2{13, 14}), 7);
    if (!pt.detailed()) return;
    Path flap;
    flap.move(c + V2{-13, -5}).line(c + V2{13, -5}).line(c + V2{13, 2}).quad(c + V2{0, 8}, c + V2{-13, 2}).close();
    pt.s.path(flap, filled(darken(palette::leather, 0.25)).line(palette::outline, 2.5));
    pt.s.circle(c + V2{0, 4}, 2.6, filled(palette::gold).line(palette::outline, 1.5));
}

// Effort is tested first and ignores blink, so straining eyes stay squeezed shut in a chevron.
// These parts use palette colours directly and not Painter's flat tone, so they suit only the
// detailed figure.
void draw_eye(const Painter& pt, V2 c, double rx, double ry, double blink, Face face) {
    if (face == Face::Effort) {
        Path squint;
        squint.move(c + V2{-rx, -ry * 0.5}).line(c + V2{rx * 0.7, 0}).line(c + V2{-rx, ry * 0.5});
        pt.s.path(squint, stroked(palette::outline, 3));
        return;
    }
    if (blink > 0.6) {
        Path shut;
        shut.move(c + V2{-rx, 0}).quad(c + V2{0, ry * 0.55}, c + V2{rx, 0});
        pt.s.path(shut, stroked(palette::outline, 3));
        return;
    }
    // Up to 0.6 the eye flattens, from 8.2 down to about 4.3 for the larger one; beyond that the
    // closed arc above takes over. The highlight follows the flattened height, while the brow uses
    // ry and stays in place during a blink.
    double h = ry * (1 - blink * 0.8);
    pt.s.ellipse(c, rx, h, filled(palette::outline));
    pt.s.circle(c + V2{-rx * 0.3, -h * 0.4}, rx * 0.42, filled(palette::highlight));
    if (face == Face::Determined) {
        Path brow;
        brow.move(c + V2{-rx - 1, -ry - 5}).line(c + V2{rx + 1, -ry - 1});
        pt.s.path(brow, stroked(palette::outline, 3));
    }
}

// Uses unrotated offsets from the head centre, because draw_head() has already set up the rotated
// group. draw_head() calls it only after its silhouette exit.
void draw_face(const Painter& pt, V2 h, const HeroPose& p) {
    auto at = [&](double x, double y) { return h + V2{x, y}; };
    V2 fc = at(25, 9);
    Paint skin = pt.s.radial(
        at(16, -2), 40, {{0, lighten(palette::skin, 0.35)}, {0.6, palette::skin}, {1, darken(palette::skin, 0.18)}});
    pt.s.ellipse(fc, 27, 30, filled(skin));
    pt.s.ellipse(at(44, 20), 6.5, 3.8, filled(with_alpha(palette::blush, 0.55)));
    pt.s.ellipse(at(15, 19), 5, 3.2, filled(with_alpha(palette::blush, 0.45)));
    draw_eye(pt, at(36, 6), 5.2, 8.2, p.blink, p.face);
    draw_eye(pt, at(18, 5), 4.2, 7.6, p.blink, p.face);
    Path mouth;
    if (p.face == Face::Effort) {
        pt.s.ellipse(at(35, 25), 4, 3.2, filled(hex(0x8c3b3b)).line(palette::outline, 2));
    } else {
        mouth.move(at(31, 23)).quad(at(35, 27.5), at(39, 23));
        pt.s.path(mouth, stroked(palette::outline, 2.4));
    }
    // Fringe of hair under the brim.
    std::vector<V2> fringe = {at(-2, -30), at(44, -30), at(47, -16), at(41, -22), at(36, -9),
                              at(30, -20), at(22, -7),  at(16, -20), at(8, -10),  at(2, -22)};
    Path hair;
    hair.polyline(fringe).close();
    pt.s.path(
        hair,
        filled(pt.s.linear(at(0, -30), at(0, -8), {{0, lighten(kHair, 0.2)}, {1, kHair}})).line(palette::outline, 2.5));
}

// Layers the hood, its opening, the face and then the brim. Everything is placed upright around
// the head centre, and the group applies head_angle once for all of it.
void draw_head(const Painter& pt, const Joints& j, const HeroPose& p) {
    V2 h = j.head;
    auto g = pt.s.group(Transform().rotate(j.head_angle, h));
    auto at = [&](double x, double y) { return h + V2{x, y}; };
    double w = p.scarf_wind;
    // The hood's point flops down behind the head and lifts in the wind.
    V2 tip = at(-72 - w * 16, 18 - w * 24 - p.scarf_rise * 10);
    Path hood;
    // Two separate curves meet at the tip, so it stays a sharp corner; a single curve through all
    // the points would round it off.
    hood.move(at(-10, 48))
        .smooth_through(
            {at(-10, 48), at(34, 41), at(51, 4), at(45, -29), at(8, -55), at(-32, -46), at(-54, -24 - w * 6), tip}, 1)
        .smooth_through({tip, at(-54, 14), at(-46, 32), at(-10, 48)}, 1)
        .close();
    pt.s.path(hood, pt.fill(palette::cloak, at(-60, -56), at(50, 48)));
    // The hood alone gives the silhouette of the head, as the face lies within it.
    if (!pt.detailed()) return;
    Path seam;
    seam.move(at(4, -52)).quad(at(-40, -34), tip + V2{12, -8});
    pt.s.path(seam, stroked(darken(palette::cloak, 0.32), 2.5));
    gloss(pt.s, at(-10, -34), 20, 8, -20, 0.45);
    // Opening of the hood: dark lining framed by a lighter brim.
    pt.s.ellipse(at(21, 6), 33, 37, stroked(palette::outline, 12), -8);
    // This covers the inner half of the 12 wide dark stroke, and the brim covers 3 units beyond
    // the edge, which leaves a dark rim 3 units wide on the outside.
    pt.s.ellipse(at(21, 6), 33, 37, filled(darken(palette::cloak, 0.6)).line(lighten(palette::cloak, 0.3), 6), -8);
    draw_face(pt, h, p);
    // The brim goes over the fringe so the hair looks tucked in.
    pt.s.ellipse(at(21, 6), 33, 37, stroked(lighten(palette::cloak, 0.3), 6), -8);
    Path brim_edge;
    brim_edge.move(at(-9, -14)).quad(at(8, -36), at(30, -34)).quad(at(50, -26), at(54, 0));
    pt.s.path(brim_edge, stroked(palette::outline, 2.5));
}

// --- climbing, seen from behind --------------------------------------------

void draw_back_leg(const Painter& pt, V2 hip, double lift, double side) {
    // Raising the leg shortens both segments, as they would look from behind with the knee bent
    // away from the viewer. At lift 0 the ankle is 78 below the hip, at lift 1 only 48. `side` is
    // -1 or 1 and spreads the leg outward.
    V2 knee = hip + V2{side * 4, 40 - lift * 22};
    V2 ankle = knee + V2{side * 2, 38 - lift * 8};
    limb(pt, hip, knee, 12, 10, palette::trousers, 0.05);
    limb(pt, knee, ankle, 10, 8.5, palette::trousers, 0.05);
    std::vector<V2> boot = {ankle + V2{-10, -10}, ankle + V2{10, -10}, ankle + V2{11, 6}, ankle + V2{0, 11},
                            ankle + V2{-11, 6}};
    Path b;
    b.smooth_closed(boot, 0.9);
    pt.s.path(b, pt.fill(palette::boots, ankle - V2{11, 10}, ankle + V2{11, 11}));
    if (pt.detailed()) {
        pt.s.ellipse(ankle + V2{0, 6}, 7, 3.5, filled(darken(palette::boots, 0.5)));
    }
}

void draw_back_arm(const Painter& pt, V2 shoulder, V2 hand) {
    // solve_elbow() changes the hand it is given, so a copy is passed and the limbs and hand
    // circle use the clamped h.
    V2 h = hand;
    V2 elbow = solve_elbow(shoulder, h, 0.97);
    // Elbows point outward, away from the spine.
    V2 mid = lerp(shoulder, h, 0.5);
    // Reflecting through the midpoint moves the elbow to the other side of the arm and swaps the
    // segment lengths, 34 for the upper arm and 36 for the forearm; the joints still meet.
    V2 mirrored = mid + (mid - elbow);
    // The elbow must lie on the same side of the arm's midpoint as the hand does of the shoulder;
    // otherwise it is flipped.
    if ((hand.x > shoulder.x) != (elbow.x > mid.x)) elbow = mirrored;
    limb(pt, shoulder, elbow, 10, 8.5, palette::cloak, 0);
    limb(pt, elbow, h, 8.5, 7.5, palette::cloak, 0);
    pt.s.circle(h, 9, pt.fill(palette::skin, h - V2{9, 9}, h + V2{9, 9}, 0.1));
}

}  // namespace

// Later pieces cover earlier ones, so the call order is the depth order. The torso hides the tops
// of the legs, the scarf wrap covers the neck, the head overlaps the wrap, and the near arm passes
// in front of everything.
void draw_hero(Svg& s, const HeroPose& p, const HeroLook& look) {
    Joints j = solve(p);
    Painter pt{s, look};
    draw_scarf_tails(pt, j, p);
    draw_arm(pt, j, 1);
    draw_leg(pt, j, 1);
    draw_leg(pt, j, 0);
    draw_torso(pt, j, p);
    draw_satchel(pt, j);
    draw_scarf_wrap(pt, j);
    draw_head(pt, j, p);
    draw_arm(pt, j, 0);
}

// Solves the whole pose, so the result includes grounding, lean and breathing and matches where
// draw_hero() attaches the arm. An index other than 0 gives the far shoulder.
V2 hero_shoulder(const HeroPose& pose, int index) { return solve(pose).shoulder[index == 0 ? 0 : 1]; }

void draw_hero_climbing(Svg& s, const ClimbPose& p, const HeroLook& look) {
    Painter pt{s, look};
    // body_y and sway act only through this transform. All coordinates below, including the hand
    // targets, belong to the unmoved body, which sways around a point near the hips.
    auto g = s.group(Transform().translate(0, p.body_y).rotate(p.sway, {0, -90}));
    V2 pelvis{0, -86};
    V2 neck{0, -150};
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the left side of the picture and 1 the right, here and for the arms. Legs
        // come first so that the cloak hides their tops.
        double side = i == 0 ? -1 : 1;
        draw_back_leg(pt, pelvis + V2{side * 13, 0}, p.knee_lift[i], side);
    }
    // Cloak from behind, with the belt and the satchel on the hip.
    std::vector<V2> cloak = {{-14, -152}, {14, -152}, {28, -136}, {31, -100},  {34, -70},
                             {12, -65},   {-12, -65}, {-34, -70}, {-31, -100}, {-28, -136}};
    Path body;
    body.smooth_closed(cloak, 1);
    s.path(body, filled(pt.body(palette::cloak, {-34, -152}, {34, -65})));
    if (pt.detailed()) {
        Path hem;
        hem.smooth_open({{31, -76}, {12, -71}, {-12, -71}, {-31, -76}});
        s.path(hem, stroked(hex(0xeadcbc), 6));
        s.rect(-31, -100, 62, 9, filled(lit_gradient(s, {-30, -100}, {30, -91}, palette::leather)));
        Path fold;
        fold.move({8, -140}).quad({4, -118}, {9, -96});
        s.path(fold, stroked(darken(palette::cloak, 0.3), 2.5));
        Path strap;
        strap.move({-24, -140}).quad({0, -120}, {22, -98});
        s.path(strap, stroked(palette::outline, 9));
        s.path(strap, stroked(palette::leather, 5));
    }
    pt.outline(body);
    {
        V2 c{24, -86};
        s.rect(c.x - 13, c.y - 12, 26, 26, pt.fill(palette::leather, c - V2{13, 12}, c + V2{13, 14}), 7);
        if (pt.detailed()) {
            Path flap;
            flap.move(c + V2{-13, -5})
                .line(c + V2{13, -5})
                .line(c + V2{13, 2})
                .quad(c + V2{0, 8}, c + V2{-13, 2})
                .close();
            s.path(flap, filled(darken(palette::leather, 0.25)).line(palette::outline, 2.5));
        }
    }
    // Hood from behind; its point hangs out from under it, down the back.
    Path point;
    // Sharing scarf_phase with the tails keeps the hood's point moving in time with them, up to 4
    // units either way.
    double swing = std::sin(p.scarf_phase) * 4;
    point.move({-20, -170})
        .cubic({-16, -146}, {-6 + swing, -130}, {3 + swing, -116})
        .cubic({10, -138}, {16, -154}, {20, -170})
        .close();
    s.path(point, pt.fill(palette::cloak, {-20, -170}, {20, -116}, 0.1));
    Path hood;
    // The right half runs from the crown to the nape and the left half back up with mirrored
    // points; change them in pairs to keep the hood symmetric.
    hood.move({0, -255})
        .smooth_through({{0, -255}, {40, -240}, {53, -202}, {44, -166}, {14, -150}, {0, -146}}, 1)
        .smooth_through({{0, -146}, {-14, -150}, {-44, -166}, {-53, -202}, {-40, -240}, {0, -255}}, 1)
        .close();
    s.path(hood, pt.fill(palette::cloak, {-53, -255}, {53, -146}));
    if (pt.detailed()) {
        Path seam;
        seam.move({0, -252}).quad({-4, -214}, {0, -178});
        s.path(seam, stroked(darken(palette::cloak, 0.32), 2.5));
        gloss(s, {-20, -230}, 18, 8, -30, 0.45);
    }
    // Scarf knot at the nape and its two tails down the back.
    HeroPose hang;
    hang.scarf_wind = 0.04;
    hang.scarf_phase = p.scarf_phase;
    for (int side : {1, -1}) {
        std::vector<V2> line = tail_line(neck + V2{side * 5.0, 4}, hang, side < 0 ? 74 : 60, side * 1.3);
        // tail_line() drifts toward -x, so the sideways offset from the knot is cut to 60% and its
        // sign set by side. An offset of -10 becomes +6 for the right tail and -6 for the left,
        // which makes them spread apart.
        for (V2& v : line) v.x = neck.x + side * 5.0 + (v.x - neck.x - side * 5.0) * -0.6 * side;
        draw_tail(pt, line, side < 0 ? 0 : 0.15);
    }
    s.ellipse(neck, 25, 9, pt.fill(palette::scarf, neck - V2{25, 9}, neck + V2{25, 9}));
    s.circle(neck + V2{0, 3}, 8.5, pt.fill(palette::scarf, neck - V2{8, 6}, neck + V2{8, 12}, 0.1));
    for (int i = 0; i < 2; ++i) {
        double side = i == 0 ? -1 : 1;
        // Drawn last, so the arms pass over the hood, scarf and cloak.
        draw_back_arm(pt, {side * 25, -140}, p.hand[i]);
    }
}

}  // namespace art
