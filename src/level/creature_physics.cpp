#include "level/creature_physics.h"

#include <algorithm>
#include <cmath>

#include "level/barrier.h"
#include "player/bone.h"
#include "player/dual_world.h"
#include "player/player.h"
#include "replay/past_self.h"
#include "shell/globals.h"

namespace game {

RT_KIND(deadbody, "deadbody", "")

namespace {

// Repeat counts of the pixel-by-pixel moves; speeds are whole numbers in
// practice, a fraction left by a level's settings rounds to the nearest pixel.
// A level's absurd speed is held to a bound so that it cannot stall a frame.
constexpr double kMaxPixelSteps = 1 << 20;
int pixel_steps(double speed) {
    const double steps = std::min(std::fabs(speed), kMaxPixelSteps);
    return std::isnan(steps) ? 0 : static_cast<int>(std::lround(steps));
}

// A set of kinds that stop a move; a missing optional kind is left out.
struct solid_set {
    const rt::KindInfo* kinds[3] = {nullptr, nullptr, nullptr};

    // `self` moved by (dx, dy) meets one of them.
    bool at(rt::Instance& self, double dx, double dy) const {
        for (const rt::KindInfo* k : kinds)
            if (k && self.world().place_meeting(self, dx, dy, *k)) return true;
        return false;
    }
    bool in(rt::Instance& self, const rt::Box& b) const {
        for (const rt::KindInfo* k : kinds)
            if (k && self.world().collision_rectangle(b, *k, &self)) return true;
        return false;
    }
};

// The union of the instance's box moved by 1, 2, ... n pixels along one axis:
// boxes at least a pixel wide leave no gap between consecutive positions.
rt::Box swept_box(const rt::Instance& self, double step_x, double step_y, int n) {
    rt::Box b = self.box();
    const double far = n, near = 1;
    if (step_x > 0) b.left += near, b.right += far;
    if (step_x < 0) b.left -= far, b.right -= near;
    if (step_y > 0) b.top += near, b.bottom += far;
    if (step_y < 0) b.top -= far, b.bottom -= near;
    return b;
}

// Moves `self` up to n whole pixels along (step_x, step_y), stopping before
// the first pixel that would meet `solids`; true when all n were free. A free
// path is tested as one swept box, so open ground costs one query, not n.
bool creep(rt::Instance& self, double step_x, double step_y, int n, const solid_set& solids) {
    const rt::Box b = self.box();
    if (n > 1 && b.width() >= 1 && b.height() >= 1 && !solids.in(self, swept_box(self, step_x, step_y, n))) {
        self.x += step_x * n;
        self.y += step_y * n;
        return true;
    }
    for (int i = 0; i < n; ++i) {
        if (solids.at(self, step_x, step_y)) return false;
        self.x += step_x;
        self.y += step_y;
    }
    return true;
}

// Falls by last frame's speed, then looks one pixel down for ground.
void fall_and_land(platformer& self, const solid_set& solids) {
    if (!creep(self, 0, rt::sign(self.y_speed), pixel_steps(self.y_speed), solids)) self.y_speed = 0;
    if (solids.at(self, 0, 1)) {
        self.on_ground = 1;
        self.y_speed = 0;
    } else {
        self.on_ground = 0;
    }
}

// Gravity, friction and the speed limits, for the next frame's moves.
void accelerate(platformer& self) {
    self.y_speed = std::clamp(self.y_speed + self.y_speed_gravity, -self.y_speed_max, self.y_speed_max);
    if (self.x_speed >= self.x_speed_friction) self.x_speed -= self.x_speed_friction;
    if (self.x_speed <= -self.x_speed_friction) self.x_speed += self.x_speed_friction;
    self.x_speed = std::clamp(self.x_speed, -self.x_speed_max, self.x_speed_max);
}

}  // namespace

double* own_bouncespeed(hero_base& past_self) {
    if (!past_self.is<clone1>()) return nullptr;
    return &static_cast<past_self_base&>(past_self).bouncespeed;
}

// ---- shared pieces ----

hero_base* hero_touching(rt::Instance& self) {
    return static_cast<hero_base*>(self.world().instance_place(self, 0, 0, rt::kind_of<player>()));
}

hero_base* past_self_touching(rt::Instance& self) {
    return static_cast<hero_base*>(self.world().instance_place(self, 0, 0, rt::kind_of<clone1>()));
}

void kill_touching_heroes(rt::Instance& self) {
    if (hero_base* hero = hero_touching(self)) hero->lifestate = 0;
    if (hero_base* past = past_self_touching(self)) past->lifestate = 0;
}

double stomp_line(const rt::Instance& creature) { return creature.bbox_bottom() - creature.sprite_height() / 4; }

bool stomps_from_above(const hero_base& stomper, const rt::Instance& creature) {
    return stomper.bbox_bottom() < stomp_line(creature);
}

void stomp_sounds::resolve(rt::World& w) {
    sound[0] = w.assets().sounds.find("sound_stomp1");
    sound[1] = w.assets().sounds.find("sound_stomp2");
    sound[2] = w.assets().sounds.find("sound_stomp3");
}

void stomp_sounds::play(rt::World& w) const {
    const int pick = w.random().below(3);
    if (sound[pick]) w.audio().play(*sound[pick]);
}

bool may_be_bone(const rt::KindInfo& target) {
    // Kinds form chains, so a bone is an instance of `target` only when one kind descends from the other.
    const rt::KindInfo& b = rt::kind_of<bone>();
    return target.is(b) || b.is(target);
}

void cap_bouncespeed(rt::World& w) {
    double& bounce = globals(w).bouncespeed;
    if (bounce > 108) bounce = 108;
}

void draw_creature(rt::Instance& self, double facing, double lifestate) {
    if (!drawing(self) || !self.sprite()) return;
    double alpha = 1;
    dynamic_alpha(lifestate, alpha);
    self.world().draw().sprite(*self.sprite(), self.image_index, self.x, self.y, facing, self.image_yscale,
                               self.image_angle, dynamic_lighting(self), alpha);
}

void draw_remains(rt::Instance& self) { draw_with_world_tint(self, 1); }

// ---- the shared model ----

void platformer::platformer_create() { platformer_create(2, 40, 1, 17); }

void platformer::platformer_create(double gravity, double y_limit, double friction, double x_limit) {
    x_speed = 0;
    y_speed = 0;
    y_speed_gravity = gravity;
    y_speed_max = y_limit;
    x_speed_friction = friction;
    x_speed_max = x_limit;
    on_ground = 0;
    bouncetimer = 0;
}

void platformer::platformer_step() {
    // The world is picked once: a creature stomped this frame finishes its
    // walk on the ground it started the frame on. Barriers hold creatures up
    // but never stop them walking.
    const rt::KindInfo* ground = &dynamic_collision(lifestate);
    const rt::KindInfo* solid = &rt::kind_of<par_solid>();
    const solid_set walls{{ground, solid, nullptr}};
    const solid_set floors{{ground, solid, &rt::kind_of<barrier>()}};
    fall_and_land(*this, floors);
    bouncetimer -= 1;
    meet_heroes();
    cap_bouncespeed(world());
    accelerate(*this);
    if (!creep(*this, rt::sign(x_speed), 0, pixel_steps(x_speed), walls)) dir = -dir;
}

void platformer::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, x_speed, y_speed, y_speed_gravity, y_speed_max, x_speed_friction, x_speed_max, on_ground);
    RT_VARS(v, bouncetimer, lifestate, dir);
}

// ---- the stomp rule ----

void stomp_creature::on_create() { sounds_.resolve(world()); }

void stomp_creature::meet_heroes() {
    if (hero_base* hero = hero_touching(*this)) {
        world().log().line("Player: " + rt::format_real(hero->bbox_bottom()) +
                           ", Enemy: " + rt::format_real(bbox_bottom() - sprite_height() / 2));
        settle(*hero, &globals(world()).bouncespeed);
    }
    if (hero_base* past = past_self_touching(*this)) settle(*past, own_bouncespeed(*past));
}

void stomp_creature::settle(hero_base& stomper, double* bounce) {
    if (!stomps_from_above(stomper, *this)) {
        stomper.lifestate = 0;
        return;
    }
    if (bouncetimer < 0) {
        if (stomper.lifestate == lifestate && bounce) {
            stomper.vsp = -(bouncevalue + *bounce);
            *bounce += 20;
        }
        bouncetimer = 10;
        sounds_.play(world());
    }
    if (lifestate == 1) {
        deadbody& body = world().create<deadbody>(x, y);
        body.show_dead_image(enemy);
        body.image_xscale = double(image_xscale);
    }
    lifestate = 0;
}

void stomp_creature::vars(rt::VarVisitor& v) {
    platformer::vars(v);
    RT_VARS(v, bouncevalue, enemy);
}

// ---- the dead body ----

// Bodies rest on alive ground and on always-solid ground, the floor every
// live creature shares, and drop through barriers and dead ground.
void deadbody::on_create() {
    set_sprite("deadbody");
    set_mask(sprite());
    platformer_create(5, 10, 0, 0);
    lifestate = 1;
    timer = 60;
}

void deadbody::show_dead_image(double which) {
    static constexpr const char* names[] = {"enemy_dead1", "enemy_dead2", "enemy3_dead", "enemy4_dead"};
    const int n = static_cast<int>(which);
    if (which != n || n < 1 || n > 4) return;
    if (const rt::Sprite* s = world().assets().sprites.find(names[n - 1])) {
        set_sprite(s);
        image_index = 0;
    }
}

void deadbody::on_step() {
    fall_and_land(*this, solid_set{{&rt::kind_of<par_alive>(), &rt::kind_of<par_solid>(), nullptr}});
    accelerate(*this);
    // The collapse plays once and rests on its last image.
    if (image_number() > 0 && image_index + image_speed >= image_number() - 1) {
        image_index = image_number() - 1;
        image_speed = 0;
    }
    timer -= 1;
    if (timer < 0) destroy();
}

void deadbody::on_draw() { draw_remains(*this); }

void deadbody::vars(rt::VarVisitor& v) {
    platformer::vars(v);
    RT_VARS(v, timer);
}

}  // namespace game
