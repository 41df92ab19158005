// Sound through SDL_mixer. A machine without a sound card must still run the
// game: the device falls back to SDL's silent "dummy" driver, with one warning.
#pragma once
#include <vector>

#include "runtime/audio.h"

struct Mix_Chunk;

namespace rt {

class Log;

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
    Mix_Chunk* chunk(const Sound& s) const;
    void free_chunks();
    std::vector<Mix_Chunk*> chunks_;  // by sound index
    std::vector<SoundGroup> groups_;  // by sound index
    double volumes_[2] = {1, 1};
    bool open_ = false;
    bool subsystem_ = false;
    bool forced_dummy_ = false;
};

}  // namespace rt
