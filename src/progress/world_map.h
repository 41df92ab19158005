// The world map between the levels of world 1: markers of the unlocked
// levels, a walker travelling the chosen road, and A or Enter to go on.
#pragma once
#include <array>
#include <string>

#include "runtime/draw.h"
#include "runtime/instance.h"
#include "runtime/path.h"

namespace game {

inline constexpr int kMapRoads = 11;  // "path0" … "path10" in the map room

class map_walker : public rt::Instance {
public:
    static constexpr double kSpeed = 10;
    static constexpr double kWalkAnimation = 0.35;

    // Shown for the trace and the tests: the level numbers whose markers were
    // drawn last, e.g. "1 2 5"; the road walked (-1 for none) and whether it
    // is walked backwards.
    std::string markers;
    double road = -1;
    double backwards = 0;

    void on_create() override;
    void on_step() override;
    void on_end_step() override;
    void on_path_end() override;
    void on_draw() override;
    void on_draw_gui() override;
    void vars(rt::VarVisitor& v) override;

private:
    void start_road();
    void draw_markers();
    void read_best_times();
    void draw_best_times();

    rt::Path reversed_;  // the reversed copy, when the road is walked backwards
    std::array<const rt::Sprite*, 9> marker_images_{};
    std::array<std::string, 9> best_times_;  // under each marker, when the timer is shown
    const rt::Sprite* prompt_ = nullptr;
    const rt::Font* font_ = nullptr;
};

// The world map room's creation settings: a walker at (0, 0).
void create_map_walker(rt::World& w);

}  // namespace game
