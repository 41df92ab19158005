#include "progress/world_map.h"

#include <cmath>

#include "progress/save_files.h"
#include "runtime/world.h"
#include "shell/globals.h"
#include "shell/prompts.h"
#include "shell/rooms.h"
#include "shell/times.h"

namespace game {

RT_KIND(map_walker, "map_walker", "")

namespace {

struct Marker {
    double Globals::*flag;
    double x, y;
};

// Where each level of world 1 stands on the map; the "a" rooms share the
// place of their base level and have no marker of their own.
constexpr std::array<Marker, 9> kMarkers = {{
    {&Globals::W1L1, 31, 526},
    {&Globals::W1L2, 322, 526},
    {&Globals::W1L3, 322, 329},
    {&Globals::W1L4, 322, 723},
    {&Globals::W1L5, 617, 526},
    {&Globals::W1L6, 912, 526},
    {&Globals::W1L7, 1328, 526},
    {&Globals::W1L8, 1622, 526},
    {&Globals::W1L9, 1328, 723},
}};

constexpr double kPromptX = 35, kPromptAboveBottom = 35, kTextX = 70;
// The best times stand centred under a marker (its image is 144 wide, origin 48 from the left).
constexpr double kTimeDx = 24, kTimeDy = 28;

}  // namespace

void create_map_walker(rt::World& w) { w.create<map_walker>(0, 0); }

namespace {
[[maybe_unused]] const RoomStartRule kWalkerOnTheMap{world1_map, create_map_walker};
}  // namespace

void map_walker::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, markers, road, backwards);
}

void map_walker::on_create() {
    rt::World& w = world();
    set_sprite(w.assets().sprites.find("map_walker"));
    image_speed = 0;
    for (std::size_t i = 0; i < marker_images_.size(); ++i)
        marker_images_[i] = w.assets().sprites.find("map_marker" + std::to_string(i + 1));
    prompt_ = w.assets().sprites.find("prompt_buttons");
    font_ = w.assets().fonts.find("font1");
    // Read now, so the level that the routing unlocked a moment ago has its marker.
    read_unlocked_levels(w);
    if (w.presentation.show_timer) read_best_times();
    start_road();
}

// Levels with an "a" room show both times, the base level's first.
void map_walker::read_best_times() {
    const double fps = world().room_speed();
    const rt::IniFile times = read_times();
    for (std::size_t i = 0; i < best_times_.size(); ++i) {
        const std::string level = "world1_level" + std::to_string(i + 1);
        for (const std::string& room : {level, level + "a"}) {
            const long long best = best_time(times, room);
            if (best <= 0) continue;
            if (!best_times_[i].empty()) best_times_[i] += "#";
            best_times_[i] += (room == level ? "" : "a ") + format_time(best, fps);
        }
    }
}

void map_walker::draw_best_times() {
    rt::Draw& d = world().draw();
    if (!font_) return;
    rt::DrawStyleScope keep(d);
    d.font = font_;
    d.color = rt::colors::white;
    d.halign = rt::HAlign::center;
    d.valign = rt::VAlign::top;
    const Globals& g = globals(world());
    for (std::size_t i = 0; i < kMarkers.size(); ++i)
        if (!best_times_[i].empty() && rt::truthy(g.*kMarkers[i].flag))
            d.text(kMarkers[i].x + kTimeDx, kMarkers[i].y + kTimeDy, best_times_[i]);
}

void map_walker::start_road() {
    Globals& g = globals(world());
    const bool reverse = rt::truthy(g.pathreversed);
    g.pathreversed = 0;
    if (!std::isfinite(g.path) || g.path < 0 || g.path >= kMapRoads) return;
    const int number = static_cast<int>(g.path);
    const rt::Path* shape = world().room_data().find_path("path" + std::to_string(number));
    if (!shape || shape->points.empty()) return;
    road = number;
    backwards = reverse ? 1 : 0;
    if (reverse) {
        reversed_ = shape->reversed();
        shape = &reversed_;
    }
    path_start(shape, kSpeed, true);
    image_speed = kWalkAnimation;
}

// The map never refuses a level: it starts the routed room whatever the markers show.
void map_walker::on_step() {
    rt::World& w = world();
    const Globals& g = globals(w);
    rt::Input& in = w.input();
    if (in.pressed(g.pad_slot(), rt::Button::a) || in.key_pressed(rt::Key::enter)) w.goto_room(g.next.index);
}

// Faces the way it walks; a vertical stretch keeps the last facing.
void map_walker::on_end_step() {
    double dx = x - xprevious;
    if (std::fabs(dx) > 0.01) image_xscale = dx > 0 ? 1 : -1;
}

void map_walker::on_path_end() {
    image_speed = 0;
    image_index = 0;
}

void map_walker::draw_markers() {
    rt::World& w = world();
    const Globals& g = globals(w);
    markers.clear();
    for (std::size_t i = 0; i < kMarkers.size(); ++i) {
        if (!rt::truthy(g.*kMarkers[i].flag)) continue;
        if (!markers.empty()) markers += ' ';
        markers += std::to_string(i + 1);
        if (marker_images_[i]) w.draw().sprite(*marker_images_[i], 0, kMarkers[i].x, kMarkers[i].y);
    }
}

void map_walker::on_draw() {
    draw_markers();
    if (world().presentation.show_timer) draw_best_times();
    draw_self();
}

void map_walker::on_draw_gui() {
    rt::Draw& d = world().draw();
    const double line_y = d.screen_height() - kPromptAboveBottom;
    if (prompt_) d.sprite(*prompt_, prompt_frame(world(), PromptControl::confirm), kPromptX, line_y);
    if (!font_) return;
    rt::DrawStyleScope keep(d);
    d.font = font_;
    d.color = rt::colors::white;
    d.halign = rt::HAlign::left;
    d.valign = rt::VAlign::middle;
    d.text(kTextX, line_y, "Start Level");
}

}  // namespace game
