// The gamepad watcher: owns the globals `pad` and `gamepaddesc`, draws the
// controller screen in Controller_Message and waits there for A (or Enter or
// Space on the keyboard).
#pragma once
#include "runtime/instance.h"

namespace game {

class gamepad : public rt::Instance {
public:
    double timer = 150;
    void on_create() override;
    void on_step() override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_draw() override {}
    void on_draw_gui() override;
    void vars(rt::VarVisitor& v) override;

    static constexpr double kDeadZone = 0.5;
    static constexpr double kThreshold = 0.1;

private:
    bool on_controller_screen() const;
    bool start_pressed() const;
    const rt::Sprite* keyboard_hint_ = nullptr;
};

}  // namespace game
