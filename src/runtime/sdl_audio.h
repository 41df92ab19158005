// Sound through SDL_mixer. A machine without a sound card must still run the
// game: the device falls back to SDL's silent "dummy" driver, with one warning.
// The mix leaves headroom: music and effects play below full scale, and a
// limiter after the mix keeps the sum of many sounds from ever clipping.
#pragma once
#include <vector>

#include "runtime/audio.h"

struct Mix_Chunk;

namespace rt {

class Log;

// The share of full scale a group's sounds play at when the player's volume
// for the group is full.
double mix_headroom(SoundGroup group);

// Turns the gain down at once where the mix would pass the ceiling and lets it
// back up slowly, so that loud moments are quieter instead of clipped.
class PeakLimiter {
public:
    static constexpr float kCeiling = 0.97f;  // a little under full scale, also after conversion to 16 bits
    void set_format(int channels, int rate);
    // Interleaved samples, `count` in all.
    void process(float* samples, std::size_t count);

private:
    int channels_ = 2;
    float release_ = 0.9999f;  // per frame of samples, toward full gain
    float gain_ = 1;
};

class SdlAudio final : public AudioDevice {
public:
    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void open(Log& log);
    // Loads every WAV once; a file that cannot be read is reported and stays silent.
    void load(const SoundBank& bank, Log& log);
    bool is_open() const { return open_; }

    void play(const Sound& s, bool loop) override;
    void stop(const Sound& s) override;
    void set_group_volume(SoundGroup group, double volume) override;
    // The mixer volume (0 to MIX_MAX_VOLUME) a sound of the group is played at.
    int channel_volume(SoundGroup group) const;

private:
    static void limit_mix(void* self, unsigned char* stream, int bytes);
    void start_limiter();
    Mix_Chunk* chunk(const Sound& s) const;
    void free_chunks();
    std::vector<Mix_Chunk*> chunks_;  // by sound index
    std::vector<SoundGroup> groups_;  // by sound index
    double volumes_[2] = {1, 1};
    bool open_ = false;
    bool subsystem_ = false;
    bool forced_dummy_ = false;
    PeakLimiter limiter_;
};

}  // namespace rt
