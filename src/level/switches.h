// What the hero and the past self throw with B: levers and barrier levers
// share `flip`, set to 1 when a throw is asked for.
#pragma once
#include "runtime/instance.h"

namespace game {

class switch_base : public rt::Instance {
public:
    double flip = 0;
    void vars(rt::VarVisitor& v) override {
        Instance::vars(v);
        v.var("flip", flip);
    }
};

}  // namespace game
