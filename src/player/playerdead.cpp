/*
 * Sets off a burst above the death spot, then lets the marker fall each step until ground lies
 * right below it. The step also looks up the dead figure through its handle; once that figure
 * lives again, the marker is destroyed before it moves.
 */
#include "player/playerdead.h"

#include "player/dual_world.h"
#include "player/player.h"
#include "runtime/world.h"

namespace game {

RT_KIND(playerdead, "playerdead", "")

namespace {
constexpr double kLastFrame = 14;
constexpr double kBurstAbove = 300;
}  // namespace

void playerdead::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, parent, firstframe, vspeed);
}

void playerdead::on_create() {
    set_sprite("playerdead");
    world().effects().create(rt::EffectType::explosion, rt::EffectSize::large, x, y - kBurstAbove, rt::colors::red);
    image_speed = 2;
}

void playerdead::on_step() {
    rt::World& w = world();
    auto* figure = dynamic_cast<hero_base*>(w.find(parent));
    // Only the first step copies the facing, so a later turn of the figure does not flip the
    // marker.
    if (rt::truthy(firstframe) && figure) image_xscale = figure->dir;
    firstframe = 0;
    if (image_index >= kLastFrame) image_speed = 0;
    if (figure && rt::truthy(figure->lifestate)) {
        destroy();
        return;
    }
    const bool resting = w.place_meeting(*this, 0, 1, rt::kind_of<par_alive>()) ||
                         w.place_meeting(*this, 0, 1, rt::kind_of<par_solid>());
    vspeed = resting ? 0 : kFallSpeed;
    y += vspeed;
}

void playerdead::on_draw() { draw_with_world_tint(*this); }

}  // namespace game
