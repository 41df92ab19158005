#include "player/player.h"

#include <algorithm>
#include <cmath>

#include "player/carried.h"
#include "player/dual_world.h"
#include "player/ground_walls.h"
#include "player/indicators.h"
#include "player/ladders.h"
#include "shell/globals.h"
#include "shell/hero_hooks.h"

namespace game {

RT_KIND(player, "player", "", hero_partners())

namespace {
constexpr double kViewNudge = 60;
constexpr double kRestartStep = 3;
constexpr double kRestartRest = -26;
constexpr double kRestartFull = 100;
constexpr double kLandingReach = 300;

[[maybe_unused]] const bool kShellKnowsTheHero = [] {
    HeroHooks& h = hero_hooks();
    h.kind = &rt::kind_of<player>;
    h.draw_in_world_tint = [](rt::Instance& self) { draw_with_world_tint(self); };
    h.drop_presses = [](rt::World& w) {
        if (player* hero = w.first<player>()) hero->drop_presses();
    };
    return true;
}();
}  // namespace

void player::vars(rt::VarVisitor& v) {
    hero_base::vars(v);
    RT_VARS(v, firstframe, restart_timer, roomname, doortimer, landed, prevlanded);
}

void player::on_create() {
    rt::World& w = world();
    roomname = w.room_name();
    init_animations();
    // Worlds made for tests may lack sounds or fonts: the hero then stays silent or wordless.
    rt::Assets& a = w.assets();
    media_.ring = a.sprites.find("ring");
    media_.marker = a.sprites.find("hero_marker");
    media_.font1 = a.fonts.find("font1");
    media_.land = a.sounds.find("sound_land");
    static const char* const kJumps[] = {"sound_jump1", "sound_jump2", "sound_jump3", "sound_jump4", "sound_jump5"};
    for (std::size_t i = 0; i < media_.jumps.size(); ++i) media_.jumps[i] = a.sounds.find(kJumps[i]);
    w.create<inv>(0, 0).depth = depth;
    hero_links().bring_camera(w, x, y);
    globals(w).bouncespeed = 15 * HD_modifier;
}

// The room's ground exists, with its final size, only once every placed
// instance has been created and given its settings.
void player::on_room_start() {
    if (settled_) return;
    settled_ = true;
    fit_ground_masks(world());
    drop_to_ground();
    world().create<feet>(x, y);
}

void player::drop_to_ground() {
    rt::World& w = world();
    if (!std::isfinite(y)) return;
    // Levels place the hero above ground. With none anywhere below, down to
    // the room's bottom edge, the hero stays where it was placed.
    rt::Box below = box();
    below.bottom = std::max(below.bottom, w.room_height()) + 1;
    if (!w.collision_rectangle(below, rt::kind_of<par_alive>(), this) &&
        !w.collision_rectangle(below, rt::kind_of<par_solid>(), this))
        return;
    y += w.clear_fall_above_room(*this, rt::kind_of<par_alive>(), rt::kind_of<par_solid>());
    while (!w.place_meeting(*this, 0, 1, rt::kind_of<par_alive>()) &&
           !w.place_meeting(*this, 0, 1, rt::kind_of<par_solid>()) && bbox_bottom() < w.room_height()) {
        y += 1;
    }
}

void player::nudge_view() {
    rt::World& w = world();
    rt::Input& in = w.input();
    const int pad = globals(w).pad_slot();
    rt::View& view = w.view();
    view.x += kViewNudge * in.axis(pad, rt::Axis::rightx);
    view.y += kViewNudge * in.axis(pad, rt::Axis::righty);
    const Bindings& keys = settings(w).bindings;
    view.x += kViewNudge *
              (rt::as_flag(keys.key_held(in, Action::view_right)) - rt::as_flag(keys.key_held(in, Action::view_left)));
    view.y += kViewNudge *
              (rt::as_flag(keys.key_held(in, Action::view_down)) - rt::as_flag(keys.key_held(in, Action::view_up)));
}

void player::check_fall_out() {
    rt::World& w = world();
    if (bbox_top() > w.room_height()) {
        w.set_room_persistent(false);  // rebuilt from its first layout
        w.restart_room();
    }
}

void player::play_jump_sound() {
    rt::World& w = world();
    const int pick = w.random().below(static_cast<int>(media_.jumps.size()));
    if (const rt::Sound* s = media_.jumps[static_cast<std::size_t>(pick)]) w.audio().play(*s);
}

// Only the hero is heard dying and coming back, as only the hero is heard jumping.
void player::play_life_sound(bool died) { play_cue(world(), died ? Cue::death : Cue::revival); }

void player::after_walk() {
    landed = blocked(0, kLandingReach, true) ? 1 : 0;
    if (rt::truthy(landed) && !rt::truthy(prevlanded) && !rt::truthy(firstframe) && media_.land)
        world().audio().play(*media_.land);
    prevlanded = landed;
}

void player::after_move() {
    hero_links().leave_through_door(*this);
    hold_to_restart();
}

void player::hold_to_restart() {
    rt::World& w = world();
    rt::Input& in = w.input();
    const Bindings& b = settings(w).bindings;
    const bool holding = b.button_held(in, globals(w).pad_slot(), Action::restart) || b.key_held(in, Action::restart);
    if (holding) {
        if (restart_timer < kRestartFull) restart_timer += kRestartStep;
    } else if (restart_timer > kRestartRest) {
        restart_timer -= kRestartStep;
    }
    if (restart_timer >= kRestartFull) w.restart_room();
}

void player::record_frame() {
    const long key = static_cast<long>(pos);
    if (key > replay::kMaxRecordedFrames) return;  // a recording keeps no more
    rt::World& w = world();
    auto& maps = recording.maps;
    maps[replay::ch_left].set(key, key_left);
    maps[replay::ch_right].set(key, key_right);
    maps[replay::ch_up].set(key, key_up);
    maps[replay::ch_down].set(key, key_down);
    maps[replay::ch_a].set(key, key_a);
    maps[replay::ch_b].set(key, key_b);
    maps[replay::ch_x].set(key, key_x);
    maps[replay::ch_trigger].set(key, key_righttrigger);
    maps[replay::ch_stick].set(key, w.input().axis(globals(w).pad_slot(), rt::Axis::leftx));
}

void player::on_end_step() {
    settle_frame();
    record_frame();
    if (auto* key = dynamic_cast<carried_item*>(world().find(holdingkey))) key->follow(*this);
    carry_sword();
    firstframe = 0;
}

// In the first seconds of the room, and whenever the two figures' bodies
// touch (their boxes, widened by half a box on each side, meet).
bool player::needs_marker() const {
    constexpr double kMarkedSeconds = 3;
    const rt::World& w = world();
    const rt::Instance* past = w.first(hero_links().past_self());
    if (!past) return false;
    if (pos <= kMarkedSeconds * w.room_speed()) return true;
    rt::Box body = box();
    const double widen = body.width() / 2;
    body.left -= widen, body.right += widen;
    return body.overlaps(past->box());
}

void player::draw_marker() {
    constexpr double kAboveHead = 30;  // clear of the hood, which reaches about the top of the box
    constexpr double kBob = 8;
    constexpr double kBobFrames = 30;
    if (!media_.marker || !needs_marker()) return;
    const double bob = kBob * rt::dsin(360 * pos / kBobFrames);
    world().draw().sprite(*media_.marker, 0, x, bbox_top() - kAboveHead + bob);
}

void player::on_draw() {
    draw_body();
    draw_marker();
    if (media_.ring && media_.font1) draw_restart_ring(world(), restart_timer, *media_.ring, *media_.font1);
}

}  // namespace game
