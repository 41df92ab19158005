/*
 * Picks the sky's picture from the room's name at creation, then on each draw takes the tint and
 * the clear colour from the hero's life state. bg also creates bg2, which does its work at
 * creation: one leaf at a random point of the view, if the device check permits.
 */
#include "scenery/sky.h"

#include <string>

#include "player/dual_world.h"
#include "runtime/world.h"
#include "scenery/weather.h"
#include "shell/globals.h"

namespace game {

RT_KIND(bg, "bg", "")
RT_KIND(bg2, "bg2", "")

namespace {
constexpr double kSkyDepth = 20000000000.0;  // behind everything
constexpr double kCompanionDepth = 10000000000.0;

// Searching back from position 0 can match only at the start, so this is a prefix test: "world2_a"
// passes, "my_world2_a" does not.
bool in_second_world(const std::string& room) { return room.rfind("world2_", 0) == 0; }
}  // namespace

bool leaves_allowed(const std::string& os_type, const std::string& gamepad_description) {
    // substr stops at the end of the string, so a short or empty description just fails to match.
    return os_type != "android" || gamepad_description.substr(0, 6) == "NVIDIA";
}

void bg::on_create() {
    set_sprite(in_second_world(world().room_name()) ? "sky_world2" : "sky_world1");
    image_speed = 0;
    world().create<bg2>(x, y);
    depth = kSkyDepth;
    world().draw_background_color = true;
    world().background_color = rt::colors::black;
}

void bg::on_draw() {
    rt::World& w = world();
    const bool alive = rt::truthy(hero_lifestate(w));
    const rt::Color tint = alive ? rt::colors::white : rt::colors::grey;
    // Set before the sprite check, so the clear colour follows the hero even when there is no sky
    // image.
    w.background_color = alive ? rt::colors::aqua : rt::colors::grey;
    if (!sprite()) return;
    // The room's own copy of the sky shows alone while the game is paused: it
    // keeps the tint of the last frame drawn.
    for (rt::ImageLayer& layer : w.layers())
        if (layer.fill_view && layer.sprite == sprite()) layer.tint = tint;
    const rt::View& v = w.view();
    w.draw().sprite_stretched(*sprite(), image_index, v.x, v.y, v.w, v.h, tint, 1);
}

void bg2::on_create() {
    rt::World& w = world();
    depth = kCompanionDepth;
    if (!leaves_allowed(w.os_type, globals(w).gamepaddesc)) return;
    const rt::View& v = w.view();
    const double leaf_x = w.random().range(v.x, v.x + v.w);
    const double leaf_y = w.random().range(v.y, v.y + v.h);
    w.create<fallingleaf>(leaf_x, leaf_y);
}

}  // namespace game
