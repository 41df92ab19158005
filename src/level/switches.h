// What the hero and the past self throw with B: levers, barrier levers and
// the reset lever share `flip`, set to 1 when a throw is asked for. A thrown
// switch plays its images toward the state its target is not in, and
// switches the target when the throw reaches its end.
#pragma once
#include <string_view>

#include "level/barrier.h"
#include "player/dual_world.h"
#include "player/hero.h"
#include "runtime/instance.h"
#include "shell/prompts.h"

namespace game {

class switch_base : public par_switch {
public:
    // The past self throws a touched switch with B itself; the hero's own
    // collision rule does the same for the hero.
    void on_collision(rt::Instance& other) override;
    // Its image in the world tint, and the B prompt while the hero touches it.
    void on_draw() override;
    void vars(rt::VarVisitor& v) override {
        Instance::vars(v);
        RT_VARS(v, flip);
    }

protected:
    // Shows `sprite_name`, standing still, and finds the B prompt image.
    void create_switch(std::string_view sprite_name);
    // The draw depth just in front of the hero, taken once: at creation
    // when the hero exists already, else when the room starts.
    void take_depth_at_creation();
    void take_depth_at_room_start();

private:
    ActionPrompt prompt_;
    bool depth_set_ = false;
};

// One frame of a throw: forward at one image a frame while `powered` is 0,
// backward while it is 1; on the last (first) image the throw stops, sets
// `powered` to 1 (0) and clears `flip`. Nothing happens while `flip` is 0.
// True on the frame on which the throw ends.
bool play_throw(rt::Instance& sw, double& flip, double& powered);

// Draws the B-button prompt above the hero while the hero overlaps `sw`.
void draw_prompt_over_hero(rt::Instance& sw, ActionPrompt& prompt, double height_above);

// A lever: powers the nearest `wire` contraption.
class lever : public switch_base {
public:
    rt::Handle wire;

    void on_create() override;
    void on_room_start() override;
    void on_step() override;
    void vars(rt::VarVisitor& v) override;

private:
    void find_wire();
};

// A barrier lever: powers the barrier that shares its identifier.
class levelbarrier : public switch_base {
public:
    double identifier = -1;
    rt::Ref<barrier> device;

    void on_create() override;
    void on_room_start() override;
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

private:
    bool linked_ = false;
};

// The hero's draw depth less 1 (just in front of the hero); `fallback` when
// the room has no hero.
double depth_in_front_of_hero(rt::World& w, double fallback);

}  // namespace game
