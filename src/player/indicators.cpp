/*
 * Turns two numbers of the hero into pictures: the restart timer into a ring and the stock of
 * bones into a row of icons. For the ring, ring_strip computes the geometry alone,
 * draw_healthbar_circular textures it, and draw_restart_ring centres it in the view and adds the
 * word. The icons are placed by bone_icon_xs and drawn by `inv`, which reads the hero's stock
 * afresh at each GUI draw.
 */
#include "player/indicators.h"

#include <algorithm>
#include <cmath>

#include "player/player.h"
#include "runtime/world.h"

namespace game {

RT_KIND(inv, "inv", "")

namespace {
constexpr double kStep = 1.8;  // 200 steps make a circle
constexpr double kRingRadius = 100;
constexpr double kRingStart = 270;

rt::Vertex ring_vertex(double cx, double cy, double r, double angle, double uv) {
    // The sine is subtracted because y grows downward: at 270 degrees it is -1, so the point lies
    // at cy + r.
    return {cx + r * rt::dcos(angle), cy - r * rt::dsin(angle), uv, uv};
}
}  // namespace

std::vector<rt::Vertex> ring_strip(double cx, double cy, double radius, double start_angle, double value,
                                   double thickness) {
    std::vector<rt::Vertex> strip;
    if (!(value > 0)) return strip;  // also NaN
    value = std::min(value, 100.0);
    // One step for each half percent, rounded up: a value of 50 gives 100 steps, or 180 degrees.
    const double n = std::ceil(200 * value / 100);
    const double inner = radius - thickness / 2, outer = radius + thickness / 2;
    const double rs[2] = {inner, outer};
    const double uvs[2] = {0, 1};
    // Three opening vertices, n from the loop and two closing ones.
    strip.reserve(static_cast<std::size_t>(n) + 5);
    strip.push_back(ring_vertex(cx, cy, inner, start_angle, 0));
    strip.push_back(ring_vertex(cx, cy, outer, start_angle, 1));
    strip.push_back(ring_vertex(cx, cy, inner, start_angle + kStep, 0));
    double angle = start_angle;
    int side = 1;  // the outer side first
    for (int i = 0; i < static_cast<int>(n); ++i) {
        angle += kStep;
        strip.push_back(ring_vertex(cx, cy, rs[side], angle, uvs[side]));
        side = 1 - side;
    }
    // The last edge goes a little past the final step but not past the full circle, so at 100
    // percent it meets the start exactly.
    angle = std::min(angle + 0.9 * value / (n + 1), start_angle + 360);
    strip.push_back(ring_vertex(cx, cy, rs[side], angle, uvs[side]));
    strip.push_back(ring_vertex(cx, cy, rs[1 - side], angle, uvs[1 - side]));
    return strip;
}

void draw_healthbar_circular(rt::World& w, double cx, double cy, double radius, double start_angle, double value,
                             const rt::Sprite& ring) {
    std::vector<rt::Vertex> strip = ring_strip(cx, cy, radius, start_angle, value, ring.height);
    if (strip.empty()) return;
    rt::Draw& d = w.draw();
    rt::DrawStyleScope keep(d);
    d.color = rt::colors::white;
    d.triangle_strip(ring, strip);
}

void draw_restart_ring(rt::World& w, double restart_timer, const rt::Sprite& ring, const rt::Font& font) {
    const rt::View& v = w.view();
    const double cx = v.x + v.w / 2, cy = v.y + v.h / 2;
    draw_healthbar_circular(w, cx, cy, kRingRadius, kRingStart, restart_timer, ring);
    if (restart_timer <= 0) return;
    rt::Draw& d = w.draw();
    rt::DrawStyleScope keep(d);
    d.color = rt::colors::black;
    d.font = &font;
    d.halign = rt::HAlign::center;
    d.valign = rt::VAlign::middle;
    d.text(cx, cy, "Restart");
}

std::vector<double> bone_icon_xs(double boneinv) {
    std::vector<double> xs;
    // The negated test also turns NaN away. Fractions are cut off, so 2.7 shows two icons, while
    // 4.5 is already over the maximum and shows none.
    if (!(boneinv >= 1) || boneinv > inv::kMaxShown) return xs;
    const int count = static_cast<int>(boneinv);
    for (int i = 1; i <= count; ++i) xs.push_back(30.0 * i);
    return xs;
}

void inv::on_draw_gui() {
    rt::World& w = world();
    const player* hero = w.first<player>();
    if (!hero || !icon_) return;
    for (double ix : bone_icon_xs(hero->boneinv)) w.draw().sprite(*icon_, 0, ix, 30, 0.3, 0.3, 0, rt::colors::white, 1);
}

}  // namespace game
