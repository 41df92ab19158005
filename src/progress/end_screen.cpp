#include "progress/end_screen.h"

#include <cstdlib>

#include "player/player.h"
#include "progress/save_files.h"
#include "runtime/ini.h"
#include "runtime/save_dir.h"
#include "runtime/url.h"
#include "shell/globals.h"

namespace game {

RT_KIND(end_handler, "end", "")
RT_KIND(leverreset, "leverreset", "", {"player", "clone1"})
RT_KIND(readdata, "readdata", "")

// ---- the community page ----

// A program that sets the game's own setting wins over the environment.
std::string community_url(rt::World& w) {
    const std::string& program_setting = game_of(w).community_url;
    if (!program_setting.empty()) return program_setting;
    const char* setting = std::getenv(kCommunityUrlVariable);
    return setting ? setting : kDefaultCommunityUrl;
}

// The system's opener reports nothing back, so the log is the only trace of
// what was asked for.
void open_community_page(rt::World& w) {
    const std::string url = community_url(w);
    if (url.empty()) {
        w.log().line(std::string("Community page: not opened, ") + kCommunityUrlVariable + " is empty");
    } else if (!rt::is_web_address(url)) {
        w.log().line(std::string("Community page: not opened, ") + kCommunityUrlVariable +
                     " is not an http or https address: " + url);
    } else if (rt::open_url(url)) {
        w.log().line("Community page: opening " + url);
    } else {
        w.log().line("Community page: the system could not start its browser for " + url);
    }
}

// ---- end ----

void end_handler::on_create() { visible = false; }

bool end_handler::pressed_this_frame() {
    using rt::Button;
    rt::Input& in = world().input();
    const int pad = globals(world()).pad_slot();
    for (Button b : {Button::a, Button::b, Button::x, Button::y, Button::start, Button::back})
        if (in.pressed(pad, b)) return true;
    return in.any_key_pressed();
}

void end_handler::on_step() {
    if (pressed_this_frame()) {
        open_community_page(world());
        endgame = 1;
    }
    if (!rt::truthy(endgame)) return;
    timer -= 1;
    if (timer < 0) world().end_game();
}

void end_handler::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, endgame, timer);
}

// ---- the progress reset ----

namespace {

// Removes the keys in this order, skipping absent ones; saves only a changed
// file, under the same care as every other save.
void remove_keys(const char* file, const char* section, std::initializer_list<const char*> keys) {
    update_save_file_if_changed(rt::save_path(file), [&](rt::IniFile& ini) {
        bool changed = false;
        for (const char* key : keys) {
            if (!ini.key_exists(section, key)) continue;
            ini.delete_key(section, key);
            changed = true;
        }
        return changed;
    });
}

}  // namespace

// world1_level3 and world1_level4 keep their state; recordings are not touched.
void reset_progress() {
    remove_keys(kUnlockedFile, kUnlockedSection,
                {"world1_level1", "world1_level7a", "world1_level7", "world1_level6", "world1_level2", "world1_level5",
                 "world1_level5a", "world1_level8", "world1_level9"});
    remove_keys(kStarsFile, kStarsSection,
                {"world2_level5a", "world2_level3a", "world2_level1", "world1_level7a", "world1_level9",
                 "world2_level2", "world2_level4"});
}

void leverreset::on_create() {
    create_switch("leverreset");
    take_depth_at_creation();
}

void leverreset::on_room_start() { take_depth_at_room_start(); }

void leverreset::on_collision(rt::Instance& other) {
    if (rt::truthy(static_cast<hero_base&>(other).key_b)) flip = 1;
}

// Forward to the last image, where the progress goes; then straight back to
// the first, where the lever rests again.
void leverreset::on_step() {
    if (!play_throw(*this, flip, powered) || !rt::truthy(powered)) return;
    reset_progress();
    flip = 1;  // it springs back without a second press
    play_throw(*this, flip, powered);
}

void leverreset::vars(rt::VarVisitor& v) {
    switch_base::vars(v);
    RT_VARS(v, powered);
}

// ---- readdata ----

void readdata::on_create() {
    logo::on_create();
    read_unlocked_levels(world());
}

}  // namespace game
