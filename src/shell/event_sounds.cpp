/*
 * Turns a cue into a played sound by way of its name and a table of pointers kept in the Game
 * object. The first cue asked for fills the whole table; later ones only index it.
 */
#include "shell/event_sounds.h"

#include "shell/globals.h"

namespace game {

namespace {

const rt::Sound* cue_sound(rt::World& w, Cue c) {
    CueSounds& cues = game_of(w).cue_sounds;
    if (!cues.resolved) {
        // A null result stays in the table and is not looked up again; play_cue skips it.
        for (std::size_t i = 0; i < cues.sounds.size(); ++i)
            cues.sounds[i] = w.assets().sounds.find(cue_sound_name(static_cast<Cue>(i)));
        cues.resolved = true;
    }
    return cues.sounds[static_cast<std::size_t>(c)];
}

bool near_view(const rt::View& v, double x, double y) {
    const double mx = v.w / 2, my = v.h / 2;
    // For a 1280 by 720 view at (0, 0), x may run from -640 to 1920 and y from -360 to 1080.
    return x >= v.x - mx && x <= v.x + v.w + mx && y >= v.y - my && y <= v.y + v.h + my;
}

}  // namespace

const char* cue_sound_name(Cue c) {
    switch (c) {
        case Cue::death: return "sound_death";
        case Cue::revival: return "sound_revive";
        case Cue::door: return "sound_door";
        case Cue::key: return "sound_key";
        case Cue::lever: return "sound_lever";
        case Cue::cannon: return "sound_cannon";
        case Cue::explosion: return "sound_explosion";
        case Cue::pause: return "sound_pause";
        case Cue::barrier: return "sound_barrier";
        case Cue::count: break;
    }
    return "";
}

void play_cue(rt::World& w, Cue c) {
    if (const rt::Sound* s = cue_sound(w, c)) w.audio().play(*s);
}

void play_cue_near_view(rt::World& w, Cue c, double x, double y) {
    if (near_view(w.view(), x, y)) play_cue(w, c);
}

}  // namespace game
