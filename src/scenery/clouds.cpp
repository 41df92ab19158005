#include "scenery/clouds.h"

#include "player/dual_world.h"
#include "runtime/world.h"

namespace game {

RT_KIND(cloud1, "cloud1", "")
RT_KIND(cloud2, "cloud2", "")
RT_KIND(cloud3, "cloud3", "")

namespace {
// In front of the sky, behind the rest of the level.
constexpr double kCloudDepth = 15000000000.0;
}  // namespace

void cloud_base::on_create() {
    set_sprite(sprite_name());
    image_speed = 0;
    depth = kCloudDepth;
}

void cloud_base::on_step() {
    x -= drift();
    if (bbox_right() >= 0) return;
    rt::World& w = world();
    const double wander = w.random().range(-kHeightWander, kHeightWander);
    w.create(kind(), w.room_width() + sprite_width() / 2, y + wander);
    destroy();
}

void cloud_base::on_draw() { draw_with_world_tint(*this); }

}  // namespace game
