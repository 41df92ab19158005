// The two worlds: the collision groups, and the tint and alpha by which
// everything in a level shows which world the hero is in.
#pragma once
#include "runtime/instance.h"
#include "runtime/world.h"

namespace game {

// Collision groups: kinds with no behaviour, used only as parents.
class par_alive : public rt::Instance {};  // solid for alive movers
class par_dead : public rt::Instance {};   // solid for dead movers
class par_solid : public rt::Instance {};  // solid for every mover

// The group that is solid for a mover in the given life state.
const rt::KindInfo& dynamic_collision(double lifestate);
// The hero's life state; 1 when the room has no hero.
double hero_lifestate(rt::World& w);
// Tint of the caller's drawing: by the hero's world, orange-mixed for always-solid ground.
rt::Color dynamic_lighting(const rt::Instance& caller);
// 1 when the caller's own lifestate is 1, else 0.5; stored in the caller's alpha.
double dynamic_alpha(double lifestate, double& alpha);
// Draws the caller's current image with the world tint and its alpha.
void draw_me(rt::Instance& caller, double lifestate, double& alpha);
// Draws the instance's current image with the world tint, at `alpha` or at
// its own image_alpha.
void draw_with_world_tint(rt::Instance& self, double alpha);
inline void draw_with_world_tint(rt::Instance& self) { draw_with_world_tint(self, self.image_alpha); }
// Sets alpha and the ground kind of a life state.
void life_state(double state, double& alpha, rt::KindRef& ground1);

// The top collision pieces of alive and dead ground walls; each also draws the
// back grass at its own position.
class alive_mask : public par_alive {
public:
    void on_create() override;
    void on_draw() override;

private:
    const rt::Sprite* grass_ = nullptr;
};
class dead_mask : public par_dead {
public:
    void on_create() override;
    void on_draw() override;

private:
    const rt::Sprite* grass_ = nullptr;
};

}  // namespace game
