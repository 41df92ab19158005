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
    void on_create() override {
        image_speed = 0;
        depth = kSceneryDepth;
    }
};

}  // namespace game
