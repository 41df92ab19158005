// What a creature killed by a hazard leaves where it died.
#pragma once
#include "runtime/instance.h"

namespace game {

// A puff of dust with a rising soul: plays to its fourth image, holds it,
// and is gone after two seconds.
class enemy4dead : public rt::Instance {
public:
    double timer = 0;

    void on_create() override;
    void on_step() override;
    void on_end_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;
};

// The beetle's corpse: it stays for the rest of the level.
class enemy3dead : public rt::Instance {
public:
    void on_create() override;
    void on_draw() override;
};

}  // namespace game
