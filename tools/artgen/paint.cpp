/*
 * Seeded random values, outline builders and shading recipes on top of the SVG writer. A recipe
 * that takes an Svg first registers a gradient there and then emits the shape that refers to it,
 * so both must use the same Svg. capsule and star_path only return geometry. An Rng's output
 * depends on its seed and on how many values were drawn before, so adding a draw in the middle of
 * a routine changes the ones after it.
 */
#include "paint.h"

#include <cmath>

#include "runtime/random.h"

namespace art {

Rng Rng::from(const std::string& key, std::uint64_t salt) {
    std::uint64_t h = 1469598103934665603ULL ^ salt;  // FNV-1a
    for (unsigned char ch : key) h = (h ^ ch) * 1099511628211ULL;
    return Rng(h);
}

std::uint64_t Rng::next() { return rt::splitmix64(state_); }

double Rng::uniform() { return rt::unit_of(next()); }

double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

// A non-positive n returns 0 without drawing, so the sequence does not advance. The modulo is done
// unsigned, which keeps the result from going negative.
int Rng::below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

Path capsule(V2 a, V2 b, double ra, double rb) {
    V2 d = b - a;
    double dist = length(d);
    Path p;
    // At this distance the smaller circle lies inside the larger one and no outer tangent exists.
    // The test also keeps dist away from zero for the division below.
    if (dist <= std::fabs(ra - rb) + 1e-6) {
        // One end swallows the other: a circle.
        V2 c = ra >= rb ? a : b;
        double r = std::max(ra, rb);
        // Two half arcs, because an SVG arc whose start and end coincide draws nothing.
        p.move(c + V2{r, 0}).arc(r, r, 0, true, true, c - V2{r, 0}).arc(r, r, 0, true, true, c + V2{r, 0}).close();
        return p;
    }
    V2 u = d * (1.0 / dist);
    V2 n = perpendicular(u);
    // The outer tangents touch both circles at the same angle from the axis. With ra 10, rb 4 and
    // dist 12 the cosine is 0.5, so the touching points lie 60 degrees either side of u.
    double cos_a = (ra - rb) / dist;
    double sin_a = std::sqrt(std::max(0.0, 1 - cos_a * cos_a));
    V2 side_plus = u * cos_a + n * sin_a;
    V2 side_minus = u * cos_a - n * sin_a;
    bool big_end_b = cos_a < 0;  // the arc around b covers more than half a turn
    // Starting on the n side, arcs with sweep off run round the outer side of each end; the
    // opposite sweep would cut into the body.
    p.move(a + side_plus * ra)
        .line(b + side_plus * rb)
        .arc(rb, rb, 0, big_end_b, false, b + side_minus * rb)
        .line(a + side_minus * ra)
        .arc(ra, ra, 0, !big_end_b, false, a + side_plus * ra)
        .close();
    return p;
}

Paint lit_gradient(Svg& s, V2 top_left, V2 bottom_right, Color base, double light, double dark) {
    return s.linear(top_left, bottom_right, {{0, lighten(base, light)}, {0.45, base}, {1, darken(base, dark)}});
}

Paint top_lit_gradient(Svg& s, double top, double bottom, Color base, double light, double dark) {
    return s.linear({0, top}, {0, bottom}, {{0, lighten(base, light)}, {0.5, base}, {1, darken(base, dark)}});
}

// The box comes from the caller and is not measured from the path; parts outside it take the
// gradient's end colours. An outline width of zero or less leaves the outline out.
void shaded(Svg& s, const Path& p, V2 top_left, V2 bottom_right, Color base, double outline_w) {
    Style st = filled(lit_gradient(s, top_left, bottom_right, base));
    if (outline_w > 0) st.line(palette::outline, outline_w);
    s.path(p, st);
}

// Strength scales the alpha of the stops, since a gradient's transparency lives there. The last
// stop is fully clear, so the circle shows no rim.
void glow(Svg& s, V2 c, double r, Color colour, double strength) {
    Paint g = s.radial(c, r,
                       {{0, with_alpha(colour, 0.75 * strength)},
                        {0.35, with_alpha(colour, 0.35 * strength)},
                        {1, with_alpha(colour, 0)}});
    s.circle(c, r, filled(g));
}

void ground_shadow(Svg& s, V2 c, double rx, double ry, double strength) {
    Paint g = s.radial(c, rx, ry, 0,
                       {{0, with_alpha(palette::shadow, strength)},
                        {0.6, with_alpha(palette::shadow, strength * 0.5)},
                        {1, with_alpha(palette::shadow, 0)}});
    s.ellipse(c, rx, ry, filled(g));
}

void sparkle(Svg& s, V2 c, double r, Color colour, double opacity) {
    double w = r * 0.22;
    Path p;
    // The control points sit close to the centre and pull the sides inward: each passes about 0.36
    // r from the centre on both axes, where a straight side would pass at 0.5 r.
    p.move(c + V2{0, -r})
        .quad(c + V2{w, -w}, c + V2{r, 0})
        .quad(c + V2{w, w}, c + V2{0, r})
        .quad(c + V2{-w, w}, c + V2{-r, 0})
        .quad(c + V2{-w, -w}, c + V2{0, -r})
        .close();
    glow(s, c, r * 1.2, colour, 0.6 * opacity);
    s.path(p, filled(lighten(colour, 0.5)).alpha(opacity));
}

void gloss(Svg& s, V2 c, double rx, double ry, double degrees, double opacity) {
    Paint g = s.radial(c, rx, ry, degrees,
                       {{0, with_alpha(palette::highlight, 0.95)},
                        {0.7, with_alpha(palette::highlight, 0.45)},
                        {1, with_alpha(palette::highlight, 0)}});
    s.ellipse(c, rx, ry, filled(g).alpha(opacity), degrees);
}

void grass_blade(Svg& s, V2 base, double height, double lean, double width, Color colour) {
    V2 tip = base + V2{lean, -height};
    // The control height is 55% but the lean there only 35%, so the blade rises steeply and bends
    // more toward its tip.
    V2 mid = base + V2{lean * 0.35, -height * 0.55};
    Path p;
    p.move(base + V2{-width, 0})
        .quad(mid + V2{-width * 0.6, 0}, tip)
        .quad(mid + V2{width * 0.6, 0}, base + V2{width, 0})
        .close();
    s.path(
        p,
        filled(s.linear(tip, base, {{0, lighten(colour, 0.35)}, {1, darken(colour, 0.2)}})).line(palette::outline, 2));
}

Path star_path(V2 c, double r_out, double r_in, double turn) {
    std::vector<V2> pts;
    // Ten corners 36 degrees apart alternate between the two radii. The -90 turns the first one
    // up, as polar measures from the right.
    for (int k = 0; k < 10; ++k) pts.push_back(c + polar(turn - 90 + k * 36.0, k % 2 == 0 ? r_out : r_in));
    return Path().polyline(pts).close();
}

double periodic_wave(double x, double period, int seed, int harmonics) {
    // Reseeding on each call gives the same phases for the same seed, so calls with different x
    // sample one and the same wave.
    Rng r(static_cast<std::uint64_t>(seed) * 7919ULL + 17ULL);
    double sum = 0, norm = 0;
    for (int k = 1; k <= harmonics; ++k) {
        double amp = 1.0 / k;
        double phase = r.range(0, 2 * kPi);
        // Whole numbers of cycles per period keep the wave seamless.
        sum += amp * std::sin(2 * kPi * k * x / period + phase);
        norm += amp;
    }
    // Dividing by the sum of amplitudes bounds the result; for three harmonics that is 1 + 1/2 +
    // 1/3. harmonics must be at least 1, or norm is zero.
    return sum / norm;
}

}  // namespace art
