// A plain piece of scenery: draws its image where it stands.
#pragma once
#include "runtime/instance.h"

namespace game {

// Behind every figure, door, sign and contraption of a room (doors stand at
// 10), in front of the clouds and the sky. Rooms layer their own pieces
// around it: grass a few steps back, distant hills far behind.
constexpr double kSceneryDepth = 1000;

class parallax_element : public rt::Instance {
public:
    // Distant hills stand on the ground of their picture: with this set, the
    // image's last row runs on down to the bottom of the view, so no sky
    // shows below them however low the view goes.
    double fill_below = 0;

    void on_create() override {
        image_speed = 0;
        depth = kSceneryDepth;
    }
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

private:
    void draw_below();
};

}  // namespace game
