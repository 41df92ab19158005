/*
 * Tiles rectangular walls from 256-pixel images and keeps separate collision pieces fitted to
 * them. Creation loads the images, takes the life state from the subclass and calls fit_masks,
 * which has to run again after position or scales change, as it does at room start. Drawing rounds
 * the scales to whole piece counts and picks an image by column and row. The subclasses supply the
 * kinds of their collision pieces and the starting life state.
 */
#include "player/ground_walls.h"

#include <algorithm>
#include <cmath>

#include "runtime/world.h"

namespace game {

RT_KIND(ground_wall_alive, "ground_wall_alive", "")
RT_KIND(ground_wall_dead, "ground_wall_dead", "")
RT_KIND(ground_wall_solid, "ground_wall_solid", "")
RT_KIND(alive_body_mask, "alive_body_mask", "par_alive")
RT_KIND(dead_body_mask, "dead_body_mask", "par_dead")
RT_KIND(solid_top_mask, "solid_top_mask", "par_solid")
RT_KIND(solid_body_mask, "solid_body_mask", "par_solid")

namespace {
constexpr double kPiece = 256;

bool drawing(rt::World& w) { return w.draw().renderer() != nullptr; }

// Part of the view, so pieces far off screen are not sent to the renderer.
bool in_view(rt::World& w, double x, double y, double size) {
    const rt::View& v = w.view();
    // The tests are strict, so a piece that only touches an edge is skipped: with v.x at 256, a
    // piece at x 0 ends at 256 and is left out.
    return x + size > v.x && x < v.x + v.w && y + size > v.y && y < v.y + v.h;
}
}  // namespace

int piece_count(double scale) {
    if (!(scale >= 1)) return 1;  // also NaN
    // Halves round up: 2.4 gives 2 and 2.5 gives 3. The cap is applied while the value is still a
    // double, since converting one too large for int is undefined.
    return static_cast<int>(std::min(std::floor(scale + 0.5), double{kMaxPieces}));
}

GroundPiece ground_piece(int i, int j, int w, int h) {
    // The right-hand piece wins in a one-column wall.
    auto pick = [&](GroundPiece left, GroundPiece middle, GroundPiece right) {
        if (i == w) return right;
        if (i == 1) return left;
        return middle;
    };
    // In a 3 by 3 wall, (1,1) gives tl, (2,2) gives c and (3,3) gives br. A single row is both
    // first and last, so its own images must be chosen before the j == h test.
    if (j == 1 && h > 1) return pick(GroundPiece::tl, GroundPiece::tm, GroundPiece::tr);
    if (j == 1) return pick(GroundPiece::one_l, GroundPiece::one_m, GroundPiece::one_r);
    if (j == h) return pick(GroundPiece::bl, GroundPiece::bm, GroundPiece::br);
    return pick(GroundPiece::l, GroundPiece::c, GroundPiece::r);
}

const char* ground_piece_sprite(GroundPiece p) {
    // The order must match GroundPiece, whose value is the index here and in pieces_.
    static const char* const kNames[] = {"ground_tl", "ground_tm", "ground_tr", "ground_l",  "ground_c",  "ground_r",
                                         "ground_bl", "ground_bm", "ground_br", "ground_1l", "ground_1m", "ground_1r"};
    return kNames[static_cast<int>(p)];
}

// ---------------------------------------------------------------- ground walls

void ground_wall::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, lifestate, top_mask, body_mask);
}

void ground_wall::on_create() {
    set_sprite("ground_c");
    for (std::size_t i = 0; i < pieces_.size(); ++i)
        pieces_[i] = &world().sprite(ground_piece_sprite(static_cast<GroundPiece>(i)));
    lifestate = initial_lifestate();
    fit_masks();
}

// Can be called repeatedly: pieces are found through their handles and created only when that
// fails, so a wall gathers no duplicates. It uses the raw scales, not the rounded counts of
// on_draw.
void ground_wall::fit_masks() {
    rt::World& w = world();
    const double wide = image_xscale, high = image_yscale;
    rt::Instance* top = w.find(top_mask);
    if (!top) {
        top = &w.create(top_kind(), x, y);
        top_mask = top->handle();
    }
    top->x = x;
    top->y = y;
    top->image_xscale = wide;
    rt::Instance* body = w.find(body_mask);
    // A wall one piece high has no rows below its top piece, so it needs no body.
    if (high > 1) {
        if (!body) {
            body = &w.create(body_kind(), x, y + kPiece);
            body_mask = body->handle();
        }
        body->x = x;
        body->y = y + kPiece;
        body->image_xscale = wide;
        body->image_yscale = high - 2;
    } else if (body) {
        // The wall no longer has a second row; clearing the handle lets a later call create a new
        // body.
        body->destroy();
        body_mask = rt::Handle{};
    }
}

void fit_ground_masks(rt::World& w) {
    // Walls are listed by kind, so a new wall kind has to be added here, and it must derive from
    // ground_wall for the cast below.
    for (const rt::KindInfo* k :
         {&rt::kind_of<ground_wall_alive>(), &rt::kind_of<ground_wall_dead>(), &rt::kind_of<ground_wall_solid>()}) {
        for (rt::Instance* i : w.instances_of(*k)) static_cast<ground_wall*>(i)->fit_masks();
    }
}

// The pieces of a wall lie side by side and never overlap, so the order they
// are drawn in changes no pixel: the inside, one sprite throughout, goes
// first and the rim after it, which the renderer sends in far fewer batches
// than pieces taken column by column (the inside is opaque, the rim is not).
void ground_wall::on_draw() {
    rt::World& w = world();
    if (!drawing(w)) return;
    const double a = lifestate == 1 ? 1.0 : 0.5;
    const rt::Color tint = dynamic_lighting(*this);
    const int wide = piece_count(image_xscale), high = piece_count(image_yscale);
    for (const bool inside : {true, false})
        for (int i = 1; i <= wide; ++i)
            for (int j = 1; j <= high; ++j) {
                const GroundPiece piece = ground_piece(i, j, wide, high);
                const double px = x + kPiece * (i - 1), py = y + kPiece * (j - 1);
                if ((piece == GroundPiece::c) != inside || !in_view(w, px, py, kPiece)) continue;
                w.draw().sprite(*pieces_[static_cast<std::size_t>(piece)], 0, px, py, 1, 1, 0, tint, a);
            }
}

// The alive and dead top pieces also draw the back grass, while the solid one draws nothing.
const rt::KindInfo& ground_wall_alive::top_kind() const { return rt::kind_of<alive_mask>(); }
const rt::KindInfo& ground_wall_alive::body_kind() const { return rt::kind_of<alive_body_mask>(); }
const rt::KindInfo& ground_wall_dead::top_kind() const { return rt::kind_of<dead_mask>(); }
const rt::KindInfo& ground_wall_dead::body_kind() const { return rt::kind_of<dead_body_mask>(); }
const rt::KindInfo& ground_wall_solid::top_kind() const { return rt::kind_of<solid_top_mask>(); }
const rt::KindInfo& ground_wall_solid::body_kind() const { return rt::kind_of<solid_body_mask>(); }

void ground_wall_dead::on_create() {
    // The base call comes first because it sets the sprite that then becomes the mask.
    ground_wall::on_create();
    set_mask(sprite());  // its whole rectangle is its shape
}

}  // namespace game
