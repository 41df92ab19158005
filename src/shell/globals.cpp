/*
 * Carries out the shell's part of the world's hooks and keeps two registries that other folders
 * fill: the room-start rules and the hero hooks. Settings are loaded and applied in prepare, and
 * room_creation sets up a room before it runs the rules registered for it.
 */
#include "shell/globals.h"

#include <utility>
#include <vector>

#include "shell/hero_hooks.h"
#include "shell/rooms.h"

namespace game {

namespace {
// A static inside a function is built on the first call, so a RoomStartRule constructed during
// static initialisation finds the list ready, whichever source file is initialised first.
std::vector<std::pair<int, RoomStart>>& room_start_rules() {
    static std::vector<std::pair<int, RoomStart>> rules;
    return rules;
}
}  // namespace

HeroHooks& hero_hooks() {
    static HeroHooks hooks;
    return hooks;
}

RoomStartRule::RoomStartRule(int room, RoomStart start) { room_start_rules().emplace_back(room, start); }

void Globals::visit(rt::VarVisitor& v) {
    RT_VARS(v, pad, gamepaddesc, W1L1, W1L2, W1L3, W1L4, W1L5, W1L6, W1L7, W1L8, W1L9, path, pathreversed);
    RT_VARS(v, next, starting, originww, bouncespeed, VMinX, VMaxX, VMinY, VMaxY);
}

void Game::prepare(rt::World& w) {
    settings = load_settings();
    apply_settings(settings, w);
}

void Game::draw_overlay(rt::World& w) {
    if (w.presentation.show_timer) draw_timers(w, clock);
}

// The world map starts whichever level the door left by routes to.
void Game::rooms_ahead(const rt::World& w, std::vector<int>& out) const {
    if (w.room_index() == world1_map && globals.next.index >= 0) out.push_back(globals.next.index);
}

// The creation settings of each room, run after its placed instances exist.
void Game::room_creation(rt::World& w) {
    switch (w.room_index()) {
        case Controller_Message:
            globals.path = 0;
            globals.starting = 0;
            break;
        case Initialize_Variables:
            globals.path = 0;
            globals.starting = 0;
            break;
        case Main_Screen: {
            const rt::Sound& music = w.sound("sound_music");
            // Music that is still playing goes on, instead of a second loop starting on top of it.
            if (!w.audio().is_playing(music)) w.audio().loop(music);
            break;
        }
        case end_screen: {
            const rt::Sound& music = w.sound("sound_music");
            // The record stop is heard only when there was music to cut off.
            if (w.audio().is_playing(music)) {
                w.audio().stop(music);
                w.audio().play(w.sound("sound_record_stop"));
            }
            break;
        }
        default: break;
    }
    // Every rule whose room matches runs, so a room may have several.
    for (const auto& [room, start] : room_start_rules())
        if (room == w.room_index()) start(w);
}

}  // namespace game
