// Things a lever can power. A lever looks for the nearest `wire` and writes
// its `powered`; kinds that react to power (the extending ladder, ...) take
// `wire` as their parent so that search finds them.
#pragma once
#include "runtime/instance.h"

namespace game {

class wire_base : public rt::Instance {
public:
    double powered = 0;
    void vars(rt::VarVisitor& v) override {
        Instance::vars(v);
        RT_VARS(v, powered);
    }
};

}  // namespace game
