// The walkers of the shared model: the beetle (enemy3) and the capling
// (enemy4) die under a stomp and kill at a lower touch; the urchin (enemy5)
// kills at any touch and nothing harms it.
#pragma once
#include "level/creature_physics.h"

namespace game {

class enemy3 : public stomp_creature {
public:
    void on_create() override;
    void on_step() override;
    void on_collision(rt::Instance& other) override;
    // A dead beetle ignores everything it meets.
    bool heeds_collision(const rt::KindInfo& target) const override;
    void on_draw() override;

protected:
    // What a hazard leaves where the creature died.
    virtual void leave_remains();
};

// Falls faster than the beetle, leaves a fading death animation, and a bone
// brings it back to life.
class enemy4 : public enemy3 {
public:
    void on_create() override;
    void on_collision(rt::Instance& other) override;
    // A dead capling heeds only bones.
    bool heeds_collision(const rt::KindInfo& target) const override;

protected:
    void leave_remains() override;
};

class enemy5 : public platformer {
public:
    void on_create() override;
    void on_step() override;
    void on_draw() override;

protected:
    void meet_heroes() override;
};

}  // namespace game
