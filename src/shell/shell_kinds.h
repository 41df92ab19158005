// Small kinds of the game shell: the font keeper, the splash and the title
// art, the mouse follower and an outlined decoration.
#pragma once
#include "runtime/instance.h"

namespace game {

// Makes font0 the current text font at its creation and at every room start.
// Living in every room from the controller screen on, and suspended with
// everything else while paused, it also runs the speedrun clock.
class game_controller : public rt::Instance {
public:
    void on_create() override;
    void on_room_start() override;
    void on_step() override;
};

// The splash: plays once, holds frame 43, and 16 frames later goes on.
class logo : public rt::Instance {
public:
    double counter = 15;
    double finished = 0;
    void on_create() override;
    void on_step() override;
    void on_animation_end() override;
    void vars(rt::VarVisitor& v) override;
};

// Fades in by `step` per frame.
class title : public rt::Instance {
public:
    void on_create() override;
    void on_step() override;

protected:
    virtual double fade_step() const { return 0.01; }
};

class title2 : public title {
protected:
    double fade_step() const override { return 0.1; }
};

class character : public rt::Instance {
public:
    void on_create() override;
    void on_step() override;
};

class object99 : public rt::Instance {
public:
    void on_create() override;
    void on_draw() override;
};

}  // namespace game
