/*
 * Opens the doors that lead out of a room, works out the colour that decides where they lead, and
 * saves the hero's run on the way out. A locked door creates its sign on its first step; the sign
 * mixes its own colour with that of a key in reach, and the open door copies the result every
 * step. The hero's code leaves through a locked door by a hook registered here, while the
 * always-open doors act in their own collision handlers. Colour routing goes through
 * door_routes(), whose to_map must be set before a hero uses a coloured door.
 */
#include "replay/doors.h"

#include <cstdio>

#include "player/dual_world.h"
#include "player/player.h"
#include "replay/recording.h"
#include "runtime/world.h"
#include "shell/door_marks.h"
#include "shell/event_sounds.h"
#include "shell/globals.h"
#include "shell/options_menu.h"
#include "shell/prompts.h"

namespace game {

RT_KIND(door, "door", "")
RT_KIND(doorcolor, "doorcolor", "")
RT_KIND(key, "key", "", {"player"})
RT_KIND(doordirect, "doordirect", "", {"player"})
RT_KIND(doorexit, "doorexit", "", {"player"})
RT_KIND(door_to_level_1, "door_to_level_1", "", {"player"})
RT_KIND(doorfake, "doorfake", "")
RT_KIND(dooroptions, "dooroptions", "", {"player"})

namespace {
// Also the length of the opening: the frame rises by 1 a step, so from 0 it takes three steps of
// contact.
constexpr double kOpenFrame = 3;
constexpr double kPromptAbove = 256;
// The colour's mark sits on the sign's gem and over the key's bow.
constexpr double kSignMarkAbove = 70, kSignMarkScale = 0.9;
constexpr double kKeyMarkScale = 0.55;

// Writes the hero's channels to "<roomname>.ini", keys 1 .. pos-1; false if the save failed.
bool write_run(const player& hero) {
    std::string note;
    const bool saved = replay::write_recording(hero.roomname, hero.recording, static_cast<long>(hero.pos), &note);
    // A note can come with a successful save too, when the run was longer than a recording keeps,
    // so it is printed whatever the result.
    if (!note.empty()) std::fprintf(stderr, "secondself: %s\n", note.c_str());
    return saved;
}

// Works by a countdown in doortimer. Outside a door it is held at 1; the first frame of contact
// makes it 0, which still stops at the test below, and the second makes it -1, which passes if the
// door is unlocked and the action is pressed.
void leave_through_door(player& hero) {
    rt::World& w = hero.world();
    auto* exit = static_cast<door*>(w.instance_place(hero, 0, 0, rt::kind_of<door>()));
    if (!exit) {
        hero.doortimer = 1;
        return;
    }
    // Coming in from outside, the first frame of contact does not count.
    hero.doortimer -= 1;
    if (!rt::truthy(exit->unlocked) || hero.doortimer >= 0 || !rt::truthy(hero.playeraction)) return;
    // Must come before pos is reset: the save covers frames 1 to pos-1, so with pos at 1 it would
    // store nothing. A failed save does not keep the hero in the room.
    write_run(hero);
    hero.pos = 1;
    hero.color = exit->final_color;
    door_routes().to_map(w, hero.color);
}

// The comma expression stores the function in the hook while this constant is being initialised;
// the constant itself is not read.
[[maybe_unused]] const bool kHeroKnowsTheDoors = (hero_links().leave_through_door = leave_through_door, true);
}  // namespace

DoorRoutes& door_routes() {
    // Built on the first call, so code that registers a route during start-up finds it ready
    // whatever the order of the source files.
    static DoorRoutes routes;
    return routes;
}

// Looks the pair up as sign first, key second. Both orders are listed, so a yellow sign with a
// blue key and a blue sign with a yellow key both give green. On false, out is left untouched and
// must not be read.
bool mix_door_colors(rt::Color sign, rt::Color key_color, rt::Color& out) {
    using namespace rt::colors;
    struct Mix {
        rt::Color sign, key, result;
    };
    static constexpr Mix kTable[] = {
        {red, red, red},       {red, yellow, orange},    {red, blue, purple},
        {yellow, red, orange}, {yellow, yellow, yellow}, {yellow, blue, green},
        {blue, red, purple},   {blue, yellow, green},    {blue, blue, blue},
    };
    for (const Mix& m : kTable) {
        if (m.sign == sign && m.key == key_color) {
            out = m.result;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- door_base

void door_base::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, unlocked);
}

// Doors stand behind the figures: the hero and its past self are drawn in
// front of them (room settings may still place a door elsewhere).
constexpr double kDoorDepth = 10;

void door_base::init_door(const char* image) {
    set_sprite(image);
    depth = kDoorDepth;
    image_speed = 0;  // the frame shows how far it has opened
    prompt_.find_images(world());
}

// Sets the frame as well as the flag, because on_draw decides by the frame whether to show the
// prompt.
void door_base::open_from_start(const char* image) {
    init_door(image);
    unlocked = 1;
    image_index = kOpenFrame;
}

player* door_base::hero_inside() {
    player* hero = world().first<player>();
    return hero && hero->box().overlaps(box()) ? hero : nullptr;
}

void door_base::on_draw() {
    rt::World& w = world();
    draw_with_world_tint(*this);
    // The exact comparison holds because opening doors are set to this very value and not merely
    // brought near it.
    if (image_index != kOpenFrame) return;
    if (player* hero = hero_inside()) prompt_.draw(w, hero->x, hero->bbox_top() - kPromptAbove);
}

// ---------------------------------------------------------------- door

void door::vars(rt::VarVisitor& v) {
    door_base::vars(v);
    RT_VARS(v, color, final_color, sign, firstframe);
}

void door::on_create() { init_door("door"); }

// With a key carrier inside, the frame climbs 0, 1, 2, 3 and the door unlocks at 3. If the hero
// steps away at 2, it falls back to 1, then 0. A hero inside without a key leaves the frame where
// it is.
void door::on_step() {
    rt::World& w = world();
    player* hero = hero_inside();
    if (!hero && !rt::truthy(unlocked)) image_index = std::max(0.0, image_index - 1);
    if (hero && hero->holdingkey && !rt::truthy(unlocked)) {
        image_index += 1;
        if (image_index >= kOpenFrame) {
            image_index = kOpenFrame;
            unlocked = 1;
            // The key is let go and hidden, not destroyed: with no key in reach the sign would
            // fall back to its own colour, and this door would copy that. Its used flag stays set,
            // so it cannot be picked up again.
            if (auto* k = dynamic_cast<carried_item*>(w.find(hero->holdingkey))) {
                k->held = 0;
                k->visible = false;
            }
            hero->holdingkey = rt::Handle{};
        }
    }
    // Done on the first step and not in on_create, so the sign copies the colour and depth the
    // door has by then. The two handles let the sign see the lock and the door read the mix.
    if (rt::truthy(firstframe)) {
        firstframe = 0;
        auto& s = w.create<doorcolor>(x, bbox_top());
        s.depth = depth;
        s.color = color;
        s.parent = handle();
        sign = s.handle();
    }
    if (rt::truthy(unlocked)) {
        image_index = kOpenFrame;
        // Runs on the unlocking step too, so final_color is replaced at once. If the sign is gone,
        // the last colour stays.
        if (auto* s = w.get<doorcolor>(rt::Ref<doorcolor>(sign))) final_color = s->final_color;
    }
}

// ---------------------------------------------------------------- doorcolor

void doorcolor::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, parent, color, final_color);
}

void doorcolor::on_create() {
    set_sprite("doorcolor");
    image_speed = 0;
    mark_ = world().assets().sprites.find("door_marks");
}

void doorcolor::on_step() {
    rt::World& w = world();
    // The circle is centred on the gem, above the sign's origin. Without a key in it the sign
    // shows its own colour again.
    auto* near = static_cast<key*>(w.collision_circle(x, y - kCentreAbove, kKeyReach, rt::kind_of<key>()));
    if (!near) {
        final_color = color;
        return;
    }
    const door* d = w.get<door>(rt::Ref<door>(parent));
    // Mixing stops once the door is open, so the last mix stays while a key is in reach. A pair
    // that does not mix also leaves final_color as it was.
    if (d && !rt::truthy(d->unlocked)) {
        rt::Color mixed;
        if (mix_door_colors(color, near->color, mixed)) final_color = mixed;
    }
}

void doorcolor::on_draw() {
    if (!sprite()) return;
    rt::Draw& d = world().draw();
    d.sprite(*sprite(), image_index, x, y, image_xscale, image_yscale, image_angle, final_color, image_alpha);
    if (mark_)
        d.sprite(*mark_, door_mark_frame(final_color), x, y - kSignMarkAbove * image_yscale,
                 kSignMarkScale * image_xscale, kSignMarkScale * image_yscale, image_angle, rt::colors::white,
                 image_alpha);
}

// ---------------------------------------------------------------- key

void key::vars(rt::VarVisitor& v) {
    carried_item::vars(v);
    RT_VARS(v, color, used);
}

void key::on_create() {
    mark_ = world().assets().sprites.find("door_marks");
    set_sprite("key");
    image_speed = 0;
    image_index = 1;  // lying
}

// The collision list of this kind names only the player, which the cast relies on. The handle
// given to the hero is how door::on_step finds the key to take away.
void key::on_collision(rt::Instance& other) {
    auto& hero = static_cast<player&>(other);
    if (hero.holdingkey || rt::truthy(used)) return;
    held = 1;
    used = 1;
    hero.holdingkey = handle();
    play_cue(world(), Cue::key);
}

void key::on_end_step() {
    if (rt::truthy(held)) {
        if (const player* hero = world().first<player>()) {
            // A dir of -1 flips both axes, which turns the key by half a circle instead of
            // mirroring it.
            image_xscale = hero->dir;
            image_yscale = hero->dir;
        }
        image_index = 0;
    } else {
        image_index = 1;
    }
}

void key::follow(const hero_base& carrier) { carrier.place_as_key(*this); }

void key::on_draw() {
    if (!sprite()) return;
    rt::Draw& d = world().draw();
    d.sprite(*sprite(), image_index, x, y, image_xscale, image_yscale, image_angle, color, image_alpha);
    // Unmirrored, so the shape reads the same whichever way the key hangs.
    if (mark_)
        d.sprite(*mark_, door_mark_frame(color), x, y, kKeyMarkScale, kKeyMarkScale, 0, rt::colors::white, image_alpha);
}

// ---------------------------------------------------------------- open doors

void doordirect::vars(rt::VarVisitor& v) {
    door_base::vars(v);
    RT_VARS(v, dest);
}

void doordirect::on_create() {
    open_from_start("doordirect");
    // Starts as the current room, so a door given no other destination restarts the room it stands
    // in.
    dest.index = world().room_index();
}

void doordirect::on_collision(rt::Instance& other) {
    auto& hero = static_cast<player&>(other);
    if (!rt::truthy(hero.key_b)) return;
    write_run(hero);
    rt::World& w = world();
    play_cue(w, Cue::door);
    // An index outside 0 to room_count()-1 leads back to the current room; with 12 rooms, 12 and
    // -1 both do.
    const bool known = dest.index >= 0 && dest.index < w.room_count();
    game_of(w).clock.level_left_by_door(w);
    w.goto_room(known ? dest.index : w.room_index());
}

void doorexit::on_collision(rt::Instance& other) {
    auto& hero = static_cast<player&>(other);
    if (!rt::truthy(hero.key_b)) return;
    write_run(hero);
    play_cue(world(), Cue::door);
    world().end_game();
}

void door_to_level_1::vars(rt::VarVisitor& v) {
    door_base::vars(v);
    RT_VARS(v, color);
}

void door_to_level_1::on_collision(rt::Instance& other) {
    if (rt::truthy(static_cast<player&>(other).key_b)) door_routes().to_map(world(), color);
}

void dooroptions::on_collision(rt::Instance& other) {
    if (rt::truthy(static_cast<player&>(other).key_b)) open_options(world(), false);
}

// Not a door_base and not of kind door, so it shows no prompt and leave_through_door does not look
// for it.
void doorfake::on_create() {
    set_sprite("door");
    depth = kDoorDepth;
    image_speed = 0;
}

void doorfake::on_draw() { draw_with_world_tint(*this); }

}  // namespace game
