/*
 * Turns a life state into what differs between the worlds: collision group, tint, alpha and ground
 * kind. The tint follows the hero's state, looked up again at each draw, while alpha follows the
 * state the caller passes in. The two masks get their solidity from their parent group and add
 * only the back grass.
 */
#include "player/dual_world.h"

#include "player/ground_pieces.h"
#include "player/ground_walls.h"
#include "player/player.h"

namespace game {

RT_KIND(par_alive, "par_alive", "")
RT_KIND(par_dead, "par_dead", "")
RT_KIND(par_solid, "par_solid", "")
RT_KIND(alive_mask, "alive_mask", "par_alive")
RT_KIND(dead_mask, "dead_mask", "par_dead")

const rt::KindInfo& dynamic_collision(double lifestate) {
    return rt::truthy(lifestate) ? rt::kind_of<par_alive>() : rt::kind_of<par_dead>();
}

double hero_lifestate(rt::World& w) {
    player* hero = w.first<player>();
    return hero ? hero->lifestate : 1;
}

// Kinds are compared exactly, so children of par_solid such as solid_top_mask start from white
// like ordinary ground. A ground_wall_solid in the dead world gets orange mixed half with grey.
rt::Color dynamic_lighting(const rt::Instance& caller) {
    static const rt::KindInfo* const solid_wall = &rt::kind_of<ground_wall_solid>();
    bool solid = &caller.kind() == solid_wall || &caller.kind() == &rt::kind_of<par_solid>();
    rt::Color base = solid ? rt::colors::orange : rt::colors::white;
    rt::Color world = rt::truthy(hero_lifestate(caller.world())) ? rt::colors::white : rt::colors::grey;
    return rt::mix_half(base, world);
}

// Only a state of exactly 1 gives full alpha here, whereas life_state accepts a truthy one.
double dynamic_alpha(double lifestate, double& alpha) {
    alpha = lifestate == 1 ? 1.0 : 0.5;
    return alpha;
}

void draw_me(rt::Instance& caller, double lifestate, double& alpha) {
    // Returns before dynamic_alpha, so without a sprite the caller's alpha keeps its old value.
    if (!caller.sprite()) return;
    draw_with_world_tint(caller, dynamic_alpha(lifestate, alpha));
}

void draw_with_world_tint(rt::Instance& self, double alpha) {
    // Headless, nothing is drawn: the looks need not be read.
    if (!self.sprite() || !self.world().draw().renderer()) return;
    self.world().draw().sprite(*self.sprite(), self.image_index, self.x, self.y, self.image_xscale, self.image_yscale,
                               self.image_angle, dynamic_lighting(self), alpha);
}

void life_state(double state, double& alpha, rt::KindRef& ground1) {
    static const rt::KindInfo* const alive_ground = &rt::kind_of<groundalive>();
    static const rt::KindInfo* const dead_ground = &rt::kind_of<grounddead>();
    alpha = rt::truthy(state) ? 1 : 0.5;
    ground1.kind = rt::truthy(state) ? alive_ground : dead_ground;
}

namespace {
// Drawn at scale 1 whatever the mask's own scale: fit_masks stretches a top mask to the wall's
// width, and the grass does not stretch with it.
void draw_back_grass(rt::Instance& mask, const rt::Sprite* grass, double alpha) {
    if (grass) mask.world().draw().sprite(*grass, 0, mask.x, mask.y, 1, 1, 0, dynamic_lighting(mask), alpha);
}
}  // namespace

void alive_mask::on_create() {
    set_sprite("alive_mask");
    grass_ = &world().sprite("grass_back");
}
void alive_mask::on_draw() { draw_back_grass(*this, grass_, 1); }
void dead_mask::on_create() {
    set_sprite("dead_mask");
    grass_ = &world().sprite("grass_back");
}
void dead_mask::on_draw() { draw_back_grass(*this, grass_, 0.5); }

}  // namespace game
