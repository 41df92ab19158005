// Things the hero carries in its hand: keys and the sword. The hero's
// end-frame handler hands them to follow() while it names them in
// `holdingkey` or `holdingsword`; follow() places the item with
// hero_base::place_as_key or place_as_sword.
#pragma once
#include "runtime/instance.h"

namespace game {

class hero_base;

class carried_item : public rt::Instance {
public:
    double held = 0;  // 1 while a hero carries it
    double dir = 1;   // facing, the carrier's `dir` while held

    virtual void follow(const hero_base& carrier) = 0;

    void vars(rt::VarVisitor& v) override {
        Instance::vars(v);
        RT_VARS(v, held, dir);
    }
};

}  // namespace game
