/*
 * Zones test their overlap with the hero in the begin step, and their step handlers then read the
 * result to resize the shared view a little per frame. camera_start stores the room's own view
 * width in the globals before setting up its shot, and both it and the zoom zones ease back to
 * that width. Zoom zones wait while the globals' starting flag is set; one that begins to zoom
 * cancels the start camera's own return, so the two don't pull at the width together.
 */
#include "scenery/camera_zones.h"

#include "player/player.h"
#include "runtime/world.h"
#include "scenery/smooth_approach.h"
#include "shell/globals.h"

namespace game {

RT_KIND(camera_start, "camera_start", "")
RT_KIND(dynamic_camera, "dynamic_camera", "")
RT_KIND(camera_tilt, "camera_tilt", "")
RT_KIND(screensize, "screensize", "")

namespace {
constexpr double kAspect = 0.5625;  // 9 / 16
constexpr double kShotWidth = 1280, kShotHeight = 720;
}  // namespace

void step_view_width(rt::View& view, double target, double sp, double last_grow, double last_shrink) {
    double step = 0;
    // With target 1280, sp 10 and last_grow 1, a width of 1275 goes to 1276, because a full step
    // would reach 1285. A width of 1200 takes the whole 10.
    if (view.w < target) step = view.w + sp > target ? last_grow : sp;
    else if (view.w > target) step = view.w - sp < target ? -last_shrink : -sp;
    view.w += step;
    view.h += step * kAspect;
}

void sized_by_room::settle() {
    // Room start and every begin step both come here; the flag lets the work run once, at
    // whichever is first.
    if (settled_) return;
    settled_ = true;
    on_settle();
}

void camera_zone::on_begin_step() {
    // Without this call to the base, a zone made after room start would never settle.
    sized_by_room::on_begin_step();
    col = world().place_meeting(*this, 0, 0, rt::kind_of<player>()) ? 1 : 0;
}

void camera_zone::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, col);
}

// ---------------------------------------------------------------- start camera

void camera_start::on_create() { set_sprite("camera_start"); }

void camera_start::on_settle() {
    rt::View& view = world().view();
    ww = kShotWidth * image_xscale;
    hh = kShotHeight * image_yscale;
    // Must be read before the view is overwritten below, or the room's own width is lost.
    globals(world()).originww = view.w;
    view.x = x;
    view.y = y;
    view.w = ww;
    view.h = hh;
}

void camera_start::on_step() {
    Globals& g = globals(world());
    // This latches: walking back into the zone does not clear it, so the return goes on.
    if (!rt::truthy(col)) done = 1;
    g.starting = col;
    rt::View& view = world().view();
    if (rt::truthy(done) && view.w != g.originww && !rt::truthy(cancel)) step_view_width(view, g.originww, sp, 1, 1);
}

void camera_start::vars(rt::VarVisitor& v) {
    camera_zone::vars(v);
    RT_VARS(v, ww, hh, sp, done, cancel);
}

// ---------------------------------------------------------------- zoom zone

void dynamic_camera::on_create() { set_sprite("dynamic_camera"); }

void dynamic_camera::on_settle() { ww = kShotWidth * image_xscale; }

void dynamic_camera::on_step() {
    const Globals& g = globals(world());
    if (rt::truthy(g.starting)) return;  // the opening shot has the view
    rt::View& view = world().view();
    if (rt::truthy(col)) {
        if (view.w == ww) return;
        for (rt::Instance* start : world().all<camera_start>()) static_cast<camera_start*>(start)->cancel = 1;
        step_view_width(view, ww, sp, 0.5, 0.5);
    } else {
        step_view_width(view, g.originww, sp, 0.5, 1);
    }
}

void dynamic_camera::vars(rt::VarVisitor& v) {
    camera_zone::vars(v);
    RT_VARS(v, ww, sp);
}

// ---------------------------------------------------------------- tilt zone

void camera_tilt::on_create() { set_sprite("camera_tilt"); }

void camera_tilt::on_step() {
    if (rt::truthy(col)) y = smooth_approach(y, targety, 1);
}

void camera_tilt::vars(rt::VarVisitor& v) {
    camera_zone::vars(v);
    RT_VARS(v, targety);
}

// ---------------------------------------------------------------- screen size

void screensize::on_create() { set_sprite("screensize"); }

void screensize::on_settle() {
    rt::View& view = world().view();
    view.h = sprite_height();
    view.w = view.h * 16 / 9;
}

}  // namespace game
