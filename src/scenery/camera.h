// The point the level's view follows: it trails the hero, covering half the
// remaining distance every frame.
#pragma once
#include "runtime/instance.h"

namespace game {

class camera : public rt::Instance {
public:
    static constexpr double kTrail = 0.5;
    void on_create() override;
    void on_end_step() override;
};

}  // namespace game
