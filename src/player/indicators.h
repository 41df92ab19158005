// What the hero shows besides itself: the restart ring that fills while Y is
// held, and the bones in stock in the corner of the screen.
#pragma once
#include <vector>

#include "runtime/draw.h"
#include "runtime/world.h"

namespace game {

// The triangle strip of a ring of the given middle radius and thickness,
// filled from `start_angle` (degrees, counterclockwise, 270 pointing down) for
// `value` percent of a circle in steps of 1.8 degrees; empty when nothing
// shows.
std::vector<rt::Vertex> ring_strip(double cx, double cy, double radius, double start_angle, double value,
                                   double thickness);
// Draws the ring in white with the ring image's first frame as its texture.
void draw_healthbar_circular(rt::World& w, double cx, double cy, double radius, double start_angle, double value,
                             const rt::Sprite& ring);

// The ring for `restart_timer`, and the word "Restart" once it is above 0,
// in the middle of the view.
void draw_restart_ring(rt::World& w, double restart_timer, const rt::Sprite& ring, const rt::Font& font);

// Where the bone icons go for a stock of bones: one per bone from x = 30 in
// steps of 30, for 1 to 4 bones; none for 0 or for more than 4.
std::vector<double> bone_icon_xs(double boneinv);

// Bones in stock, top-left of the screen.
class inv : public rt::Instance {
public:
    static constexpr int kMaxShown = 4;
    void on_create() override { icon_ = world().assets().sprites.find("bone_icon"); }
    void on_draw() override {}
    void on_draw_gui() override;

private:
    const rt::Sprite* icon_ = nullptr;
};

}  // namespace game
