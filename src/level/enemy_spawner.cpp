/*
 * Counts the active creatures of one kind each step, and those of its own group among them, then
 * runs a shared countdown that creates a replacement at the spawner's position.
 */
#include "level/enemy_spawner.h"

#include "level/enemy_runner.h"
#include "runtime/world.h"

namespace game {

RT_KIND(enemyspawner, "enemyspawner", "")

void enemyspawner::on_create() { enemy.kind = &rt::kind_of<enemy_new>(); }

void enemyspawner::on_step() {
    enemycount = 0;
    if (!enemy.kind) return;
    const auto& existing = world().instances_of(*enemy.kind);
    bool any = false;
    for (rt::Instance* i : existing) {
        if (!i->active()) continue;
        any = true;
        // Only the runners carry a group number; other kinds never count.
        if (i->is<enemy_new>() || i->is<enemy2_new>()) {
            if (static_cast<runner*>(i)->identifier == identifier) enemycount += 1;
        }
    }
    // With none left and a threshold above 0, both calls run and the timer drops by 2 a step.
    if (!any) count_down_and_spawn();
    if (enemycount < enemythreshold) count_down_and_spawn();
}

void enemyspawner::count_down_and_spawn() {
    timer -= 1;
    // A timer of 0 spawns on the first call; a reset to 50 takes 51 calls.
    if (timer >= 0) return;
    rt::Instance& made = world().create(*enemy.kind, x, y);
    if (made.is<enemy_new>() || made.is<enemy2_new>()) static_cast<runner&>(made).identifier = identifier;
    timer = timerset;
}

void enemyspawner::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, enemy, identifier, enemycount, enemythreshold, timer, timerset);
}

}  // namespace game
