// Keeps a level supplied with creatures: one whenever none of its kind is
// left anywhere in the level, and, with a threshold above 0, enough to keep
// its own group at that size.
#pragma once
#include "runtime/instance.h"

namespace game {

class enemyspawner : public rt::Instance {
public:
    rt::KindRef enemy;      // the kind it makes; enemy_new unless a level says otherwise
    double identifier = 0;  // group given to what it makes, and counted
    double enemycount = 0;
    double enemythreshold = 0;
    double timer = 0;
    double timerset = 50;

    void on_create() override;
    void on_step() override;
    void on_draw() override {}
    void vars(rt::VarVisitor& v) override;

private:
    // Counts down and makes one creature when the countdown runs out.
    void count_down_and_spawn();
};

}  // namespace game
