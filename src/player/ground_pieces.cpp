/*
 * Draws ground made of single images and tiles rock platforms from 64-pixel stones. The oval
 * pieces freeze their animation on creation and share one drawing helper, each with its own alpha,
 * while the older ground kinds go straight to draw_with_world_tint. draw_platform asks
 * platform_piece which image a cell takes, and decor_depth looks up older ground to set a
 * decoration's depth.
 */
#include "player/ground_pieces.h"

#include <algorithm>

#include "player/ground_walls.h"
#include "runtime/world.h"

namespace game {

RT_KIND(ground_oval_right_alive, "ground_oval_right_alive", "par_alive")
RT_KIND(ground_oval_right_dead, "ground_oval_right_dead", "par_dead")
RT_KIND(ground_oval_left_solid, "ground_oval_left_solid", "par_solid")
RT_KIND(groundalive, "groundalive", "")
RT_KIND(grounddead, "grounddead", "")
RT_KIND(groundsolid, "groundsolid", "")

// ---------------------------------------------------------------- single pieces

namespace {
// Image 1 is passed outright, so image_index has no effect on what shows.
void draw_piece(rt::Instance& i, rt::Color tint, double a) {
    if (!i.sprite()) return;
    i.world().draw().sprite(*i.sprite(), 1, i.x, i.y, i.image_xscale, i.image_yscale, i.image_angle, tint, a);
}
void frozen(rt::Instance& i, const char* sprite) {
    i.set_sprite(sprite);
    i.image_speed = 0;
}
}  // namespace

rt::Color solid_oval_tint(rt::Color world_tint) { return rt::mix_half(world_tint, rt::colors::orange); }

void ground_oval_right_alive::on_create() { frozen(*this, "ground_oval_right_alive"); }
void ground_oval_right_alive::on_draw() { draw_piece(*this, dynamic_lighting(*this), alpha); }
void ground_oval_right_alive::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, alpha);
}

void ground_oval_right_dead::on_create() { frozen(*this, "ground_oval_right_dead"); }
void ground_oval_right_dead::on_draw() { draw_piece(*this, dynamic_lighting(*this), alpha); }
void ground_oval_right_dead::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, alpha);
}

void ground_oval_left_solid::on_create() { frozen(*this, "ground_oval_left_solid"); }
// dynamic_lighting compares kinds exactly and does not count this one as solid, so the orange
// comes from solid_oval_tint alone.
void ground_oval_left_solid::on_draw() { draw_piece(*this, solid_oval_tint(dynamic_lighting(*this)), alpha); }
void ground_oval_left_solid::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, alpha);
}

void groundalive::on_draw() { draw_with_world_tint(*this); }
void grounddead::on_draw() { draw_with_world_tint(*this); }
void groundsolid::on_draw() { draw_with_world_tint(*this); }

// ---------------------------------------------------------------- routines no kind calls

PlatformPiece platform_piece(int i, int j, int w, int h) {
    // The bottom row is tested first, so a platform one stone high is made of bottom pieces. For w
    // 3 and h 2, cell (1,2) is bottom_left, (2,2) rock, (3,2) bottom_right and (1,1) left.
    if (j == h) {
        // Testing the last column before the first gives a one-column platform the right-hand
        // pieces.
        if (i == w) return PlatformPiece::bottom_right;
        if (i == 1) return PlatformPiece::bottom_left;
        return PlatformPiece::rock;
    }
    if (i == w) return PlatformPiece::right;
    if (i == 1) return PlatformPiece::left;
    return PlatformPiece::rock;
}

void draw_platform(rt::Instance& caller, double lifestate, int w, int h, const PlatformArt& art) {
    constexpr double kStone = 64;
    rt::World& world = caller.world();
    const double a = lifestate == 1 ? 1.0 : 0.5;
    const rt::Color tint = dynamic_lighting(caller);
    // Indexed by PlatformPiece, so the order must match that enum.
    const rt::Sprite* pieces[] = {art.left, art.rock, art.right, art.bottom_left, art.bottom_right};
    // Bounds the loops and keeps at least one stone: 0 becomes 1, and 5000 becomes kMaxPieces.
    w = std::clamp(w, 1, kMaxPieces);
    h = std::clamp(h, 1, kMaxPieces);
    for (int i = 1; i <= w; ++i) {
        const double px = caller.x + kStone * (i - 1);
        for (int j = 1; j <= h; ++j) {
            const double py = caller.y + kStone * (j - 1);
            if (const rt::Sprite* s = pieces[static_cast<int>(platform_piece(i, j, w, h))])
                world.draw().sprite(*s, 0, px, py, 1, 1, 0, tint, a);
        }
        const rt::Sprite* grass = i == w ? art.grass_last : i == 1 ? art.grass_first : art.grass_middle;
        if (grass) world.draw().sprite(*grass, 0, px, caller.y, 1, 1, 0, tint, a);
    }
}

void decor_depth(rt::Instance& caller) {
    rt::World& w = caller.world();
    // Alive ground wins over solid ground when both hold the point, and dead ground is not looked
    // for. A ground depth of 100 gives the decoration 110.
    rt::Instance* ground = w.collision_point(caller.x, caller.y + 5, rt::kind_of<groundalive>());
    if (!ground) ground = w.collision_point(caller.x, caller.y + 5, rt::kind_of<groundsolid>());
    if (ground) caller.depth = ground->depth + 10;
}

}  // namespace game
