/*
 * Keeps an instance's collision box and draw order in step with writes to its variables. Assigning
 * a position, scale, angle or depth notifies the owner, which passes it on to its world if it has
 * one. The box relative to the origin is cached and rebuilt on the next query after a shape
 * change.
 */
#include "runtime/instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/path.h"
#include "runtime/world.h"

namespace rt {

template <bool Shape>
TrackedValue<Shape>& TrackedValue<Shape>::operator=(double v) {
    // The value is stored before the owner is told, so code called from there reads the new one.
    if (v != v_) {
        v_ = v;
        if constexpr (Shape) owner_->reshaped();
        else owner_->moved();
    }
    return *this;
}
// The operator's body lives in this source file, so both variants are instantiated here for other
// files to link against.
template class TrackedValue<false>;
template class TrackedValue<true>;

Depth& Depth::operator=(double v) {
    // Bitwise, so that a NaN written again is no change.
    if (std::memcmp(&v, &v_, sizeof v) != 0) {
        v_ = v;
        owner_->redepthed();
    }
    return *this;
}

void Instance::redepthed() {
    if (world_ && draw_listed_ && !draw_pending_) world_->redepthed(*this);
}

void Instance::moved() {
    // While dirty_ is set, further moves are not reported again.
    if (!dirty_ && world_) world_->moved(*this);
}

void Instance::set_sprite(const Sprite* s) {
    if (s == sprite_) return;
    sprite_ = s;
    // With a mask of its own, the instance's box does not depend on the sprite.
    if (!mask_) reshaped();
}

void Instance::set_sprite(std::string_view name) { set_sprite(&world().sprite(name)); }

void Instance::set_mask(const Sprite* s) {
    if (s == mask_) return;
    mask_ = s;
    reshaped();
}

Box Instance::box_at(double px, double py) const {
    // Without a mask the box shrinks to a point. The check must precede shape(), which
    // dereferences the mask.
    if (!mask()) return Box{px, py, px, py};
    const Box& rel = shape();
    return Box{px + rel.left, py + rel.top, px + rel.right, py + rel.bottom};
}

const Box& Instance::shape() const {
    if (shape_valid_) return shape_;
    shape_valid_ = true;
    const Sprite* m = mask();
    const double sx = image_xscale, sy = image_yscale;
    // Corners of the collision box relative to the origin, scaled (a negative scale mirrors).
    double l = (m->bbox.left - m->xorigin) * sx, r = (m->bbox.right - m->xorigin) * sx;
    double t = (m->bbox.top - m->yorigin) * sy, b = (m->bbox.bottom - m->yorigin) * sy;
    // A box from 0 to 10 with origin 4 and scale -1 gives l = 4 and r = -6; swapped, it runs from
    // -6 to 4.
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    const double angle = image_angle;
    if (angle == 0) return shape_ = Box{l, t, r, b};
    // Rotated boxes collide by the bounds of the rotated rectangle.
    const double c = dcos(angle), s = dsin(angle);
    const double xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
    // Starts inside out, so the first corner replaces all four bounds.
    Box out{1e300, 1e300, -1e300, -1e300};
    for (int i = 0; i < 4; ++i) {
        // Counterclockwise on screen with y down.
        const double rx = xs[i] * c + ys[i] * s;
        const double ry = -xs[i] * s + ys[i] * c;
        out.left = std::min(out.left, rx);
        out.right = std::max(out.right, rx);
        out.top = std::min(out.top, ry);
        out.bottom = std::max(out.bottom, ry);
    }
    return shape_ = out;
}

void Instance::path_start(const Path* p, double path_speed, bool stop_at_end) {
    path_ = p;
    path_speed_ = path_speed;
    path_stop_ = stop_at_end;
    path_position = 0;
    // A null or empty path leaves the instance where it stands.
    if (p && !p->points.empty()) {
        x = p->points.front().first;
        y = p->points.front().second;
    }
}

void Instance::on_draw() { draw_self(); }

void Instance::draw_self() {
    if (!sprite_) return;
    world().draw().sprite(*sprite_, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
                          image_alpha);
}

// Just sets the flag that alive() and active() read; the object itself stays.
void Instance::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
}

// raw() bypasses change tracking, so a visitor that writes must be followed by reshaped() and
// redepthed().
void Instance::vars(VarVisitor& v) {
    v.var("x", x.raw());
    v.var("y", y.raw());
    RT_VARS(v, xstart, ystart);
    v.var("image_xscale", image_xscale.raw());
    v.var("image_yscale", image_yscale.raw());
    v.var("image_angle", image_angle.raw());
    RT_VARS(v, image_index, image_speed, image_alpha, image_blend);
    v.var("depth", depth.raw());
    RT_VARS(v, visible, persistent, speed, direction);
}

}  // namespace rt
