// The end of the hero's frame: what a change of world leaves behind, which
// animation plays, and where a carried key or sword sits in the hand.
#include <algorithm>
#include <cmath>

#include "player/carried.h"
#include "player/dual_world.h"
#include "player/hero.h"
#include "player/playerdead.h"
#include "shell/globals.h"

namespace game {

namespace {

constexpr int kRevivalSparks = 200;
constexpr double kMarkerAbove = 50;

struct Offset {
    double dx, dy, r;
};

// The hand through the running animation's 27 frames.
constexpr Offset kRunning[27] = {
    {-179, 25, -150}, {-173, 27, -140}, {-169, 41, -130}, {-164, 45, -120},  {-145, 64, -110}, {-137, 81, -90},
    {-128, 80, -90},  {-110, 92, -70},  {-74, 108, -60},  {-48, 108, -50},   {-17, 92, -40},   {-1, 81, -30},
    {0, 81, -20},     {0, 81, -1},      {52, 65, 0},      {60, 70, 0},       {50, 72, 0},      {-11, 100, -40},
    {-40, 103, -60},  {-36, 113, -90},  {-75, 112, -100}, {-111, 105, -110}, {-133, 96, -120}, {-163, 64, -130},
    {-174, 41, -130}, {-175, 42, -130}, {-183, 28, -130},
};
// Climbing, seen from behind: the hand on the rail, in units of HD_modifier.
constexpr double kClimbAcross[8] = {30, 30, 30, 28, 22, 22, 27, 30};
constexpr double kClimbUp[8] = {18, 18, 18, 26, 34, 34, 29, 23};
constexpr double kClimbTurn = 85;
constexpr Offset kJumping = {-155, 72, -120};
constexpr Offset kStanding = {-110, 123, -90};
constexpr double kHandAbove = 256;

// The row of a frame index: the nearest whole number, wrapped into the animation.
int row_of(double index, int frames) {
    // Rounding comes before wrapping, so an index of 26.6 in 27 frames becomes 27 and then the
    // first row, not one past the table's end.
    const double nearest = std::floor(index + 0.5);
    return rt::frame_of(nearest, frames);
}

// Brings any index into the range from 0 up to but not including `frames`. Negative ones count
// back from the end: -0.5 in 8 frames gives 7.5, which climbing upward depends on. Without frames
// the index comes back unchanged, as there is nothing to divide by.
double wrap_index(double index, int frames) {
    if (frames <= 0) return index;
    const double n = frames;
    double w = index - n * std::floor(index / n);
    // A tiny negative index can round up to exactly n after the addition; 0 keeps the result
    // inside the range.
    return w >= n ? 0 : w;
}

}  // namespace

void hero_base::init_animations() {
    rt::World& w = world();
    anims_.stand = &w.sprite("player_stand");
    anims_.run = &w.sprite("player_run");
    anims_.jump = &w.sprite("player_jump");
    anims_.climb = &w.sprite("player_climb");
    anims_.attack = &w.sprite("player_attack");
    set_sprite(anims_.stand);
    // The mask is set only here: set_anim swaps the sprite and leaves the mask alone.
    set_mask(&w.sprite("player_mask"));
    image_speed = 0;  // only the end-frame handler changes the frames
}

// The animation is not stored anywhere; it is read back by comparing the sprite's address with the
// images found in init_animations. The null test must come first, since an image pointer that is
// still null would otherwise match a missing sprite and report `stand`.
hero_base::Anim hero_base::anim() const {
    const rt::Sprite* s = sprite();
    if (s == nullptr) return Anim::other;
    if (s == anims_.stand) return Anim::stand;
    if (s == anims_.run) return Anim::run;
    if (s == anims_.jump) return Anim::jump;
    if (s == anims_.climb) return Anim::climb;
    if (s == anims_.attack) return Anim::attack;
    return Anim::other;
}

void hero_base::set_anim(Anim a) {
    const rt::Sprite* s = nullptr;
    switch (a) {
        case Anim::stand: s = anims_.stand; break;
        case Anim::run: s = anims_.run; break;
        case Anim::jump: s = anims_.jump; break;
        case Anim::climb: s = anims_.climb; break;
        case Anim::attack: s = anims_.attack; break;
        case Anim::other: return;
    }
    // Asking again for the image already showing changes nothing, so settle_frame can ask every
    // frame without disturbing the index. A real change keeps the index and wraps it to the new
    // length: 20 carried into an 8-frame image becomes 4.
    if (!s || s == sprite()) return;
    set_sprite(s);
    image_index = wrap_index(image_index, image_number());
}

void hero_base::advance_frame(double by) { image_index = wrap_index(image_index + by, image_number()); }

// Acts on the difference between `lifestate` and `prevlifestate` and writes neither. The caller
// must bring `prevlifestate` up to date between frames, or the marker or the sparks would come
// again.
void hero_base::react_to_life_change() {
    rt::World& w = world();
    if (!rt::truthy(lifestate) && rt::truthy(prevlifestate)) {
        auto& marker = w.create<playerdead>(x, y - kMarkerAbove);
        marker.parent = handle();
        w.log().line("dead");
        play_life_sound(true);
    } else if (rt::truthy(lifestate) && !rt::truthy(prevlifestate)) {
        static constexpr rt::Color kSparkColors[] = {rt::colors::white, rt::colors::yellow, rt::colors::silver,
                                                     rt::colors::aqua};
        const rt::Box b = box();
        rt::Random& rnd = w.random();
        for (int i = 0; i < kRevivalSparks; ++i) {
            // Three calls on the world's generator for each spark, 600 in one revival, so adding
            // or removing one shifts whatever is drawn from it afterwards.
            const double px = rnd.range(b.left, b.right);
            const double py = rnd.range(b.top, b.bottom);
            const int c = rnd.below(4);
            w.effects().create(rt::EffectType::spark, rt::EffectSize::large, px, py, kSparkColors[c]);
        }
        play_life_sound(false);
    }
}

// Runs after run_frame and reads what that left in `grounded`, `onladder`, `hsp` and `climb`.
// `grounded` dates from before the move, while the near-ground test below is made at the new
// position. The branches exclude each other through these flags, and the attack comes last so that
// its image wins.
void hero_base::settle_frame() {
    react_to_life_change();
    const bool ground = rt::truthy(grounded);
    if (rt::truthy(onladder) && !ground && !rt::truthy(attacking)) {
        set_anim(Anim::climb);
        // `climb` is -1, 0 or 1, so the image goes half a frame back when climbing up, half a
        // frame on when climbing down, and holds still otherwise.
        advance_frame(climb * 0.5);
    }
    if (ground && !rt::truthy(onladder) && !rt::truthy(attacking)) {
        if (hsp == 0) {
            set_anim(Anim::stand);
        } else {
            set_anim(Anim::run);
            advance_frame(1);
        }
    }
    if (ground && !rt::truthy(attacking)) onladder = 0;
    // Tests the box moved 100 pixels down, not the space in between.
    const bool near_ground = blocked(0, 100, false);
    if (ground || near_ground) {
        globals(world()).bouncespeed = jumpspeed;
        if (rt::truthy(key_jump)) image_index = 0;
    }
    // Low in the air and moving sideways, the figure goes on running, so small steps and drops
    // don't flash the jump image. With `hsp` at 0 this close to the ground no branch applies, and
    // the last image stays.
    if (!ground && !rt::truthy(onladder) && hsp != 0 && !rt::truthy(attacking) && near_ground) {
        set_anim(Anim::run);
        advance_frame(1);
    }
    if (!ground && !rt::truthy(onladder) && !rt::truthy(attacking) && !near_ground) {
        set_anim(Anim::jump);
        const double last = image_number() - 1;
        // The jump stops on its last frame instead of wrapping: with 10 frames the index stays at
        // 9 until another animation takes over.
        if (image_index < last) image_index = std::min(image_index + 1, last);
    }
    if (rt::truthy(key_attack) && holdingsword) attacking = 1;
    if (rt::truthy(attacking)) {
        set_anim(Anim::attack);
        const double n = image_number();
        image_index += 3;
        // Three frames at a time: from index 0 in a 20-frame image the index runs 3, 6, up to 18,
        // and at 21 the attack ends and the index wraps to 1. The attack image still shows this
        // frame; the branches above choose again on the next.
        if (image_index >= n - 1) attacking = 0;
        image_index = wrap_index(image_index, image_number());
    }
}

bool hero_base::carry_offset(double& dx, double& dy, double& r) const {
    Offset o{};
    switch (anim()) {
        case Anim::jump: o = kJumping; break;
        case Anim::stand: o = kStanding; break;
        case Anim::run: o = kRunning[row_of(image_index, 27)]; break;
        case Anim::climb: {
            const int row = row_of(image_index, 8);
            // Up is negative y, hence the minus sign. With HD_modifier 4, row 0 gives dx 120 and
            // dy -72.
            o = {HD_modifier * kClimbAcross[row], -HD_modifier * kClimbUp[row], kClimbTurn};
            break;
        }
        default: return false;
    }
    dx = o.dx;
    dy = o.dy;
    r = o.r;
    return true;
}

void hero_base::place_as_key(carried_item& key) const {
    if (!rt::truthy(key.held)) return;
    // Facing is set before the offset is looked up, so a key still turns with the figure during an
    // attack, when its place is left alone.
    key.dir = dir;
    key.image_xscale = dir;
    double dx = 0, dy = 0, r = 0;
    if (!carry_offset(dx, dy, r)) return;
    // Only the x offset and the angle are mirrored. Standing at x 500, the key hangs at 390 with
    // `dir` 1 and at 610 with `dir` -1, in both cases 133 above y.
    key.x = x + dx * dir;
    key.y = y - kHandAbove + dy;
    key.image_angle = r * dir;
}

void hero_base::place_as_sword(carried_item& sword) const {
    if (!rt::truthy(sword.held)) return;
    sword.dir = dir;
    sword.image_xscale = dir;
    sword.image_yscale = 1;
    // The two values are a full turn apart, so left and right mirror each other: standing has r =
    // -90, which gives 0 facing right and 360, the same angle, facing left.
    const double holding = dir == 1 ? 90 : -270;
    if (anim() == Anim::attack) {
        sword.visible = false;
        return;
    }
    double dx = 0, dy = 0, r = 0;
    if (!carry_offset(dx, dy, r)) return;
    sword.visible = true;
    sword.x = x + dx * dir;
    sword.y = y - kHandAbove + dy;
    sword.image_angle = (r + holding) * dir;
}

void hero_base::carry_sword() {
    // The cast also covers a handle that finds nothing, as casting null yields null.
    if (auto* sword = dynamic_cast<carried_item*>(world().find(holdingsword))) sword->follow(*this);
}

void hero_base::draw_body() {
    if (!sprite()) return;
    // `alpha` was set early in run_frame, so a death later in that frame fades the figure only
    // from the next one.
    world().draw().sprite(*sprite(), image_index, x, y, dir, image_yscale, image_angle, dynamic_lighting(*this), alpha);
}

}  // namespace game
