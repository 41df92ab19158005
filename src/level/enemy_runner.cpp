/*
 * Drives two creatures through one fixed step: pick the ground for the current lifestate, count
 * down a stun, set speeds, settle contact with the heroes, walk, then fall. The subclasses supply
 * the stun, the hero contact and what follows the fall. The ground picked first is handed to each
 * move, so a lifestate changed later in the step alters the ground only from the next one.
 * Collisions switch lifestate as well: hazards set it to 0, a bone sets it back to 1.
 */
#include "level/enemy_runner.h"

#include <algorithm>
#include <cmath>

#include "level/barrier.h"
#include "level/enemy_remains.h"
#include "level/enemy_walkers.h"
#include "player/bone.h"
#include "player/dual_world.h"
#include "player/hero.h"
#include "player/player.h"
#include "player/spikes.h"
#include "shell/globals.h"

namespace game {

RT_KIND(enemy_new, "enemy_new", "", {"?spikes", "enemy5", "?bone"})
RT_KIND(enemy2_new, "enemy2_new", "", {"?spikes", "enemy5", "?bone"})
RT_KIND(blocksolidinv, "blocksolidinv", "")

namespace {
// Runs during static initialisation. The cast in strike_runner holds only for an enemy_new, so no
// other kind may be passed to it.
[[maybe_unused]] const bool kTheSwordStrikesRunners = [] {
    HeroLinks& links = hero_links();
    links.runner = &rt::kind_of<enemy_new>;
    links.strike_runner = [](rt::Instance& runner) { static_cast<enemy_new&>(runner).lifestate = 0; };
    return true;
}();

// How far a runner may rise to get over a step: lifts go up in tens.
constexpr double kLiftStep = 10;
// No lift or creep goes further than this, whatever speed a level sets.
constexpr double kMaxReach = 1 << 20;

}  // namespace

// ---- the runner mover ----

bool runner::stops_fall(const rt::KindInfo& ground, double dx, double dy) {
    rt::World& w = world();
    return w.place_meeting(*this, dx, dy, ground) || w.place_meeting(*this, dx, dy, rt::kind_of<par_solid>()) ||
           w.place_meeting(*this, dx, dy, rt::kind_of<barrier>());
}

// The invisible walls count only here, so a runner still falls through them.
bool runner::stops_walk(const rt::KindInfo& ground, double dx, double dy) {
    return stops_fall(ground, dx, dy) || world().place_meeting(*this, dx, dy, rt::kind_of<blocksolidinv>());
}

void runner::on_step() {
    const rt::KindInfo& ground = dynamic_collision(lifestate);
    count_down_stun();
    alpha = lifestate == 1 ? 1 : 0.5;
    if (y > world().room_height()) {
        destroy();
        return;
    }
    hsp = stands_still() ? 0 : dir * movespeed;
    // The limit is tested before adding: with 6 per step and a limit of 100, vsp goes from 96 to
    // 102 and stays there.
    if (vsp < 25 * HD_modifier) vsp += grav;
    // hsp is already set, so a runner stomped here still walks this step and stands still from the
    // next.
    meet_heroes();
    walk(ground);
    fall(ground);
    after_fall(ground);
}

// Steps up ledges no higher than the first lift above the walking speed;
// anything higher turns the runner around once it has crept up to the wall.
void runner::walk(const rt::KindInfo& ground) {
    double h = hsp;
    if (stops_walk(ground, h, 0)) {
        const double reach = std::min(std::fabs(h), kMaxReach);
        double lift = 0;
        while (stops_walk(ground, h, -lift) && lift <= reach) lift += kLiftStep;
        // The loop ends on a clear spot or on running out of height, hence the second test. At
        // speed 20 it tries lifts of 10, 20 and 30; at 15, only 10 and 20.
        if (stops_walk(ground, h, -lift)) {
            const double step = rt::sign(h);
            for (double moved = 0; step != 0 && moved < reach && !stops_walk(ground, step, 0); ++moved) x += step;
            // The creep has already moved x, so the final addition must add nothing.
            h = 0;
            dir = -dir;
        } else {
            y -= lift;
        }
    }
    x += h;
}

void runner::fall(const rt::KindInfo& ground) {
    if (!stops_fall(ground, 0, vsp)) {
        y += vsp;
        return;
    }
    const double step = rt::sign(vsp);
    const double reach = std::min(std::fabs(vsp), kMaxReach);
    // Closes the gap pixel by pixel when the full move is blocked: with vsp 48 and a gap of 10, y
    // moves 10 and vsp becomes 0.
    for (double moved = 0; step != 0 && moved < reach && !stops_fall(ground, 0, step); ++moved) y += step;
    vsp = 0;
}

void runner::on_collision(rt::Instance& other) {
    if (other.is<spikes>() || other.is<enemy5>()) {
        // The first hazard sets lifestate to 0, so a second one touched in the same step leaves no
        // second puff.
        if (!rt::truthy(lifestate)) return;
        lifestate = 0;
        auto& remains = world().create<enemy4dead>(x, y);
        remains.image_xscale = dir;
    } else if (other.is<bone>()) {
        if (!rt::truthy(lifestate)) lifestate = 1;
    }
}

bool runner::heeds_collision(const rt::KindInfo& target) const {
    return rt::truthy(lifestate) || may_be_bone(target);
}

void runner::on_draw() {
    if (drawing(*this)) draw_creature(*this, dir, lifestate);
}

void runner::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, HD_modifier, grav, movespeed, dir, hsp, vsp, lifestate, alpha, identifier);
}

// ---- enemy_new: stunned by a stomp, harmless otherwise ----

void enemy_new::on_create() {
    walk_sprite_ = &world().sprite("enemy_new");
    stun_sprite_ = &world().sprite("enemy_new_stunned");
    set_sprite(walk_sprite_);
    set_mask(walk_sprite_);  // the stunned pose keeps the walking box
    image_speed = 1;
    sounds_.resolve(world());
}

void enemy_new::count_down_stun() {
    stunned -= 1;
    // stunned keeps counting below 0, so the sprite test is what limits this reset to the end of a
    // stun.
    if (!is_stunned() && sprite() == stun_sprite_) {
        set_sprite(walk_sprite_);
        image_index = 0;
        image_speed = 1;
    }
}

// The stunned pose stays on its last image until the stun wears off.
void enemy_new::on_animation_end() {
    if (sprite() != stun_sprite_) return;
    image_index = stun_sprite_->frames - 1;
    image_speed = 0;
}

void enemy_new::meet_heroes() {
    if (hero_base* hero = hero_touching(*this)) stomped_by(*hero, &globals(world()).bouncespeed);
    // If the hero's stomp has just stunned the runner, the past self gets no bounce from it.
    if (hero_base* past = past_self_touching(*this)) stomped_by(*past, own_bouncespeed(*past));
}

void enemy_new::stomped_by(hero_base& stomper, const double* bounce) {
    if (is_stunned() || !stomps_from_above(stomper, *this)) return;
    // A stomper from the other world still stuns the runner but does not bounce.
    if (stomper.lifestate == lifestate && bounce) {
        stomper.vsp = -(bouncevalue + *bounce);
        // Raised after use: with bouncespeed at 40 this bounce is 50, and the global then stands
        // at 60, whichever figure stomped.
        globals(world()).bouncespeed += 20;
    }
    // The countdown comes before the test in on_step, so a value of 30 holds the runner still for
    // 29 steps.
    stunned = world().room_speed();
    set_sprite(stun_sprite_);
    image_index = 0;
    image_speed = 1;
    sounds_.play(world());
}

void enemy_new::vars(rt::VarVisitor& v) {
    runner::vars(v);
    RT_VARS(v, bouncevalue, stunned);
}

// ---- enemy2_new: deadly to touch, changes world inside its own ground ----

void enemy2_new::on_create() {
    set_sprite("enemy2_new");
    movespeed = 15;
    image_speed = 0.25;
}

void enemy2_new::meet_heroes() { kill_touching_heroes(*this); }

void enemy2_new::after_fall(const rt::KindInfo& ground) {
    rt::World& w = world();
    // Barriers stop a fall but are not tested here, so being inside one swaps nothing.
    if (w.place_meeting(*this, 0, 0, ground) || w.place_meeting(*this, 0, 0, rt::kind_of<par_solid>()))
        lifestate = lifestate == 1 ? 0 : 1;
}

void blocksolidinv::on_create() { set_sprite("blocksolidinv"); }

}  // namespace game
