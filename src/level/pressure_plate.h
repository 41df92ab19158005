// Pressure plates: a plate powers its barrier while something stands on it.
#pragma once
#include "level/barrier.h"
#include "runtime/instance.h"

namespace game {

// A pressure plate: its barrier is powered while the hero, the past self, a
// runner creature or a crate stands on it.
class pressureplate_barrier : public rt::Instance {
public:
    double on = 0;
    double identifier = 0;
    rt::Ref<barrier> device;

    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

private:
    bool pressed_now();
    bool linked_ = false;
};

}  // namespace game
