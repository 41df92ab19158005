#include "runtime/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <string>

#include "runtime/log.h"

namespace rt {

namespace {

constexpr int kChannels = 32;

// Starts the audio subsystem and the mixer; on failure leaves both stopped.
bool start_mixer(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    return true;
}

}  // namespace

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        free_chunks();
        Mix_CloseAudio();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The silent driver was our choice for this run, not a setting to leave behind.
    if (forced_dummy_) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

void SdlAudio::open(Log& log) {
    if (open_) return;
    std::string first_error;
    if (start_mixer(first_error)) {
        open_ = subsystem_ = true;
        return;
    }
    // The environment's choice of driver wins over a normal hint, so override it.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    forced_dummy_ = true;
    std::string second_error;
    if (start_mixer(second_error)) {
        open_ = subsystem_ = true;
        log.line("warning: no sound device (" + first_error + "); the game runs silently");
        return;
    }
    log.line("warning: no sound device (" + first_error + "; " + second_error + "); the game runs silently");
}

void SdlAudio::free_chunks() {
    for (Mix_Chunk* c : chunks_)
        if (c) Mix_FreeChunk(c);
    chunks_.clear();
}

void SdlAudio::load(const SoundBank& bank, Log& log) {
    if (!open_) return;
    Mix_HaltChannel(-1);
    free_chunks();
    chunks_.assign(bank.all().size(), nullptr);
    groups_.assign(bank.all().size(), SoundGroup::effects);
    for (const auto& s : bank.all()) {
        groups_[static_cast<std::size_t>(s->index)] = s->group;
        Mix_Chunk* c = Mix_LoadWAV(s->file.c_str());
        if (!c) {
            log.line("warning: " + s->file + ": cannot load sound '" + s->name + "': " + Mix_GetError());
            continue;
        }
        chunks_[static_cast<std::size_t>(s->index)] = c;
    }
}

Mix_Chunk* SdlAudio::chunk(const Sound& s) const {
    if (s.index < 0 || static_cast<std::size_t>(s.index) >= chunks_.size()) return nullptr;
    return chunks_[static_cast<std::size_t>(s.index)];
}

void SdlAudio::play(const Sound& s, bool loop) {
    Mix_Chunk* c = chunk(s);
    if (!c) return;
    const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch >= 0) Mix_Volume(ch, channel_volume(s.group));
}

int SdlAudio::channel_volume(SoundGroup group) const {
    return static_cast<int>(std::lround(volumes_[static_cast<int>(group)] * MIX_MAX_VOLUME));
}

// Channels are shared by both groups, so each playing one is set by the group
// of the chunk it plays.
void SdlAudio::set_group_volume(SoundGroup group, double volume) {
    volumes_[static_cast<int>(group)] = volume;
    if (!open_) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (!Mix_Playing(ch)) continue;
        const Mix_Chunk* playing = Mix_GetChunk(ch);
        for (std::size_t i = 0; i < chunks_.size(); ++i)
            if (chunks_[i] == playing && groups_[i] == group) Mix_Volume(ch, channel_volume(group));
    }
}

void SdlAudio::stop(const Sound& s) {
    Mix_Chunk* c = chunk(s);
    if (!c) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) Mix_HaltChannel(ch);
}

}  // namespace rt
