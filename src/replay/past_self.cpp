/*
 * Replays a recorded run as a second figure. On creation it loads the base room's recording, and
 * at the first room start it trades places with the hero. From then on, pos picks the frame whose
 * recorded buttons are turned into the same flags the hero's movement code reads. One kind hands
 * its frame to the shared hero code; the other has its own shorter step and advances pos itself.
 */
#include "replay/past_self.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "player/bone.h"
#include "player/dual_world.h"
#include "player/ladders.h"
#include "player/playerdead.h"
#include "shell/globals.h"

namespace game {

RT_KIND(clone1, "clone1", "", hero_partners())
RT_KIND(clone1old, "clone1old", "", {"par_hazard", "bone"})

namespace {

using replay::ch_left, replay::ch_right, replay::ch_up, replay::ch_down, replay::ch_a, replay::ch_b, replay::ch_x,
    replay::ch_trigger, replay::ch_stick;

[[maybe_unused]] const bool kHeroKnowsItsPastSelf = (hero_links().past_self = &rt::kind_of<clone1>, true);

}  // namespace

// "level_bonusa" gives "level_bonus". A name without an "a" gives an empty string, and an earlier
// "a" cuts the name there.
std::string base_room_of(const std::string& room_name) {
    const std::size_t a = room_name.find('a');
    return a == std::string::npos ? std::string() : room_name.substr(0, a);
}

// ---------------------------------------------------------------- shared

void past_self_base::vars(rt::VarVisitor& v) {
    hero_base::vars(v);
    RT_VARS(v, prevlevel, key_leftstick, bouncespeed);
}

void past_self_base::load_recording() {
    prevlevel = base_room_of(world().room_name());
    std::vector<std::string> problems;
    recording = replay::read_recording(prevlevel, &problems);
    // A damaged recording still replays; say what was wrong with it.
    for (const std::string& p : problems) std::fprintf(stderr, "secondself: %s\n", p.c_str());
}

// The hero has settled onto the ground by now; the past self starts there.
void past_self_base::on_room_start() {
    // Without this guard a second room start would swap the two back.
    if (swapped_) return;
    swapped_ = true;
    swap_with_hero();
}

void past_self_base::swap_with_hero() {
    player* hero = world().first<player>();
    if (!hero) return;
    const double hx = hero->x, hy = hero->y;
    hero->x = double(x);
    hero->y = double(y);
    x = hx;
    y = hy;
}

// Past the end of the recording each channel reads 0, so the figure goes on with no button pressed
// and the stick centred.
double past_self_base::replayed(std::size_t channel, double frame) const {
    return recording.maps[channel].get_or(static_cast<long>(frame), 0.0);
}

// A recording holds 0 or 1 for each button; anything else in a damaged file
// counts as pressed or not, so it cannot drive the figure at strange speeds.
void past_self_base::replay_buttons() {
    key_up = rt::as_flag(rt::truthy(replayed(ch_up, pos)));
    key_down = rt::as_flag(rt::truthy(replayed(ch_down, pos)));
    key_right = rt::as_flag(rt::truthy(replayed(ch_right, pos)));
    key_left = rt::as_flag(rt::truthy(replayed(ch_left, pos)));
    key_a = rt::as_flag(rt::truthy(replayed(ch_a, pos)));
    key_b = rt::as_flag(rt::truthy(replayed(ch_b, pos)));
    key_x = rt::as_flag(rt::truthy(replayed(ch_x, pos)));
    key_righttrigger = rt::as_flag(rt::truthy(replayed(ch_trigger, pos)));
}

// Must follow replay_buttons, since the action flags are copies of the buttons it sets. The stick
// is limited to -1 to 1, so a stored 5 acts as 1.
void past_self_base::derive_flags() {
    key_leftstick = std::clamp(replayed(ch_stick, pos), -1.0, 1.0);
    key_jump = key_a;
    playeraction = key_b;
    key_attack = key_righttrigger;
}

// ---------------------------------------------------------------- clone1

void clone1::on_create() {
    init_animations();
    load_recording();
}

void clone1::on_begin_step() {
    // Kept before this frame's step and collisions can change lifestate, so the two can be
    // compared afterwards.
    prevlifestate = lifestate;
    replay_buttons();
    derive_flags();
}

void clone1::on_end_step() {
    settle_frame();
    carry_sword();
}

// ---------------------------------------------------------------- clone1old

void clone1old::on_create() {
    init_animations();
    image_speed = 1;
    load_recording();
    // Sets the shared value in the globals; this object's own member of the same name is not
    // changed.
    globals(world()).bouncespeed = 15 * HD_modifier;
}

void clone1old::on_step() {
    // Reads the same frame as on_begin_step did, because pos moves on only in on_end_step.
    replay_buttons();
    derive_flags();
    rt::Instance* ladder_found = ladder_contact();
    pick_groups();
    grounded = blocked(0, 1, false) ? 1 : 0;
    steer(ladder_found, false);  // it keeps its own x on a ladder
    // key_jump is 0 or 1, so this gives full upward speed on a press and 0 otherwise.
    if (rt::truthy(grounded) || blocked(0, 100, false)) vsp = key_jump * -jumpspeed;
    if (rt::truthy(onladder)) {
        // Up gives -1, down 1, and both together 0. This replaces the vsp chosen above, so a jump
        // on a ladder just lets go with no vertical speed.
        climb = key_down - key_up;
        vsp = climb * movespeed;
        if (rt::truthy(key_jump)) {
            onladder = 0;
            vsp = 0;
        }
    }
    walk(1);
    vertical_move();
    flip_on_overlap();
}

void clone1old::on_end_step() {
    // Advances last, so the whole frame has used the input of a single pos.
    pos += 1;
    const bool ground = rt::truthy(grounded);
    if (rt::truthy(onladder) && !ground) set_anim(Anim::climb);
    else if (ground) set_anim(hsp == 0 ? Anim::stand : Anim::run);
    else set_anim(Anim::jump);
    // Cleared after the animation is chosen; on the ground the standing or running one has already
    // won over climbing.
    if (ground) onladder = 0;
    image_xscale = dir;
}

void clone1old::on_collision(rt::Instance& other) {
    if (other.is<par_hazard>()) {
        // Contact can last many frames; this lets only the first one create a playerdead. Touching
        // a bone revives the figure, and only while it is dead.
        if (!rt::truthy(lifestate)) return;
        world().create<playerdead>(x, y).parent = handle();
        lifestate = 0;
    } else if (other.is<bone>() && !rt::truthy(lifestate)) {
        lifestate = 1;
    }
}

void clone1old::on_draw() {
    if (!sprite() || !visible) return;
    alpha = rt::truthy(lifestate) ? 1 : 0.5;
    draw_with_world_tint(*this, alpha);
}

}  // namespace game
