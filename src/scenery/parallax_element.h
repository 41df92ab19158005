// A plain piece of scenery: draws its image where it stands.
#pragma once
#include "runtime/instance.h"

namespace game {

class parallax_element : public rt::Instance {
public:
    void on_create() override { image_speed = 0; }
};

}  // namespace game
