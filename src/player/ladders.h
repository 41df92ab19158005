// Ladders, the extending ladder, and the two followers: `feet`, which tells
// the hero when it stands on top of a ladder, and `head`.
#pragma once
#include "player/wire.h"
#include "runtime/instance.h"

namespace game {

class ladder : public rt::Instance {
public:
    double vsp = 0;       // how far it moves this frame (the extending ladder's moving part)
    double moveable = 0;  // 1 for the moving part of a ladder2

    void on_create() override { set_sprite("ladder"); }
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;
};

// Marks the top of a ladder; follows it as it moves.
class laddertop : public rt::Instance {
public:
    rt::Handle ladder;
    void on_create() override { set_sprite("laddertop"); }
    void on_begin_step() override;
    void on_draw() override {}
    void vars(rt::VarVisitor& v) override;
};

// A ladder that rises out of a fixed one while a lever powers it, up to
// `extended`, and sinks back when the power goes.
class ladder2 : public wire_base {
public:
    rt::Handle moving;    // the ladder that moves
    rt::Handle top;       // its laddertop
    rt::Handle fixed;     // the ladder that stays
    double extended = 0;  // y up to which the moving ladder rises

    void on_create() override;
    void on_room_start() override;
    void on_step() override;
    void on_draw() override {}
    void vars(rt::VarVisitor& v) override;

private:
    bool settled_ = false;
};

// Follows the hero's feet; sets the hero's `laddertop`.
class feet : public rt::Instance {
public:
    void on_create() override { set_sprite("feet"); }
    void on_begin_step() override;
    void on_draw() override {}
};

class head : public rt::Instance {
public:
    rt::Handle parent;
    void on_create() override { set_sprite("head"); }
    void on_begin_step() override;
    void on_draw() override {}
    void vars(rt::VarVisitor& v) override;
};

}  // namespace game
