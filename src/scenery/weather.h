// Falling leaves and snow that drift down and settle on the ground of the
// world they were born in, and a leaf that drifts far behind the level.
#pragma once
#include "runtime/instance.h"

namespace game {

// What every falling particle rolls at its creation.
class falling_particle : public rt::Instance {
public:
    double rotate_speed = 0;
    double sp = 0;  // fall speed, pixels per frame
    double spin_x_speed = 0, spin_y_speed = 0;
    double X_dir = 1, Y_dir = 1;
    double size = 1;  // how far the drawing scales may swing either way
    double lifestate = 1;
    double falling = 1;
    double timer = 0;

    void vars(rt::VarVisitor& v) override;

protected:
    void roll(double turn, double size_lo, double size_hi);
    // The scales swing between -size and size, so the particle seems to turn over.
    void swing_scales();
    bool below_room() const;
};

class fallingleaf : public falling_particle {
public:
    double firstframe = 1;

    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

protected:
    virtual const char* sprite_name() const { return "leaf"; }
    virtual void first_frame();
    virtual void fall();
    // Per frame, once the wait is over.
    virtual double fade_step() const { return 0.05; }

private:
    bool lands() const;
    void lie();
};

// A snowflake: falls straight without swinging or turning, and fades very slowly.
class fallingsnow : public fallingleaf {
protected:
    const char* sprite_name() const override { return "snowflake"; }
    void first_frame() override;
    void fall() override;
    double fade_step() const override { return 0.00005; }
};

class fallingleafBG : public falling_particle {
public:
    rt::Color tint = rt::colors::white;

    // The leaf keeps to the far background: it follows almost all of the view's scrolling.
    static constexpr double kFollowView = 0.97;

    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

private:
    double anchor_x_ = 0;
};

}  // namespace game
