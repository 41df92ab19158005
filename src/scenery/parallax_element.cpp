#include "scenery/parallax_element.h"

#include <algorithm>
#include <vector>

#include "runtime/world.h"

namespace game {

RT_KIND(parallax_element, "parallax_element", "")

namespace {
constexpr double kRowAboveEdge = 2;
}  // namespace

void parallax_element::on_draw() {
    draw_self();
    if (rt::truthy(fill_below)) draw_below();
}

void parallax_element::draw_below() {
    const rt::Sprite* s = sprite();
    if (!s || s->height <= 0 || s->width <= 0) return;
    rt::World& w = world();
    const rt::View& view = w.view();
    const double left = x - s->xorigin * image_xscale, width = s->width * image_xscale;
    // A row just above the soft bottom edge, stretched down from a little
    // above the edge so that no seam shows.
    const double row = s->height - kRowAboveEdge;
    const double top = std::max(y + (row - s->yorigin) * image_yscale, view.y);
    const double bottom = view.y + view.h;
    // Only the part in view is sent: the renderer need not clip far-off corners.
    const double x0 = std::max(std::min(left, left + width), view.x);
    const double x1 = std::min(std::max(left, left + width), view.x + view.w);
    if (!(top < bottom) || !(x0 < x1)) return;
    const double u0 = (x0 - left) / width, u1 = (x1 - left) / width;
    const double v = (row - 0.5) / s->height;
    const std::vector<rt::Vertex> strip = {
        {x0, top, u0, v}, {x1, top, u1, v}, {x0, bottom, u0, v}, {x1, bottom, u1, v}};
    rt::Draw& d = w.draw();
    rt::DrawStyleScope keep(d);
    d.color = image_blend;
    d.alpha = image_alpha;
    d.triangle_strip(*s, strip);
}

void parallax_element::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, fill_below);
}

}  // namespace game
