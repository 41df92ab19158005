// Cannons and turrets fire cannonballs that carry a life state: a dead ball
// kills whatever hero or runner it hits and bursts, a live ball revives them
// and flies on. A fixed cannon fires along its barrel and can be manned with
// B, which holds its fire and lets the one who mans it turn the barrel; a
// turret fires from its centre and spins between shots.
#pragma once
#include "runtime/instance.h"
#include "runtime/world.h"
#include "shell/prompts.h"

namespace game {

class hero_base;

// What cannons and turrets share: the shot timer and the live/dead series.
class gun_base : public rt::Instance {
public:
    double interval = 30;  // frames between shots, less 1
    double timer = 30;
    double ballspeed = 40;
    double skull = 3;  // the `step` at which a live ball is fired
    double step = 1;

    void vars(rt::VarVisitor& v) override;

protected:
    // Fires a ball from (mx, my) along the image angle and moves the series on.
    void shoot(double mx, double my);
};

class cannon : public gun_base {
public:
    double locked = 0;        // the barrel cannot turn and shows its chain
    double playermoving = 0;  // the hero mans it
    double clone1moving = 0;  // the past self mans it
    double placedangle = 0;   // a locked cannon goes back to it when let go

    void on_create() override;
    void on_room_start() override;
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

    // The figure's box crosses the segment 50 pixels either side of the cannon's position.
    bool is_on(const hero_base& figure) const;

private:
    void take_placement();
    void squash();
    // False when the frame ends with the hero's take or let-go.
    bool handle_hero();
    void handle_past_self();
    void turn(double degrees);
    void let_go(double& manning, double& movingcannon);

    bool placed_ = false;
    const rt::Sprite* wheel_back_ = nullptr;
    const rt::Sprite* base_back_ = nullptr;
    const rt::Sprite* base_front_ = nullptr;
    const rt::Sprite* wheel_front_ = nullptr;
    ActionPrompt prompt_;
};

class cannonrotate : public gun_base {
public:
    double spinspeed = 10;  // degrees per spinning frame

    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

private:
    const rt::Sprite* stand_ = nullptr;
};

class cannonball : public rt::Instance {
public:
    double lifestate = 0;  // 1 live, 0 dead
    rt::Handle cannon;     // the cannon or turret that fired it
    double dir = 0;        // sign of its horizontal motion

    void on_create() override;
    void on_step() override;
    void on_collision(rt::Instance& other) override;
    void on_outside_room() override { destroy(); }
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

    // A dead ball shows its third image; a live one animates through the first two.
    void show_state();

private:
    bool inside_own_cannon() const;
    void reflect_off_solids();
    bool reaches_plate(double bx, double by, const rt::Instance& plate) const;
    void burst(rt::Color colour);
};

// Turns the ball's direction of motion into its reflection off a plate at
// `surface_angle` (degrees), the result in [0, 360).
double reflect_direction(double direction, double surface_angle);

}  // namespace game
