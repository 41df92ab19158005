// The runners: creatures with a mover of their own that climb low steps,
// turn at walls, fall out of the room and press pressure plates. enemy_new
// is stunned by a stomp and harms nobody; enemy2_new kills at any touch and
// swaps worlds when it ends a frame inside ground of its own world.
#pragma once
#include "level/creature_physics.h"
#include "runtime/instance.h"

namespace game {

class runner : public rt::Instance {
public:
    double HD_modifier = 4;
    double grav = 6;
    double movespeed = 20;
    double dir = 1;
    double hsp = 0, vsp = 0;
    double lifestate = 1;  // written by cannonballs too
    double alpha = 1;
    double identifier = -1;  // group shared with a spawner

    void on_step() override;
    void on_collision(rt::Instance& other) override;
    // A dead runner heeds only bones.
    bool heeds_collision(const rt::KindInfo& target) const override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

protected:
    virtual void count_down_stun() {}
    virtual bool stands_still() const { return false; }
    // Settles this frame's overlap with the hero, then with the past self.
    virtual void meet_heroes() = 0;
    // Runs after the fall, against the ground group the frame started with.
    virtual void after_fall(const rt::KindInfo& ground) { (void)ground; }

private:
    void walk(const rt::KindInfo& ground);
    void fall(const rt::KindInfo& ground);
    bool stops_walk(const rt::KindInfo& ground, double dx, double dy);
    bool stops_fall(const rt::KindInfo& ground, double dx, double dy);
};

class enemy_new : public runner {
public:
    double bouncevalue = 10;
    double stunned = 0;  // frames of stun left; stunned while at least 1

    void on_create() override;
    void on_animation_end() override;
    void vars(rt::VarVisitor& v) override;
    bool is_stunned() const { return stunned >= 1; }

protected:
    void count_down_stun() override;
    bool stands_still() const override { return is_stunned(); }
    void meet_heroes() override;

private:
    // A stomp from above by `stomper`, who bounces with `bounce` + bouncevalue.
    void stomped_by(hero_base& stomper, const double* bounce);
    const rt::Sprite* walk_sprite_ = nullptr;
    const rt::Sprite* stun_sprite_ = nullptr;
    stomp_sounds sounds_;
};

class enemy2_new : public runner {
public:
    void on_create() override;

protected:
    void meet_heroes() override;
    void after_fall(const rt::KindInfo& ground) override;
};

// A wall that only runners see.
class blocksolidinv : public rt::Instance {
public:
    void on_create() override;
    void on_draw() override {}
};

}  // namespace game
