// What the hero and its past self have in common: the action flags, the
// movement and animation fields, and the one frame handler both move by.
#pragma once
#include <string>
#include <vector>

#include "runtime/instance.h"
#include "runtime/world.h"

namespace game {

class carried_item;
class player;

// Collision groups of what a hero touches, so that its rules name no kind of
// the folders built on this one.
class par_switch : public rt::Instance {  // thrown with B: levers, barrier levers
public:
    double flip = 0;  // set to 1 when a throw is asked for
};
class par_hazard : public rt::Instance {};  // turns a living hero dead: spikes, creatures

// The kinds a hero's collision handler meets: the same for the hero and its past self.
std::vector<std::string> hero_partners();

// Kinds and rules of the folders built on this one that a hero's frame
// needs; those folders fill them in when the program starts.
struct HeroLinks {
    const rt::KindInfo& (*past_self)() = nullptr;  // struck by the hero's sword
    const rt::KindInfo& (*barrier)() = nullptr;    // solid in both worlds
    const rt::KindInfo& (*runner)() = nullptr;     // a creature the sword strikes dead
    void (*strike_runner)(rt::Instance& runner) = nullptr;
    // The hero standing in an exit door: leaves the level when it may.
    void (*leave_through_door)(player& hero) = nullptr;
    // The camera that follows a hero just made at (x, y).
    void (*bring_camera)(rt::World& w, double x, double y) = nullptr;
};
HeroLinks& hero_links();

// Fields and flags that the hero and the past self have in common; the rest
// of the game reads these from either of them. The frame and end-frame
// handlers live here too, so both figures move by exactly the same code and a
// replayed run takes the path the recorded one took.
class hero_base : public rt::Instance {
public:
    // Action flags, 1 or 0 each frame.
    double key_up = 0, key_down = 0, key_left = 0, key_right = 0;
    double key_a = 0, key_b = 0, key_x = 0, key_righttrigger = 0;
    double key_jump = 0, playeraction = 0, key_attack = 0;

    // Physics, as multiples of HD_modifier.
    double HD_modifier = 4;
    double grav = 6;
    double hsp = 0, vsp = 0;
    double hcarry = 0, vcarry = 0;
    double jumpspeed = 72;
    double movespeed = 60;
    double dir = 1;
    double lifestate = 1, prevlifestate = 1;
    double alpha = 1;
    double movingcannon = 0;
    double attacking = 0;
    double onladder = 0, climb = 0, laddertop = 0;
    rt::Handle holdingkey, holdingsword;
    double boneinv = 0;
    double pos = 1;
    double grounded = 0;
    rt::KindRef collision, collision2;
    rt::Color color = rt::colors::white;  // colour of the door it leaves through

    void vars(rt::VarVisitor& v) override;

    enum class Anim { stand, run, jump, climb, attack, other };
    Anim anim() const;

    // Where a carried item sits in the current animation frame, relative to
    // the anchor 256 pixels above the feet: (dx, dy) before mirroring by
    // `dir`, and the base rotation r. False in an animation without a row
    // (the attack): the item then keeps its last place.
    bool carry_offset(double& dx, double& dy, double& r) const;
    // Puts a held key in the hand; scales and facing follow `dir`.
    void place_as_key(carried_item& key) const;
    // Puts a held sword in the hand, or hides it while the attack plays.
    void place_as_sword(carried_item& sword) const;

protected:
    // Resolves the animation images; call once from on_create.
    void init_animations();
    void set_anim(Anim a);

    // The frame handler, steps 1 to 27 in order; the hooks below add what
    // only the hero does.
    void run_frame();
    // The end-frame handler's shared part: life-state change, animation, attack.
    void settle_frame();
    // The carried sword, if any, follows the hand.
    void carry_sword();
    // Collision effects shared by the hero and its past self.
    void touch(rt::Instance& other);
    // The current frame, mirrored by `dir`, in the world tint at `alpha`.
    void draw_body();

    virtual double alive_depth() const = 0;
    virtual void nudge_view() {}
    virtual void check_fall_out() {}
    virtual void play_jump_sound() {}
    virtual void play_life_sound(bool /*died*/) {}
    virtual void after_walk() {}
    virtual void after_move() {}

    // The box at (dx, dy) meets the frame's groups, and barriers when asked.
    bool blocked(double dx, double dy, bool barriers) const;
    // One `ladder` overlapping the box extended 2 pixels down, or null.
    rt::Instance* ladder_contact() const;
    void pick_groups();
    // Walking speed (a third of it on a ladder) and facing from left and right,
    // getting on or off the ladder found, and gravity off the ladder; with
    // `to_rail` a climber is also held at the ladder's x.
    void steer(const rt::Instance* ladder_found, bool to_rail);
    // Step-up walking: lifts of 0, lift_step, 2 lift_step, ... up to |hsp|.
    void walk(double lift_step);
    void vertical_move();
    void flip_on_overlap();
    // Moves by whole pixels in direction `step` while the next pixel is free.
    void creep(double step_x, double step_y, double limit);
    void advance_frame(double by);

private:
    void react_to_life_change();
    void sword_stroke();
    void revive_with_bone();
    void push_out_of_barriers();

    struct Anims {
        const rt::Sprite* stand = nullptr;
        const rt::Sprite* run = nullptr;
        const rt::Sprite* jump = nullptr;
        const rt::Sprite* climb = nullptr;
        const rt::Sprite* attack = nullptr;
    };
    Anims anims_;
};

}  // namespace game
