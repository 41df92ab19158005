/*
 * Ties each sound name to the function that synthesises it and renders entries at a common peak
 * level. The table holds plain function pointers without arguments, so the sounds made from the
 * theme go through small wrappers that fetch the shared rendering. A caller picks an entry by name
 * or walks the table, then renders it, which also checks the samples.
 */
#include "catalogue.hpp"

#include <cmath>
#include <stdexcept>

#include "effects.hpp"
#include "music.hpp"

namespace sfx {

namespace {

// The record-stop sound plays the theme itself, so it is rendered once and shared.
const Audio& theme() {
    // Rendered on the first call and kept for the rest of the run. It is normalised here so that
    // the record-stop sound starts from the theme at its final level.
    static const Audio rendered = [] {
        Audio audio = renderTheme();
        normalisePeak(audio, kPeakDbfs);
        return audio;
    }();
    return rendered;
}

// Returns a copy, so the normalising in renderSound cannot alter the cached theme.
Audio themeCopy() { return theme(); }
Audio recordStopOfTheme() { return recordStop(theme()); }

bool allFinite(const Audio& audio) {
    for (const Samples* channel : {&audio.left, &audio.right})
        for (double s : *channel)
            if (!std::isfinite(s)) return false;
    return true;
}

}  // namespace

const std::vector<SoundEntry>& soundCatalogue() {
    static const std::vector<SoundEntry> kSounds{
        {"sound_music", true, themeCopy},
        {"sound_record_stop", false, recordStopOfTheme},
        {"sound_land", false, landThud},
        {"sound_jump1", false, jumpBoing},
        {"sound_jump2", false, jumpWhoosh},
        {"sound_jump3", false, jumpSpring},
        {"sound_jump4", false, jumpPip},
        {"sound_jump5", false, jumpHop},
        {"sound_stomp1", false, stompSquish},
        {"sound_stomp2", false, stompBonk},
        {"sound_stomp3", false, stompSquelch},
        {"sound_star", false, starJingle},
        {"sound_door", false, doorCreak},
        {"sound_key", false, keyJingle},
        {"sound_lever", false, leverClunk},
        {"sound_cannon", false, cannonBoom},
        {"sound_explosion", false, explosionBurst},
        {"sound_death", false, deathWail},
        {"sound_revive", false, reviveChime},
        {"sound_pause", false, pauseBlip},
        {"sound_barrier", false, barrierGrind},
    };
    return kSounds;
}

// Compares by content and returns null for an unknown name. The pointer leads into the static
// table, so it stays valid and must not be freed.
const SoundEntry* findSound(std::string_view name) {
    for (const SoundEntry& entry : soundCatalogue())
        if (name == entry.name) return &entry;
    return nullptr;
}

std::string wavFileName(const SoundEntry& entry) { return std::string(entry.name) + ".wav"; }

Audio renderSound(const SoundEntry& entry) {
    Audio audio = entry.render();
    // Must come before normalising: peakOf passes over a NaN, and an infinite peak would make the
    // gain zero. Pure silence is accepted and stays silent.
    if (audio.frames() == 0 || !allFinite(audio))
        throw std::runtime_error(std::string(entry.name) + ": synthesis produced no usable samples");
    normalisePeak(audio, kPeakDbfs);
    return audio;
}

}  // namespace sfx
