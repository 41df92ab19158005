// The smaller contraptions and props of the levels: the bounce plate on its
// tripod, the crate, the sword, the gate to the end screen and the barrel.
#pragma once
#include "level/creature_physics.h"
#include "player/carried.h"
#include "runtime/instance.h"
#include "runtime/world.h"
#include "shell/prompts.h"

namespace game {

class tripod;

// What the gamepad in use turns a manned tripod or cannon by this frame, in
// degrees: 15 at full tilt of the left stick, 10 on the d-pad; pushing right
// turns clockwise.
double turn_from_pad(rt::World& w);

// A plate on a pole that cannonballs glance off; it squashes when one hits.
class bounceplatform : public rt::Instance {
public:
    rt::Ref<tripod> tripod_ref;  // its tripod, created with it
    double bounce = -1;          // squash countdown: the squash plays while above 0

    void on_create() override;
    void on_room_start() override;
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

private:
    // Sets the tripod down on the ground below the plate.
    void stand_tripod();
    rt::Color pole_colour_;
};

// The hero mans a tripod with B and turns its plate with the stick.
class tripod : public rt::Instance {
public:
    rt::Ref<bounceplatform> parent;
    double playermoving = 0;

    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

private:
    ActionPrompt prompt_;
};

// A crate: falls by the shared movement model, is pushed along in 20-pixel
// jumps by a hero of its world walking into it and kicked up and away with B.
class cratealive : public platformer {
public:
    double pushforce = 20;

    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

private:
    void kicked_by(const hero_base& figure);
    bool pressed_from(double dx, const hero_base* hero, const hero_base* past) const;
    bool pushed_from(double dx, const hero_base* hero, const hero_base* past) const;
    void keep_apart_from_crates();
};

// A sword: the hero takes it by touching it, once, and never puts it down.
// Until its first stroke it shows over the hero the control that swings it,
// on the device in hand, so the sign's pad wording reads for keys too.
class sword : public carried_item {
public:
    double used = 0;  // 1 once it has been taken

    void on_create() override;
    void on_collision(rt::Instance& other) override;
    void on_end_step() override;
    void on_draw() override;
    void follow(const hero_base& carrier) override;
    void vars(rt::VarVisitor& v) override;

private:
    void draw_stroke_prompt();
    ActionPrompt prompt_{Action::sword};
    bool swung_ = false;  // drawing only: the prompt goes once the hero has swung it
};

// Touching the gate ends the level with the end screen.
class gate : public rt::Instance {
public:
    void on_create() override;
    void on_collision(rt::Instance& other) override;
    void on_draw() override;
};

// Walking into the barrel puts the hero behind or in front of it for the frame.
class barrel2 : public rt::Instance {
public:
    double touching = 0;
    double prevtouching = 0;

    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;
};

}  // namespace game
