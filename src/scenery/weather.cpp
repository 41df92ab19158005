/*
 * Particles roll their speed, spin and size at creation and note the hero's life state, which
 * decides the ground they can land on even if the hero's state changes later. Leaf and snow share
 * one step: fall until ground is met or the room is left, then lie, wait and fade until destroyed.
 * Snow overrides only the hooks that differ, while the background leaf has a step of its own and
 * never lands.
 */
#include "scenery/weather.h"

#include "level/barrier.h"
#include "player/dual_world.h"
#include "runtime/world.h"

namespace game {

RT_KIND(fallingleaf, "fallingleaf", "")
RT_KIND(fallingsnow, "fallingsnow", "")
RT_KIND(fallingleafBG, "fallingleafBG", "")

namespace {

// A kind of another part of the game that a room may or may not hold.
const rt::KindInfo* castlenecktop_kind() {
    static const rt::KindInfo* k = rt::KindRegistry::global().find("castlenecktop");
    return k;
}

constexpr double kFlatScale = 0.4;
constexpr double kFlattenStep = 0.1;
constexpr double kWaitSeconds = 5;
constexpr double kBackgroundLeafDepth = 1000000000.0;
constexpr rt::Color kDeadBackgroundLeaf = rt::Color::rgb(0x994C00);

}  // namespace

// ---------------------------------------------------------------- shared

void falling_particle::roll(double turn, double size_lo, double size_hi) {
    rt::Random& r = world().random();
    image_angle = r.range(0, 360);
    rotate_speed = r.range(-turn, turn);
    sp = r.range(5, 25);
    spin_x_speed = r.range(0.01, 0.1);
    spin_y_speed = r.range(0.01, 0.1);
    X_dir = r.choose({-1.0, 1.0});
    Y_dir = r.choose({-1.0, 1.0});
    size = r.range(size_lo, size_hi);
    image_xscale = size;
    image_yscale = size;
    image_speed = 0;
    lifestate = hero_lifestate(world());
    falling = 1;
    // Counted in steps, not seconds: at a room speed of 60 the wait is 300.
    timer = kWaitSeconds * world().room_speed();
}

bool falling_particle::below_room() const { return y > world().room_height(); }

void falling_particle::swing_scales() {
    image_xscale += spin_x_speed * X_dir;
    image_yscale += spin_y_speed * Y_dir;
    if (image_xscale >= size || image_xscale <= -size) X_dir = -X_dir;
    if (image_yscale >= size || image_yscale <= -size) Y_dir = -Y_dir;
}

void falling_particle::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, rotate_speed, sp, spin_x_speed, spin_y_speed, X_dir, Y_dir, size, lifestate, falling, timer);
}

// ---------------------------------------------------------------- leaf and snow

void fallingleaf::on_create() {
    set_sprite(sprite_name());
    roll(10, 0.8, 1.2);
    // At the barriers' drawing layer, so the leaves settle among them.
    if (const barrier* first = world().first<barrier>()) depth = first->depth;
}

void fallingleaf::first_frame() {
    sp *= 2;
    // Doubles the swing limit but not the current scales, so a leaf rolled at 1 starts at 1 and
    // swings between about -2 and 2.
    size *= 2;
    image_index = rt::truthy(lifestate) ? 0 : 1;
}

void fallingsnow::first_frame() {
    sp *= 2;
    size *= 2;
    image_index = 0;
}

void fallingleaf::fall() {
    swing_scales();
    y += sp;
    image_angle += rotate_speed;
}

void fallingsnow::fall() { y += sp; }

bool fallingleaf::lands() const {
    rt::World& w = world();
    const rt::KindInfo& own_ground = dynamic_collision(lifestate);
    return w.place_meeting(*this, 0, 0, own_ground) || w.place_meeting(*this, 0, 0, rt::kind_of<par_solid>());
}

void fallingleaf::lie() {
    // The two tests run one after the other, so the scale comes to rest near the flat value: 0.75
    // goes to 0.65, 0.55, 0.45, and from then on each frame takes 0.1 off and puts it back.
    if (image_yscale > kFlatScale) image_yscale -= kFlattenStep;
    if (image_yscale < kFlatScale) image_yscale += kFlattenStep;
    image_angle = 0;
    speed = 0;
    timer -= 1;
    // A timer of 300 reaches 0 after 300 frames, and fading starts on the next. At 0.05 per frame
    // that takes about 20 frames, at the snow's 0.00005 about 20000.
    if (timer >= 0) return;
    image_alpha -= fade_step();
    if (image_alpha < 0) destroy();
}

void fallingleaf::on_step() {
    // Left to the first step, when a placed instance already has its room settings, so an sp or
    // size given there is doubled too.
    if (rt::truthy(firstframe)) {
        firstframe = 0;
        first_frame();
    }
    if (rt::truthy(falling)) {
        fall();
        if (below_room()) {
            destroy();
            return;
        }
        if (lands()) falling = 0;
    } else {
        lie();
        // lie() may have just destroyed the leaf, which then needs no further collision test.
        if (!alive()) return;
    }
    if (const rt::KindInfo* neck = castlenecktop_kind())
        if (world().place_meeting(*this, 0, 0, *neck)) depth += 1;
}

void fallingleaf::on_draw() { draw_with_world_tint(*this); }

void fallingleaf::vars(rt::VarVisitor& v) {
    falling_particle::vars(v);
    RT_VARS(v, firstframe);
}

// ---------------------------------------------------------------- background leaf

void fallingleafBG::on_create() {
    set_sprite("leafbg");
    roll(20, 0.4, 0.6);
    tint = rt::truthy(lifestate) ? rt::colors::white : kDeadBackgroundLeaf;
    depth = kBackgroundLeafDepth;
    // Takes out the view's share, which on_step adds back. With x 1500 and view.x 1000 the anchor
    // is 530; at view.x 1100 x becomes 1597, so the leaf slides only 3 pixels left on screen.
    anchor_x_ = x - world().view().x * kFollowView;
}

void fallingleafBG::on_step() {
    x = anchor_x_ + world().view().x * kFollowView;
    swing_scales();
    y += sp;
    image_angle += rotate_speed;
    if (below_room()) destroy();
}

void fallingleafBG::on_draw() {
    if (!sprite()) return;
    world().draw().sprite(*sprite(), image_index, x, y, image_xscale, image_yscale, image_angle, tint, image_alpha);
}

void fallingleafBG::vars(rt::VarVisitor& v) {
    falling_particle::vars(v);
    RT_VARS(v, tint);
    v.var("anchor_x", anchor_x_);
}

}  // namespace game
