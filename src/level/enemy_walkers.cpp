#include "level/enemy_walkers.h"

#include "level/enemy_remains.h"
#include "player/bone.h"
#include "player/spikes.h"

namespace game {

RT_KIND(enemy3, "enemy3", "", {"?spikes", "enemy5"})
RT_KIND(enemy4, "enemy4", "", {"?spikes", "enemy5", "?bone"})
RT_KIND(enemy5, "enemy5", "par_hazard")

namespace {

// The walk speed the walkers ask for each frame; friction and the limit of
// 15 turn it into 15 pixels per frame in the next one.
constexpr double kWalkPush = 20;

// One frame of a walker: the shared model, then the walk asked for the next
// frame and the image turned the way it goes.
void walker_frame(platformer& self) {
    self.platformer_step();
    self.x_speed = kWalkPush * self.dir;
    self.image_xscale = self.dir;
}

}  // namespace

// ---- enemy3, the beetle ----

void enemy3::on_create() {
    stomp_creature::on_create();
    set_sprite("enemy3");
    platformer_create(5, 10, 1, 15);
    dir = -1;
    bouncevalue = 0;
    enemy = 3;
    image_speed = 0.5;
}

void enemy3::on_step() { walker_frame(*this); }

void enemy3::on_collision(rt::Instance& other) {
    if (!other.is<spikes>() && !other.is<enemy5>()) return;
    if (!rt::truthy(lifestate)) return;
    lifestate = 0;
    leave_remains();
}

bool enemy3::heeds_collision(const rt::KindInfo&) const { return rt::truthy(lifestate); }

void enemy3::leave_remains() {
    auto& corpse = world().create<enemy3dead>(x, y);
    corpse.image_xscale = dir;
}

void enemy3::on_draw() {
    if (drawing(*this)) draw_creature(*this, dir, lifestate);
}

// ---- enemy4, the capling ----

void enemy4::on_create() {
    enemy3::on_create();
    set_sprite("enemy4");
    platformer_create(5, 40, 1, 15);
    enemy = 4;
}

void enemy4::on_collision(rt::Instance& other) {
    if (other.is<bone>()) {
        if (!rt::truthy(lifestate)) lifestate = 1;
        return;
    }
    enemy3::on_collision(other);
}

bool enemy4::heeds_collision(const rt::KindInfo& target) const {
    return rt::truthy(lifestate) || may_be_bone(target);
}

void enemy4::leave_remains() {
    auto& puff = world().create<enemy4dead>(x, y);
    puff.image_xscale = dir;
}

// ---- enemy5, the urchin ----

void enemy5::on_create() {
    set_sprite("enemy5");
    platformer_create(5, 10, 1, 15);
    dir = -1;
    image_speed = 0.5;
}

void enemy5::on_step() { walker_frame(*this); }

// Deadly from every side, and it never changes world itself.
void enemy5::meet_heroes() { kill_touching_heroes(*this); }

void enemy5::on_draw() {
    if (drawing(*this)) draw_creature(*this, dir, lifestate);
}

}  // namespace game
