// Tiled ground walls of the three groups, with the invisible collision
// pieces they place.
#pragma once
#include <array>

#include "player/dual_world.h"
#include "runtime/instance.h"

namespace game {

// Far beyond any level (a quarter of a million pixels), small enough that a
// bad scale in a room file costs nothing.
inline constexpr int kMaxPieces = 1024;

// The twelve images a ground wall is tiled from.
enum class GroundPiece { tl, tm, tr, l, c, r, bl, bm, br, one_l, one_m, one_r };

// The piece of column i and row j (both from 1) of a wall w pieces wide and
// h high. A wall one piece wide takes the right-hand pieces.
GroundPiece ground_piece(int i, int j, int w, int h);
const char* ground_piece_sprite(GroundPiece p);

// A wall's scales as whole piece counts: at least 1, and bounded so that a
// broken room file cannot ask for billions of pieces.
int piece_count(double scale);

// A rectangle of W x H pieces of 256 pixels (W, H = the horizontal and
// vertical scale), origin at the top-left corner. Its collision pieces make
// it solid: a top piece over the first row and a body piece below it.
class ground_wall : public rt::Instance {
public:
    double lifestate = 1;
    rt::Handle top_mask, body_mask;

    void on_create() override;
    void on_room_start() override { fit_masks(); }
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

    // Places or refits the collision pieces for the current position and
    // scales; room settings give the scales after creation.
    void fit_masks();

protected:
    std::array<const rt::Sprite*, 12> pieces_{};
    virtual const rt::KindInfo& top_kind() const = 0;
    virtual const rt::KindInfo& body_kind() const = 0;
    virtual double initial_lifestate() const = 0;
};

class ground_wall_alive : public ground_wall {
protected:
    const rt::KindInfo& top_kind() const override;
    const rt::KindInfo& body_kind() const override;
    double initial_lifestate() const override { return 1; }
};

class ground_wall_dead : public ground_wall {
public:
    void on_create() override;
    // Lower dead walls are drawn in front of higher ones.
    void on_step() override { depth = -y; }

protected:
    const rt::KindInfo& top_kind() const override;
    const rt::KindInfo& body_kind() const override;
    double initial_lifestate() const override { return 0; }
};

class ground_wall_solid : public ground_wall {
protected:
    const rt::KindInfo& top_kind() const override;
    const rt::KindInfo& body_kind() const override;
    double initial_lifestate() const override { return 1; }
};

// Refits the collision pieces of every ground wall: movers that settle onto
// the ground when a room starts call it first, whatever the order of the
// room file.
void fit_ground_masks(rt::World& w);

// Invisible collision pieces of the walls.
class alive_body_mask : public par_alive {
public:
    void on_create() override { set_sprite("alive_body_mask"); }
    void on_draw() override {}
};
class dead_body_mask : public par_dead {
public:
    void on_create() override { set_sprite("dead_body_mask"); }
    void on_draw() override {}
};
class solid_top_mask : public par_solid {
public:
    void on_create() override { set_sprite("solid_top_mask"); }
    void on_draw() override {}
};
class solid_body_mask : public par_solid {
public:
    void on_create() override { set_sprite("solid_body_mask"); }
    void on_draw() override {}
};

}  // namespace game
