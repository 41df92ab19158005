/*
 * Moves a point toward the hero at the end of each step, and starts the parallax chain by creating
 * a navigator beside it.
 */
#include "scenery/camera.h"

#include "player/player.h"
#include "runtime/world.h"
#include "scenery/parallax.h"
#include "scenery/smooth_approach.h"

namespace game {

RT_KIND(camera, "camera", "")

namespace {
// The comma expression installs the hook during static initialisation; the bool exists only to
// carry it.
[[maybe_unused]] const bool kHeroBringsItsCamera = (
    hero_links().bring_camera = [](rt::World& w, double x, double y) { w.create<camera>(x, y); }, true);
}  // namespace

void camera::on_create() { world().create<navigator>(x, y); }

void camera::on_end_step() {
    const player* hero = world().first<player>();
    if (!hero) return;
    x = smooth_approach(x, hero->x, kTrail);
    y = smooth_approach(y, hero->y, kTrail);
}

}  // namespace game
