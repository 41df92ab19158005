// The sky: an image stretched over the view, bright while the hero is alive
// and grey while it is dead, with the room's clear colour to match. Its
// companion sends the first leaf down.
#pragma once
#include <string>

#include "runtime/instance.h"

namespace game {

class bg : public rt::Instance {
public:
    void on_create() override;
    void on_draw() override;
};

class bg2 : public rt::Instance {
public:
    void on_create() override;
    void on_draw() override {}
};

// Leaves cost too much on Android devices other than NVIDIA's.
bool leaves_allowed(const std::string& os_type, const std::string& gamepad_description);

}  // namespace game
