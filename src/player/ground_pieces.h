// Single-image ground pieces, the older ground kinds and the rock platform
// that decorations stand on.
#pragma once
#include "player/dual_world.h"
#include "runtime/instance.h"

namespace game {

// Single-image ground pieces: frame 1 of their image, animation frozen.
class ground_oval_right_alive : public par_alive {
public:
    double alpha = 1;
    void on_create() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;
};
class ground_oval_right_dead : public par_dead {
public:
    double alpha = 0.5;
    void on_create() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;
};
class ground_oval_left_solid : public par_solid {
public:
    double alpha = 1;
    void on_create() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;
};
// The always-solid piece is tinted toward orange once more than the world tint.
rt::Color solid_oval_tint(rt::Color world_tint);

// Older ground kinds, still read by decor_depth and life_state.
class groundalive : public rt::Instance {
public:
    void on_create() override { set_sprite("ground_c"); }
    void on_draw() override;
};
class grounddead : public rt::Instance {
public:
    void on_create() override { set_sprite("ground_c"); }
    void on_draw() override;
};
class groundsolid : public rt::Instance {
public:
    void on_create() override { set_sprite("ground_c"); }
    void on_draw() override;
};

// The images of a rock platform of 64-pixel pieces.
struct PlatformArt {
    const rt::Sprite* left = nullptr;
    const rt::Sprite* rock = nullptr;
    const rt::Sprite* right = nullptr;
    const rt::Sprite* bottom_left = nullptr;
    const rt::Sprite* bottom_right = nullptr;
    const rt::Sprite* grass_first = nullptr;
    const rt::Sprite* grass_last = nullptr;
    const rt::Sprite* grass_middle = nullptr;
};
enum class PlatformPiece { left, rock, right, bottom_left, bottom_right };
PlatformPiece platform_piece(int i, int j, int w, int h);
// Tiles a w x h rock platform at the caller's origin, grass over the top row.
void draw_platform(rt::Instance& caller, double lifestate, int w, int h, const PlatformArt& art);

// Puts a decoration just behind the alive (else always-solid) ground that
// holds the point 5 pixels below its origin; without one its depth stays.
void decor_depth(rt::Instance& caller);

}  // namespace game
