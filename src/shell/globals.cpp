#include "shell/globals.h"

#include "progress/save_files.h"
#include "progress/world_map.h"
#include "shell/rooms.h"

namespace game {

void Globals::visit(rt::VarVisitor& v) {
    v.var("pad", pad);
    v.var("gamepaddesc", gamepaddesc);
    v.var("W1L1", W1L1);
    v.var("W1L2", W1L2);
    v.var("W1L3", W1L3);
    v.var("W1L4", W1L4);
    v.var("W1L5", W1L5);
    v.var("W1L6", W1L6);
    v.var("W1L7", W1L7);
    v.var("W1L8", W1L8);
    v.var("W1L9", W1L9);
    v.var("path", path);
    v.var("pathreversed", pathreversed);
    v.var("next", next);
    v.var("starting", starting);
    v.var("originww", originww);
    v.var("bouncespeed", bouncespeed);
    v.var("VMinX", VMinX);
    v.var("VMaxX", VMaxX);
    v.var("VMinY", VMinY);
    v.var("VMaxY", VMaxY);
}

void Game::prepare(rt::World& w) {
    settings = load_settings();
    apply_settings(settings, w);
}

void Game::draw_overlay(rt::World& w) {
    if (w.presentation.show_timer) draw_timers(w, clock);
}

// The creation settings of each room, run after its placed instances exist.
void Game::room_creation(rt::World& w) {
    switch (w.room_index()) {
        case Controller_Message:
            globals.path = 0;
            globals.starting = 0;
            read_unlocked_levels(w);
            break;
        case Initialize_Variables:
            globals.path = 0;
            globals.starting = 0;
            break;
        case Main_Screen: {
            const rt::Sound& music = w.sound("sound_music");
            if (!w.audio().is_playing(music)) w.audio().loop(music);
            break;
        }
        case world1_map:
            create_map_walker(w);
            break;
        case end_screen: {
            const rt::Sound& music = w.sound("sound_music");
            if (w.audio().is_playing(music)) {
                w.audio().stop(music);
                w.audio().play(w.sound("sound_record_stop"));
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace game
