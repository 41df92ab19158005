/*
 * Moves the extending ladder and the helpers that follow it or the hero. A ladder2 creates a
 * moving ladder, a fixed one and a laddertop mark, and shifts the moving one a pixel at a time.
 * That ladder hands its `vsp` to a climbing hero as `vcarry`, which the hero's vertical_move uses
 * up. Marks and `feet` take their places at the begin step, and `feet` then tells the hero whether
 * it touches a mark.
 */
#include "player/ladders.h"

#include "player/dual_world.h"
#include "player/player.h"
#include "runtime/world.h"

namespace game {

RT_KIND(wire_base, "wire", "")
RT_KIND(ladder, "ladder", "")
RT_KIND(laddertop, "laddertop", "")
RT_KIND(ladder2, "ladder2", "wire")
RT_KIND(feet, "feet", "")
RT_KIND(head, "head", "")

void ladder::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, vsp, moveable);
}

void ladder::on_step() {
    if (!rt::truthy(moveable)) return;
    player* hero = world().first<player>();
    if (hero && rt::truthy(hero->onladder) && hero->box().overlaps(box())) hero->vcarry = vsp;
}

void ladder::on_draw() { draw_with_world_tint(*this); }

void laddertop::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, ladder);
}

void laddertop::on_begin_step() {
    rt::Instance* l = world().find(ladder);
    if (!l) return;
    x = l->x;
    y = l->bbox_top();
}

void ladder2::vars(rt::VarVisitor& v) {
    wire_base::vars(v);
    v.var("ladder", moving);
    RT_VARS(v, top, fixed, extended);
}

void ladder2::on_create() {
    rt::World& w = world();
    // Its own box is the room the ladder takes fully extended: the fixed
    // ladder below its origin, the reach above it. A room shortens the reach
    // by scaling it; the ladders themselves keep their size.
    set_sprite("ladder2");
    auto& mover = w.create<game::ladder>(x, y);
    mover.moveable = 1;
    moving = mover.handle();
    auto& mark = w.create<laddertop>(x, y);
    mark.ladder = moving;
    top = mark.handle();
    fixed = w.create<game::ladder>(x, y).handle();
    extended = bbox_top() + 3;
    powered = 0;
}

// Room settings may have moved or scaled it after creation.
void ladder2::on_room_start() {
    // Done once for each instance, so a later room start does not pull a half-risen ladder back to
    // its origin.
    if (settled_) return;
    settled_ = true;
    rt::World& w = world();
    for (rt::Handle h : {moving, fixed}) {
        if (rt::Instance* l = w.find(h)) {
            l->x = x;
            l->y = y;
        }
    }
    extended = bbox_top() + 3;
}

void ladder2::on_step() {
    auto* mover = world().get<game::ladder>(rt::Ref<game::ladder>(moving));
    if (!mover) return;
    // With an origin at 400 and `extended` at 203, the ladder rises a pixel per frame and stops at
    // 203. Without power it sinks while y is at most 400, and so rests at 401.
    if (rt::truthy(powered)) mover->vsp = mover->y > extended ? -1 : 0;
    else mover->vsp = mover->y <= y ? 1 : 0;
    mover->y += mover->vsp;
}

void feet::on_begin_step() {
    player* hero = world().first<player>();
    if (!hero) return;
    x = hero->x;
    y = hero->y;
    // Written every frame, so the flag also clears once the feet leave the mark.
    hero->laddertop = world().place_meeting(*this, 0, 0, rt::kind_of<laddertop>()) ? 1 : 0;
}

void head::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, parent);
}

void head::on_begin_step() {
    rt::Instance* p = world().find(parent);
    if (!p) return;
    x = p->x;
    y = p->y;
}

}  // namespace game
