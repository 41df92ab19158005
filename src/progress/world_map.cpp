#include "progress/world_map.h"

#include "progress/save_files.h"
#include "runtime/world.h"
#include "shell/globals.h"

namespace game {

RT_KIND(map_walker, "map_walker", "")

namespace {

struct Marker {
    double Globals::*flag;
    double x, y;
};

constexpr Marker kMarkers[] = {
    {&Globals::W1L1, 31, 526},   {&Globals::W1L2, 322, 526}, {&Globals::W1L3, 322, 329},
    {&Globals::W1L4, 322, 723},  {&Globals::W1L5, 617, 526}, {&Globals::W1L6, 912, 526},
    {&Globals::W1L7, 1328, 526}, {&Globals::W1L8, 1622, 526}, {&Globals::W1L9, 1328, 723},
};

}  // namespace

void create_map_walker(rt::World& w) { w.create<map_walker>(0, 0); }

void map_walker::on_create() {
    set_sprite(world().assets().sprites.find("map_walker"));
    image_speed = 0.25;
    read_unlocked_levels(world());
    Globals& g = globals(world());
    const rt::Path* road = world().room_data().find_path("path" + std::to_string(static_cast<int>(g.path)));
    if (!road) return;
    if (g.pathreversed == 1) {
        reversed_ = road->reversed();
        path_start(&reversed_, kSpeed, true);
        g.pathreversed = 0;
    } else {
        path_start(road, kSpeed, true);
    }
}

void map_walker::on_step() {
    rt::Input& in = world().input();
    if (in.pressed(globals(world()).pad_slot(), rt::Button::a) || in.key_pressed(rt::Key::enter))
        world().goto_room(globals(world()).next.index);
}

void map_walker::on_draw() {
    rt::World& w = world();
    const Globals& g = globals(w);
    if (const rt::Sprite* marker = w.assets().sprites.find("map_marker"))
        for (const Marker& m : kMarkers)
            if (rt::truthy(g.*m.flag)) w.draw().sprite(*marker, 0, m.x, m.y);
    draw_self();
}

void map_walker::on_draw_gui() {
    rt::World& w = world();
    rt::Draw& d = w.draw();
    double line_y = d.screen_height() - 35;
    if (const rt::Sprite* prompt = w.assets().sprites.find("prompt_a")) d.sprite(*prompt, 0, 35, line_y);
    const rt::Font* keep = d.font;
    d.font = &w.font("font1");
    d.color = rt::colors::white;
    d.halign = rt::HAlign::left;
    d.valign = rt::VAlign::middle;
    d.text(70, line_y, "Start Level");
    d.valign = rt::VAlign::top;
    d.font = keep;
}

}  // namespace game
