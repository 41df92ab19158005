// The death marker: a gravestone left where the hero or its past self died.
// It rests on alive or always-solid ground, and vanishes when its figure
// lives again.
#pragma once
#include "runtime/instance.h"

namespace game {

class playerdead : public rt::Instance {
public:
    static constexpr double kFallSpeed = 56;
    rt::Handle parent;  // the hero_base that died
    double firstframe = 1;
    double vspeed = 0;

    void on_create() override;
    void on_step() override;
    void on_outside_room() override { destroy(); }
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;
};

}  // namespace game
