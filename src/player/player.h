// The hero and what it shares with its past self: the action flags, the
// movement and animation fields, and the nine recording channels.
#pragma once
#include <string>

#include "runtime/instance.h"
#include "runtime/number_map.h"
#include "runtime/world.h"

namespace game {

// Fields and flags that the hero and the past self have in common; the rest
// of the game reads these from either of them.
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
};

class player : public hero_base {
public:
    double firstframe = 1;
    double restart_timer = -26;
    std::string roomname;
    double doortimer = 0;
    double landed = 0, prevlanded = 0;
    // The nine recording channels, in the order of the recording file.
    rt::NumberMap leftbutton, rightbutton, upbutton, downbutton, abutton, bbutton, xbutton, righttrigger,
        leftstickvalue;

    void on_create() override;
    void on_begin_step() override;
    void on_async(const rt::AsyncEvent& e) override;
    void vars(rt::VarVisitor& v) override;

    // Reads the gamepad in slot `pad` and the keyboard into the action flags.
    void read_controls();
};

}  // namespace game
