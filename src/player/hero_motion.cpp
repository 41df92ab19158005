// The frame handler of the hero and its past self: one pass over the
// frame's inputs that moves the figure against the solids of its world.
#include <cmath>

#include "player/bone.h"
#include "player/dual_world.h"
#include "player/hero.h"
#include "player/ladders.h"
#include "shell/globals.h"

namespace game {

RT_KIND(par_switch, "par_switch", "")
RT_KIND(par_hazard, "par_hazard", "")

std::vector<std::string> hero_partners() { return {"par_switch", "par_hazard", "bone"}; }

HeroLinks& hero_links() {
    // Created on first use, so start-up code in other source files can fill it in whatever order
    // their initialisers run.
    static HeroLinks links;
    return links;
}

namespace {

// A push out of a barrier moves a pixel at a time; no barrier is this wide.
constexpr int kMaxPushPixels = 4096;

}  // namespace

void hero_base::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, key_up, key_down, key_left, key_right, key_a, key_b, key_x, key_righttrigger, key_jump);
    RT_VARS(v, playeraction, key_attack, HD_modifier, grav, hsp, vsp, hcarry, vcarry, jumpspeed, movespeed);
    RT_VARS(v, dir, lifestate, prevlifestate, alpha, movingcannon, attacking, onladder, climb, laddertop);
    RT_VARS(v, holdingkey, holdingsword, boneinv, pos, grounded, collision, collision2, color);
}

// dx and dy are offsets from the present position. Until pick_groups has run, both kinds are null
// and are passed over, leaving only the barriers.
bool hero_base::blocked(double dx, double dy, bool barriers) const {
    rt::World& w = world();
    if (collision.kind && w.place_meeting(*this, dx, dy, *collision.kind)) return true;
    if (collision2.kind && w.place_meeting(*this, dx, dy, *collision2.kind)) return true;
    return barriers && w.place_meeting(*this, dx, dy, hero_links().barrier());
}

rt::Instance* hero_base::ladder_contact() const {
    rt::Box b = box();
    // The extra 2 pixels let a figure standing on a ladder's upper end find it and climb down.
    b.bottom += 2;
    return world().collision_rectangle(b, rt::kind_of<ladder>(), this);
}

void hero_base::pick_groups() {
    // Chosen from `lifestate` as it is now. A change later in the frame, by a bone or an overlap,
    // affects collisions only after the next pick.
    collision.kind = &dynamic_collision(lifestate);
    collision2.kind = &rt::kind_of<par_solid>();
}

void hero_base::sword_stroke() {
    if (!rt::truthy(key_attack) || !holdingsword) return;
    rt::World& w = world();
    // The stroke is a level line at the top of the box, 256 pixels toward the facing side: from x
    // 500 facing left it ends at 244.
    const double top = bbox_top(), reach = x + 256 * dir;
    const HeroLinks& links = hero_links();
    if (auto* self = static_cast<hero_base*>(w.collision_line(x, top, reach, top, links.past_self(), this)))
        self->lifestate = 0;
    if (rt::Instance* e = w.collision_line(x, top, reach, top, links.runner(), this)) links.strike_runner(*e);
    attacking = 1;
}

void hero_base::revive_with_bone() {
    // par_alive is tested by name because the groups were already picked for the dead state; a
    // figure inside such a solid keeps its bone and stays dead.
    if (rt::truthy(key_x) && !rt::truthy(lifestate) && !world().place_meeting(*this, 0, 0, rt::kind_of<par_alive>()) &&
        boneinv > 0) {
        boneinv -= 1;
        lifestate = 1;
    }
}

void hero_base::creep(double step_x, double step_y, double limit) {
    if (step_x == 0 && step_y == 0) return;
    // The limit ends the loop when nothing is in the way. Callers pass the move rounded up plus
    // one, so a move of 7.5 allows 9 pixels.
    for (double moved = 0; moved < limit && !blocked(step_x, step_y, true); moved += 1) {
        x += step_x;
        y += step_y;
    }
}

// Only the end position of each lift is tested, not the way there. The loop stops once the lift
// has passed |hsp|, so with hsp 60 and steps of 4 the last height tried is 64.
void hero_base::walk(double lift_step) {
    double move = hsp;
    if (blocked(move, 0, true)) {
        const double most = std::abs(hsp);
        double lift = 0;
        while (blocked(move, -lift, true) && lift <= most) lift += lift_step;
        if (blocked(move, -lift, true)) {
            creep(rt::sign(move), 0, std::ceil(std::abs(move)) + 1);
            // Only the local move is cleared; `hsp` stays, so settle_frame still shows running
            // against a wall.
            move = 0;
        } else {
            y -= lift;
        }
    }
    if (rt::truthy(movingcannon)) {
        move = 0;
        hsp = 0;
    }
    x += move;
}

void hero_base::vertical_move() {
    double move = vsp + vcarry;
    // The carry lasts one move. A moving ladder has to set it again each frame, or the climber
    // would drift on after leaving it.
    vcarry = 0;
    if (blocked(0, move, true)) {
        creep(0, rt::sign(move), std::ceil(std::abs(move)) + 1);
        move = 0;
        // Without this, gravity would keep building up while the figure stands.
        vsp = 0;
    }
    y += move;
}

void hero_base::flip_on_overlap() {
    if (blocked(0, 0, false)) lifestate = rt::truthy(lifestate) ? 0 : 1;
}

void hero_base::push_out_of_barriers() {
    rt::World& w = world();
    const rt::KindInfo& barrier = hero_links().barrier();
    for (int i = 0; i < kMaxPushPixels && w.place_meeting(*this, 0, 0, barrier); ++i) {
        // Backs away from the facing side, a pixel at a time, and rises too whenever that spot
        // overlaps the frame's groups.
        x -= dir;
        if (blocked(0, 0, false)) y -= 1;
    }
}

void hero_base::steer(const rt::Instance* ladder_found, bool to_rail) {
    // Left and right together cancel out to 0, which leaves `dir` as it was.
    const double walking = key_right - key_left;
    if (rt::truthy(onladder)) {
        hsp = walking * (movespeed / 3);
        if (to_rail && ladder_found) x = ladder_found->x;
    } else {
        hsp = walking * movespeed;
    }
    if (walking == 1) dir = 1;
    if (walking == -1) dir = -1;

    if (ladder_found && (rt::truthy(key_up) || rt::truthy(key_down))) onladder = 1;
    if (!ladder_found) onladder = 0;
    // Checked before adding, so the speed can end slightly above the bound: from rest, with
    // HD_modifier 4 and grav 6, it goes 96, then 102, and stays there.
    if (vsp < 25 * HD_modifier && !rt::truthy(onladder)) vsp += grav;
}

// The order matters: groups are picked before the first blocked call, a revival comes before
// `alpha` is set, and jump and climb speeds come after steer so that they replace its gravity.
void hero_base::run_frame() {
    nudge_view();
    depth = rt::truthy(lifestate) ? alive_depth() : -1;
    check_fall_out();
    rt::Instance* ladder_found = ladder_contact();
    sword_stroke();
    pick_groups();
    revive_with_bone();
    pos += 1;
    alpha = rt::truthy(lifestate) ? 1 : 0.5;
    grounded = blocked(0, 1, true) ? 1 : 0;

    steer(ladder_found, true);
    if (rt::truthy(grounded) || blocked(0, 100, false)) {
        globals(world()).bouncespeed = jumpspeed;
        if (rt::truthy(key_jump)) {
            vsp = -jumpspeed;
            play_jump_sound();
        }
    }
    if (rt::truthy(onladder)) {
        climb = key_down - key_up;
        vsp = climb * movespeed;
        // Climbing up needs a ladder at the top of the box, which stops the figure before it
        // leaves the upper end.
        if (vsp < 0 && !world().collision_point(x, bbox_top(), rt::kind_of<ladder>(), this)) vsp = 0;
        if (rt::truthy(laddertop) && rt::truthy(key_up)) vsp = 0;
        if (rt::truthy(key_jump) || rt::truthy(key_left) || rt::truthy(key_right)) {
            onladder = 0;
            // Letting go starts from rest, and this also cancels a jump speed set just above.
            vsp = 0;
        }
    }
    // `vsp` is kept, so pressing up at the foot of a ladder still lifts the figure off the ground;
    // steer puts it back on the ladder next frame.
    if (rt::truthy(grounded) && rt::truthy(onladder)) onladder = 0;

    walk(4);
    after_walk();
    vertical_move();
    flip_on_overlap();
    push_out_of_barriers();
    after_move();
}

void hero_base::touch(rt::Instance& other) {
    if (other.is<par_switch>()) {
        if (rt::truthy(key_b)) static_cast<par_switch&>(other).flip = 1;
    } else if (other.is<par_hazard>()) {
        // Death shows in `lifestate` alone; react_to_life_change does the rest at the end of the
        // frame.
        if (rt::truthy(lifestate)) lifestate = 0;
    } else if (other.is<bone>()) {
        boneinv += 1;
        other.destroy();
    }
}

}  // namespace game
