#include "runtime/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/log.h"

namespace rt {

namespace {

constexpr int kChannels = 32;
constexpr float kReleaseSeconds = 0.25f;
// Every sound is made to peak just under full scale. At the player's full
// volume the music lies under the effects, and both leave room for the other.
constexpr double kMusicHeadroom = 0.45;
constexpr double kEffectsHeadroom = 0.60;

// Starts the audio subsystem and the mixer; on failure leaves both stopped.
// The mix is made in floating point, which SDL sums without clipping, so the
// limiter sees the true sum and no sound is cut off before it.
bool start_mixer(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    return true;
}

}  // namespace

double mix_headroom(SoundGroup group) { return group == SoundGroup::music ? kMusicHeadroom : kEffectsHeadroom; }

void PeakLimiter::set_format(int channels, int rate) {
    channels_ = std::max(1, channels);
    release_ = std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(1, rate))));
    gain_ = 1;
}

void PeakLimiter::process(float* samples, std::size_t count) {
    const auto step = static_cast<std::size_t>(channels_);
    for (std::size_t i = 0; i + step <= count; i += step) {
        float peak = 0;
        for (std::size_t c = 0; c < step; ++c) {
            float& v = samples[i + c];
            if (!std::isfinite(v)) v = 0;
            peak = std::max(peak, std::fabs(v));
        }
        if (peak * gain_ > kCeiling) gain_ = kCeiling / peak;
        for (std::size_t c = 0; c < step; ++c) samples[i + c] = std::clamp(samples[i + c] * gain_, -kCeiling, kCeiling);
        gain_ = 1 - (1 - gain_) * release_;
    }
}

void SdlAudio::limit_mix(void* self, unsigned char* stream, int bytes) {
    static_cast<SdlAudio*>(self)->limiter_.process(reinterpret_cast<float*>(stream),
                                                   static_cast<std::size_t>(bytes) / sizeof(float));
}

void SdlAudio::start_limiter() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_F32SYS) return;
    limiter_.set_format(channels, rate);
    Mix_SetPostMix(&SdlAudio::limit_mix, this);
}

SdlAudio::~SdlAudio() {
    join();
    if (open_) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        free_chunks();
        Mix_CloseAudio();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The silent driver was our choice for this run, not a setting to leave behind.
    if (forced_dummy_) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

void SdlAudio::open(Log& log) {
    if (worker_.joinable() || joined_) return;
    log_ = &log;
    worker_ = std::thread([this] { work(); });
}

void SdlAudio::load(const SoundBank& bank) { give_bank(&bank); }

void SdlAudio::give_bank(const SoundBank* bank) {
    if (bank_given_) return;
    bank_given_ = true;
    bank_.set_value(bank);
}

void SdlAudio::work() {
    open_device();
    const SoundBank* bank = bank_.get_future().get();
    if (open_ && bank) load_chunks(*bank);
    worker_done_.store(true, std::memory_order_release);
}

void SdlAudio::open_device() {
    std::string first_error;
    if (start_mixer(first_error)) {
        open_ = subsystem_ = true;
        start_limiter();
        return;
    }
    // The environment's choice of driver wins over a normal hint, so override it.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    forced_dummy_ = true;
    std::string second_error;
    if (start_mixer(second_error)) {
        open_ = subsystem_ = true;
        start_limiter();
        messages_.push_back("warning: no sound device (" + first_error + "); the game runs silently");
        return;
    }
    messages_.push_back("warning: no sound device (" + first_error + "; " + second_error + "); the game runs silently");
}

void SdlAudio::free_chunks() {
    for (Mix_Chunk* c : chunks_)
        if (c) Mix_FreeChunk(c);
    chunks_.clear();
    for (Mix_Music* m : tunes_)
        if (m) Mix_FreeMusic(m);
    tunes_.clear();
}

void SdlAudio::load_chunks(const SoundBank& bank) {
    chunks_.assign(bank.all().size(), nullptr);
    tunes_.assign(bank.all().size(), nullptr);
    groups_.assign(bank.all().size(), SoundGroup::effects);
    for (const auto& s : bank.all()) {
        const auto i = static_cast<std::size_t>(s->index);
        groups_[i] = s->group;
        // A tune is opened here, so that a file that cannot be read is
        // reported now, as an effect's is, not when it is first played.
        if (s->group == SoundGroup::music) tunes_[i] = Mix_LoadMUS(s->file.c_str());
        else chunks_[i] = Mix_LoadWAV(s->file.c_str());
        if (!chunks_[i] && !tunes_[i])
            messages_.push_back("warning: " + s->file + ": cannot load sound '" + s->name + "': " + Mix_GetError());
    }
}

// The worker waits for the sounds; a platform going before it gave them lets it finish.
void SdlAudio::join() {
    if (!worker_.joinable()) return;
    give_bank(nullptr);
    worker_.join();
}

bool SdlAudio::ready() {
    if (joined_) return true;
    if (!worker_.joinable() || !worker_done_.load(std::memory_order_acquire)) return false;
    join();
    joined_ = true;
    if (log_)
        for (const std::string& m : messages_) log_->aside(m);
    messages_.clear();
    std::vector<const Sound*> loops;
    loops.swap(waiting_loops_);
    for (const Sound* s : loops) play(*s, true);
    return true;
}

void SdlAudio::wait_ready() {
    if (!worker_.joinable()) return;
    give_bank(nullptr);  // no sounds to load, if none were given
    while (!ready()) SDL_Delay(1);
}

Mix_Chunk* SdlAudio::chunk(const Sound& s) const {
    if (s.index < 0 || static_cast<std::size_t>(s.index) >= chunks_.size()) return nullptr;
    return chunks_[static_cast<std::size_t>(s.index)];
}

Mix_Music* SdlAudio::tune(const Sound& s) const {
    if (s.index < 0 || static_cast<std::size_t>(s.index) >= tunes_.size()) return nullptr;
    return tunes_[static_cast<std::size_t>(s.index)];
}

void SdlAudio::play_tune(const Sound& s, Mix_Music* m, bool loop) {
    Mix_VolumeMusic(channel_volume(SoundGroup::music));
    if (Mix_PlayMusic(m, loop ? -1 : 1) == 0) tune_playing_ = s.index;
}

void SdlAudio::play(const Sound& s, bool loop) {
    if (!ready()) {
        if (loop && std::find(waiting_loops_.begin(), waiting_loops_.end(), &s) == waiting_loops_.end())
            waiting_loops_.push_back(&s);
        return;
    }
    if (Mix_Music* m = tune(s)) return play_tune(s, m, loop);
    Mix_Chunk* c = chunk(s);
    if (!c) return;
    const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch >= 0) Mix_Volume(ch, channel_volume(s.group));
}

int SdlAudio::channel_volume(SoundGroup group) const {
    return static_cast<int>(std::lround(volumes_[static_cast<int>(group)] * mix_headroom(group) * MIX_MAX_VOLUME));
}

// Channels are shared by both groups, so each playing one is set by the group
// of the chunk it plays.
void SdlAudio::set_group_volume(SoundGroup group, double volume) {
    volumes_[static_cast<int>(group)] = volume;
    if (!ready() || !open_) return;
    if (group == SoundGroup::music) Mix_VolumeMusic(channel_volume(group));
    for (int ch = 0; ch < kChannels; ++ch) {
        if (!Mix_Playing(ch)) continue;
        const Mix_Chunk* playing = Mix_GetChunk(ch);
        for (std::size_t i = 0; i < chunks_.size(); ++i)
            if (chunks_[i] == playing && groups_[i] == group) Mix_Volume(ch, channel_volume(group));
    }
}

void SdlAudio::stop(const Sound& s) {
    if (!ready()) {
        waiting_loops_.erase(std::remove(waiting_loops_.begin(), waiting_loops_.end(), &s), waiting_loops_.end());
        return;
    }
    if (tune(s)) {
        if (tune_playing_ != s.index) return;  // another tune took its place
        Mix_HaltMusic();
        tune_playing_ = -1;
        return;
    }
    Mix_Chunk* c = chunk(s);
    if (!c) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) Mix_HaltChannel(ch);
}

}  // namespace rt
