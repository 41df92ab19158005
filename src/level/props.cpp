#include "level/props.h"

#include <cmath>

#include "level/switches.h"
#include "player/dual_world.h"
#include "player/player.h"
#include "replay/past_self.h"
#include "shell/globals.h"
#include "shell/rooms.h"

namespace game {

RT_KIND(bounceplatform, "bounceplatform", "")
RT_KIND(tripod, "tripod", "")
RT_KIND(cratealive, "cratealive", "")
RT_KIND(sword, "sword", "", {"player"})
RT_KIND(gate, "gate", "", {"player"})
RT_KIND(barrel2, "barrel2", "")

namespace {

constexpr double kPromptAboveTripodHero = 70;
constexpr double kPoleHalfWidth = 5;
constexpr double kKickRise = -60;
constexpr double kKickAway = 20;
// A push or a separation ends within a few jumps; the bound only guards
// against a box that never clears (a degenerate mask).
constexpr int kMaxJumps = 1000;

player* the_hero(rt::World& w) { return w.first<player>(); }

hero_base* the_past_self(rt::World& w) { return w.first<clone1>(); }

}  // namespace

double turn_from_pad(rt::World& w) {
    rt::Input& in = w.input();
    const int pad = globals(w).pad_slot();
    double degrees = -15 * in.axis(pad, rt::Axis::leftx);
    const Bindings& buttons = settings(w).bindings;
    if (buttons.button_held(in, pad, Action::left)) degrees += 10;
    if (buttons.button_held(in, pad, Action::right)) degrees -= 10;
    return degrees;
}

// ---- bounce platform ----

void bounceplatform::on_create() {
    set_sprite("bounceplatform");
    image_speed = 0;
    pole_colour_ = rt::Color::rgb(0x5B6070);
    tripod& t = world().create<tripod>(x, y);
    t.parent = handle();
    tripod_ref = t.handle();
    stand_tripod();
}

// Ground placed after the platform exists only once the room has started.
void bounceplatform::on_room_start() { stand_tripod(); }

// Levels stand every platform above ground; the room's bottom ends the search
// where one does not.
void bounceplatform::stand_tripod() {
    tripod* t = world().get(tripod_ref);
    if (!t) return;
    rt::World& w = world();
    const rt::KindInfo& alive = rt::kind_of<par_alive>();
    const rt::KindInfo& solid = rt::kind_of<par_solid>();
    t->x = double(x);
    t->y = double(y);
    if (!std::isfinite(t->y)) return;
    t->y += w.clear_fall_above_room(*t, alive, solid);
    while (!w.place_meeting(*t, 0, 1, alive) && !w.place_meeting(*t, 0, 1, solid) && t->y < w.room_height()) t->y += 1;
}

void bounceplatform::on_step() {
    struct Squash {
        double xscale, yscale;
    };
    // Indexed by `bounce` - 1: the plate flattens, then overshoots and settles.
    static constexpr Squash kSquash[] = {{1, 1},      {1.1, 0.99}, {1.2, 0.98}, {1.1, 0.99}, {1, 1},
                                         {0.9, 1.01}, {0.8, 1.02}, {0.7, 1.03}, {0.8, 1.02}, {0.9, 1.01}};
    if (bounce > 0) {
        const int i = static_cast<int>(bounce) - 1;
        if (i >= 0 && i < 10 && bounce == i + 1) {
            image_xscale = kSquash[i].xscale;
            image_yscale = kSquash[i].yscale;
        }
    }
    bounce -= 1;
}

void bounceplatform::on_draw() {
    rt::Draw& d = world().draw();
    d.sprite(*sprite(), image_index, x, y, image_xscale, image_yscale, image_angle);
    tripod* t = world().get(tripod_ref);
    if (!t) return;
    rt::DrawStyleScope keep(d);
    d.color = pole_colour_;
    d.rect(x - kPoleHalfWidth, y, t->x + kPoleHalfWidth, t->y, false);
}

void bounceplatform::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    v.var("tripod", tripod_ref);
    RT_VARS(v, bounce);
}

// ---- tripod ----

void tripod::on_create() {
    set_sprite("tripod");
    image_speed = 0;
    prompt_.find_images(world());
}

// Only the hero mans tripods, and only the gamepad turns them.
void tripod::on_step() {
    player* hero = the_hero(world());
    const bool touching = hero && world().place_meeting(*this, 0, 0, rt::kind_of<player>());
    if (!touching) playermoving = 0;
    if (touching && rt::truthy(hero->key_b) && !rt::truthy(playermoving)) {
        playermoving = 1;
        hero->movingcannon = 1;
        return;
    }
    bounceplatform* plate = world().get(parent);
    if (rt::truthy(playermoving)) {
        if (plate) {
            plate->image_index = 1;
            plate->image_angle += turn_from_pad(world());
        }
        if (rt::truthy(hero->key_b)) {
            hero->movingcannon = 0;
            playermoving = 0;
        }
    } else if (plate) {
        plate->image_index = 0;
    }
}

void tripod::on_draw() {
    draw_with_world_tint(*this);
    draw_prompt_over_hero(*this, prompt_, kPromptAboveTripodHero);
}

void tripod::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, parent, playermoving);
}

// ---- crate ----

void cratealive::on_create() {
    set_sprite("cratealive");
    image_speed = 0;
    platformer_create(10, 40, 1, 100);
    lifestate = 1;
    dir = 1;
    pushforce = 20;
    depth = -y - 1000;
}

void cratealive::kicked_by(const hero_base& figure) {
    if (!rt::truthy(figure.playeraction)) return;
    const rt::Box him = figure.box();
    if (box_at(x - 2, y).overlaps(him)) {
        y_speed = kKickRise;
        x_speed = kKickAway;
    }
    if (box_at(x + 2, y).overlaps(him)) {
        y_speed = kKickRise;
        x_speed = -kKickAway;
    }
}

// Pushing takes a figure of the crate's own world; a figure of the other world walks through it.
bool cratealive::pushed_from(double dx, const hero_base* hero, const hero_base* past) const {
    const rt::Box moved = box_at(x + dx, y);
    for (const hero_base* f : {hero, past})
        if (f && f->lifestate == lifestate && moved.overlaps(f->box())) return true;
    return false;
}

void cratealive::keep_apart_from_crates() {
    rt::World& w = world();
    const rt::KindInfo& crates = rt::kind_of<cratealive>();
    if (w.place_meeting(*this, -1, 0, crates)) {
        for (int i = 0; i < kMaxJumps && w.place_meeting(*this, -1, 0, crates); ++i) x += pushforce;
    } else if (w.place_meeting(*this, 1, 0, crates)) {
        for (int i = 0; i < kMaxJumps && w.place_meeting(*this, 1, 0, crates); ++i) x -= pushforce;
    }
}

// A figure that has walked into the crate overlaps it moved either way; it
// pushes from the side its centre is on, so the crate always goes ahead of it.
bool cratealive::pressed_from(double dx, const hero_base* hero, const hero_base* past) const {
    const rt::Box moved = box_at(x + dx, y);
    for (const hero_base* f : {hero, past})
        if (f && moved.overlaps(f->box()) && (dx > 0 ? f->x >= x : f->x <= x)) return true;
    return false;
}

void cratealive::on_step() {
    platformer_step();
    player* hero = the_hero(world());
    hero_base* past = the_past_self(world());
    if (hero) kicked_by(*hero);
    if (past) kicked_by(*past);
    if (pressed_from(1, hero, past)) {
        for (int i = 0; i < kMaxJumps && pushed_from(1, hero, past); ++i) x -= pushforce;
    } else if (pressed_from(-1, hero, past)) {
        for (int i = 0; i < kMaxJumps && pushed_from(-1, hero, past); ++i) x += pushforce;
    }
    keep_apart_from_crates();
}

void cratealive::on_draw() { draw_self(); }

void cratealive::vars(rt::VarVisitor& v) {
    platformer::vars(v);
    RT_VARS(v, pushforce);
}

// ---- sword ----

namespace {
// Higher than the B bubble (70 above the hero), clear of the sword on its back.
constexpr double kStrokePromptAboveHero = 120;
}  // namespace

void sword::on_create() {
    set_sprite("sword");
    image_speed = 0;
    image_index = 1;
    prompt_.find_images(world());
}

void sword::on_collision(rt::Instance& other) {
    auto& hero = static_cast<player&>(other);
    if (!hero.holdingsword && !rt::truthy(used)) {
        held = 1;
        used = 1;
        hero.holdingsword = handle();
    }
    depth = hero.depth - 1;
}

// The sword is hidden while it swings, so the first stroke is noted here, not when drawn.
void sword::on_end_step() {
    image_index = rt::truthy(held) ? 0 : 1;
    const player* hero = world().first<player>();
    if (hero && hero->holdingsword == handle() && rt::truthy(hero->attacking)) swung_ = true;
}

void sword::on_draw() {
    draw_with_world_tint(*this);
    draw_stroke_prompt();
}

void sword::draw_stroke_prompt() {
    if (!rt::truthy(held) || swung_) return;
    const player* hero = world().first<player>();
    if (!hero || hero->holdingsword != handle()) return;
    prompt_.draw(world(), hero->x, hero->bbox_top() - kStrokePromptAboveHero);
}

void sword::follow(const hero_base& carrier) { carrier.place_as_sword(*this); }

void sword::vars(rt::VarVisitor& v) {
    carried_item::vars(v);
    RT_VARS(v, used);
}

// ---- gate ----

void gate::on_create() {
    set_sprite("gate");
    image_speed = 0;
}

void gate::on_collision(rt::Instance&) {
    game_of(world()).clock.level_left_by_door(world());
    world().goto_room(end_screen);
}

void gate::on_draw() { draw_with_world_tint(*this); }

// ---- barrel ----

void barrel2::on_create() {
    set_sprite("barrel2");
    image_speed = 0;
}

// The hero sets its own depth in every frame, so this lasts for the rest of the frame only.
void barrel2::on_step() {
    player* hero = the_hero(world());
    touching = hero && world().place_meeting(*this, 0, 0, rt::kind_of<player>()) ? 1 : 0;
    if (rt::truthy(touching) && !rt::truthy(prevtouching)) hero->depth = hero->depth == -3 ? 3 : -3;
    prevtouching = touching;
}

void barrel2::on_draw() { draw_with_world_tint(*this); }

void barrel2::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, touching, prevtouching);
}

}  // namespace game
