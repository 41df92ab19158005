// The movement shared by walking creatures, crates and dead bodies: a fall
// pixel by pixel onto the ground of the mover's own world, a walk pixel by
// pixel until a wall turns it back, friction within fixed limits; and the
// stomp rule that settles a creature's overlap with the hero or the past self.
#pragma once
#include "runtime/instance.h"
#include "runtime/world.h"

namespace game {

class hero_base;

// The three stomp sounds, resolved once when a creature is created.
struct stomp_sounds {
    const rt::Sound* sound[3] = {nullptr, nullptr, nullptr};
    void resolve(rt::World& w);
    // Plays one of the three, picked from the simulation's stream.
    void play(rt::World& w) const;
};

// A mover of the shared model. A kind derives from it, calls one of the
// platformer_create overloads from on_create and platformer_step first thing
// in on_step. What an overlap with the hero or the past self does is the
// kind's meet_heroes(); the default (a crate) does nothing.
class platformer : public rt::Instance {
public:
    double x_speed = 0;  // its sign is the direction of travel
    double y_speed = 0;  // positive is downward
    double y_speed_gravity = 2;
    double y_speed_max = 40;
    double x_speed_friction = 1;
    double x_speed_max = 17;
    double on_ground = 0;    // 1 while ground lies one pixel below
    double bouncetimer = 0;  // a creature bounces stompers only while below 0
    double lifestate = 1;
    double dir = 1;  // reversed by the walls the walk runs into

    void platformer_create();
    void platformer_create(double gravity, double y_limit, double friction, double x_limit);
    // One frame of the model for this instance.
    void platformer_step();

    void vars(rt::VarVisitor& v) override;

protected:
    // Settles this frame's overlap with the hero and the past self.
    virtual void meet_heroes() {}
};

// A creature that dies when stomped from above and kills whoever touches it
// lower down (enemy3, enemy4).
class stomp_creature : public platformer {
public:
    double bouncevalue = 0;  // added to the stomper's bounce speed
    double enemy = 0;        // which dead image its body shows

    void on_create() override;
    void vars(rt::VarVisitor& v) override;

protected:
    void meet_heroes() override;

private:
    // One stomper's share of the stomp rule; `bounce` is the speed it bounces
    // with (null: a stomper that cannot bounce).
    void settle(hero_base& stomper, double* bounce);
    stomp_sounds sounds_;
};

// The body a stomped live creature leaves: it falls onto alive ground, plays
// its animation once and is gone after 61 frames.
class deadbody : public platformer {
public:
    double timer = 60;

    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;
    // The dead image of a creature numbered `enemy`; unknown numbers keep the default.
    void show_dead_image(double enemy);
};

// ---- shared pieces for every creature kind ----

// The y below which a stomper's feet no longer count as "from above": a
// quarter of the creature's drawn height above the bottom of its box.
double stomp_line(const rt::Instance& creature);
// The stomper's feet are above the creature's stomp line.
bool stomps_from_above(const hero_base& stomper, const rt::Instance& creature);

// The hero overlapping `self`, or null (also when the room has no hero).
hero_base* hero_touching(rt::Instance& self);
// The past self overlapping `self`, or null.
hero_base* past_self_touching(rt::Instance& self);
// A creature deadly at any touch: the hero and the past self overlapping it turn dead.
void kill_touching_heroes(rt::Instance& self);
// The past self's own stomp-bounce speed, or null when its kind has none.
double* own_bouncespeed(hero_base& past_self);

// Whether an instance of `target` may be a bone: the only partner a dead
// creature that bones bring back to life does not ignore.
bool may_be_bone(const rt::KindInfo& target);

// Holds the global bounce speed to at most 108.
void cap_bouncespeed(rt::World& w);

// Whether anything is drawn at all (headless, nothing is): a crowd's draw
// handlers then need not read the creatures' looks.
inline bool drawing(const rt::Instance& self) { return self.world().draw().renderer() != nullptr; }

// Draws a creature's current image mirrored by `facing`, in the world tint,
// at opacity 1 alive and 0.5 dead.
void draw_creature(rt::Instance& self, double facing, double lifestate);
// What bodies and remains draw: the current image in the world tint, fully opaque.
void draw_remains(rt::Instance& self);

}  // namespace game
