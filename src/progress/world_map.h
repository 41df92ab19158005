// The world map between the levels of world 1: markers of the unlocked
// levels, a walker travelling the chosen road, and A or Enter to go on.
#pragma once
#include "runtime/instance.h"
#include "runtime/path.h"

namespace game {

class map_walker : public rt::Instance {
public:
    static constexpr double kSpeed = 10;
    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void on_draw_gui() override;

private:
    rt::Path reversed_;  // the reversed copy, when the road is walked backwards
};

// The world map room's creation settings: a walker at (0, 0).
void create_map_walker(rt::World& w);

}  // namespace game
