/*
 * Places each background layer where a line from a fixed anchor to the view's position crosses a
 * set height. The handler does this at draw begin, from the view as it then stands, and works the
 * positions out afresh each time, so no error builds up. parallax_test draws the same construction
 * on screen, with the navigator's x as its moving end.
 */
#include "scenery/parallax.h"

#include <string>

#include "runtime/world.h"
#include "scenery/camera.h"

namespace game {

RT_KIND(navigator, "navigator", "")
RT_KIND(parallax_handler, "parallax_handler", "")
RT_KIND(parallax_test, "parallax_test", "")

double similar_triangle_x(double x1, double y1, double y2, double x3, double y3) {
    double divisor = y1 - y3;
    if (divisor == 0) divisor = 0.000001;
    // From (0, 0) to (200, -1000), the height -500 gives 0 - (0 - 200) * 500 / 1000 = 100, halfway
    // along.
    return x1 - (x1 - x3) * (y1 - y2) / divisor;
}

// ---------------------------------------------------------------- navigator

void navigator::on_create() { world().create<parallax_handler>(x, y); }

void navigator::on_end_step() {
    const rt::Instance* cam = world().first<camera>();
    if (!cam) return;
    x = double(cam->x);
    y = double(cam->y);
}

// ---------------------------------------------------------------- handler

void parallax_handler::on_draw_begin() {
    rt::World& w = world();
    std::vector<rt::ImageLayer>& layers = w.layers();
    const rt::View& view = w.view();
    // Bounded by both lists: a layer with no backPos entry keeps its position, and spare entries
    // are ignored.
    for (std::size_t i = 0; i < backPos.size() && i < layers.size(); ++i) {
        // With the default anchor and heights, a view.x of 300 gives 300, so the layer moves with
        // the view; a backPos of -2000 would give 150.
        layers[i].x = similar_triangle_x(anchorX, anchorY, focusY, view.x, backPos[i]);
        layers[i].y = similar_triangle_x(anchorX, anchorY, focusY, view.y, backPos[i]);
    }
}

void parallax_handler::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, anchorX, anchorY, focusY);
    // Room settings find variables by name, so an entry is set as backPos[0]. Only entries already
    // in the list are offered, so a setting cannot lengthen it.
    for (std::size_t i = 0; i < backPos.size(); ++i) v.var("backPos[" + std::to_string(i) + "]", backPos[i]);
}

// ---------------------------------------------------------------- demonstration

double parallax_test::navigator_x() const {
    const rt::Instance* nav = world().first<navigator>();
    return nav ? double(nav->x) : horizonX;  // without a navigator the line stands upright
}

void parallax_test::on_create() {
    horizonX = x;
    horizonY = y;
    farX = navigator_x();
    farY = y - 200;
    tweenX = (horizonX + farX) / 2;
    tweenY = (horizonY + farY) / 2;
}

void parallax_test::on_step() {
    farX = navigator_x();
    // Only x is worked out again, since the heights stay as on_create left them.
    tweenX = similar_triangle_x(horizonX, horizonY, tweenY, farX, farY);
}

namespace {
std::string point_label(double px, double py) { return rt::format_real(px) + "," + rt::format_real(py); }
}  // namespace

void parallax_test::on_draw() {
    rt::World& w = world();
    rt::Draw& d = w.draw();
    d.color = rt::colors::lime;
    d.halign = rt::HAlign::left;
    d.valign = rt::VAlign::bottom;
    d.text(16, w.room_height(),
           "A visual demonstration of what's going on under the hood. #Different layers are given a position "
           "calculated between the two endpoints.");
    for (auto [px, py] : {std::pair{horizonX, horizonY}, std::pair{farX, farY}, std::pair{tweenX, tweenY}}) {
        d.circle(px, py, 4, true);
        d.text(px, py, point_label(px, py));
    }
    d.line(horizonX, horizonY, farX, farY);
    d.line(horizonX, horizonY, horizonX, farY);
    d.line(tweenX, tweenY, horizonX, tweenY);
    d.line(farX, farY, horizonX, farY);
}

void parallax_test::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, horizonX, horizonY, farX, farY, tweenX, tweenY);
}

}  // namespace game
