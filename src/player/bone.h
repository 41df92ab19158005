// A magic bone: the hero carries it and, dead, uses it to come back to life.
#pragma once
#include "runtime/instance.h"

namespace game {

class bone : public rt::Instance {
public:
    void on_create() override { set_sprite("bone"); }
    void on_draw() override;
};

}  // namespace game
