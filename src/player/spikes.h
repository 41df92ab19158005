// Spikes: a living hero (or creature) that touches them dies.
#pragma once
#include "runtime/instance.h"

namespace game {

class spikes : public rt::Instance {
public:
    void on_create() override { set_sprite("spikes"); }
    void on_draw() override;
};

}  // namespace game
