/*
 * Animates switches toward the state their target is not in and then switches that target. A
 * collision with the past self sets flip; each step hands flip and the target's powered to
 * play_throw, which moves the image, changes powered and clears flip at the end. The lever picks
 * its target by distance and keeps a handle, while levelbarrier asks linked_barrier on each step.
 */
#include "level/switches.h"

#include <limits>

#include "level/link_mark.h"
#include "player/dual_world.h"
#include "player/player.h"
#include "player/wire.h"
#include "replay/past_self.h"
#include "shell/event_sounds.h"
#include "shell/prompts.h"

namespace game {

RT_KIND(lever, "lever", "par_switch", {"clone1"})
RT_KIND(levelbarrier, "levelbarrier", "par_switch", {"clone1"})

namespace {

// Null when the handle finds nothing or finds an instance that is not a wire_base, so callers must
// test the result.
wire_base* powered_wire(rt::World& w, rt::Handle h) { return dynamic_cast<wire_base*>(w.find(h)); }

constexpr double kPromptAboveSwitchHero = 70;
// On the lever's base, where the badge of its barrier reads beside the handle.
constexpr double kBadgeAboveBase = 40;

}  // namespace

double depth_in_front_of_hero(rt::World& w, double fallback) {
    player* hero = w.first<player>();
    return hero ? hero->depth - 1 : fallback;
}

// The direction is read from powered on each call, so a change of powered midway turns the throw
// around. With five images and powered at 0, image_speed is 1 until image 4 shows; then powered
// becomes 1, and the next throw runs from image 4 back to 0.
bool play_throw(rt::Instance& sw, double& flip, double& powered) {
    if (!rt::truthy(flip) || sw.image_number() == 0) return false;
    const int shown = rt::frame_of(sw.image_index, sw.image_number());
    const bool forward = !rt::truthy(powered);
    // Between throws image_speed is 0 and during one it is not, so the cue sounds once per throw.
    if (sw.image_speed == 0) play_cue_near_view(sw.world(), Cue::lever, sw.x, sw.y);  // a throw begins
    sw.image_speed = forward ? 1 : -1;
    if (shown != (forward ? sw.image_number() - 1 : 0)) return false;
    sw.image_speed = 0;
    powered = forward ? 1 : 0;
    flip = 0;
    return true;
}

void draw_prompt_over_hero(rt::Instance& sw, ActionPrompt& prompt, double height_above) {
    rt::World& w = sw.world();
    player* hero = static_cast<player*>(w.instance_place(sw, 0, 0, rt::kind_of<player>()));
    if (hero) prompt.draw(w, hero->x, hero->bbox_top() - height_above);
}

// ---- what every switch shares ----

void switch_base::create_switch(std::string_view sprite_name) {
    set_sprite(sprite_name);
    image_speed = 0;
    prompt_.find_images(world());
}

void switch_base::take_depth_at_creation() {
    if (world().first<player>()) take_depth_at_room_start();
}

void switch_base::take_depth_at_room_start() {
    // Keeps the room start call from replacing a depth already taken at creation.
    if (depth_set_) return;
    depth = depth_in_front_of_hero(world(), depth);
    depth_set_ = true;
}

void switch_base::on_collision(rt::Instance& other) {
    if (other.is<clone1>() && rt::truthy(static_cast<clone1&>(other).key_b)) flip = 1;
}

void switch_base::on_draw() {
    draw_with_world_tint(*this);
    draw_prompt_over_hero(*this, prompt_, kPromptAboveSwitchHero);
}

// ---- lever ----

void lever::on_create() {
    create_switch("lever");
    find_wire();
}

// Contraptions placed after the lever exist only now.
void lever::on_room_start() { find_wire(); }

void lever::find_wire() {
    // Cleared first, so a search that finds nothing leaves no old target behind.
    wire = rt::Handle{};
    double best = std::numeric_limits<double>::infinity();
    for (rt::Instance* c : world().all<wire_base>()) {
        if (!dynamic_cast<wire_base*>(c)) continue;
        const double dx = c->x - x, dy = c->y - y;
        // Squared distance gives the same order as distance, so no root is needed: offsets 3 and 4
        // give 25. The strict test below keeps the first of equally near wires.
        const double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            wire = c->handle();
        }
    }
}

void lever::on_step() {
    depth = depth_in_front_of_hero(world(), depth);
    if (wire_base* target = powered_wire(world(), wire)) play_throw(*this, flip, target->powered);
}

void lever::vars(rt::VarVisitor& v) {
    switch_base::vars(v);
    RT_VARS(v, wire);
}

// ---- barrier lever ----

void levelbarrier::on_create() {
    create_switch("levelbarrier");
    take_depth_at_creation();
}

// A lever placed before the hero takes its depth once the hero exists.
void levelbarrier::on_room_start() { take_depth_at_room_start(); }

void levelbarrier::on_step() {
    barrier* target = linked_barrier(world(), identifier, device, linked_);
    if (target) play_throw(*this, flip, target->powered);
}

void levelbarrier::on_draw() {
    switch_base::on_draw();
    // The link flag alone is not enough: device must also still resolve to an instance.
    if (linked_ && world().get(device)) draw_link_mark(*this, identifier, x, y - kBadgeAboveBase);
}

void levelbarrier::vars(rt::VarVisitor& v) {
    switch_base::vars(v);
    RT_VARS(v, identifier, device);
    v.var("linked", linked_);
}

}  // namespace game
