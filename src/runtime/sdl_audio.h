// Sound through SDL_mixer. A machine without a sound card must still run the
// game: the device falls back to SDL's silent "dummy" driver, with one warning.
// Opening the device can take SDL a long while (probing for a sound card that
// is not there), so it is opened, and the sounds loaded, on a worker thread:
// the game starts silent and the sound joins when the device is ready.
// The mix leaves headroom: music and effects play below full scale, and a
// limiter after the mix keeps the sum of many sounds from ever clipping.
// Effects are decoded whole, ready to start at once; music is streamed from
// its file (decoded whole in the mix's format it would hold several times the
// file's size), one tune at a time: a tune started stops the one playing.
#pragma once
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "runtime/audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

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

    // Starts opening the device on the worker; its warnings go to `log` when
    // the sound joins. Called once.
    void open(Log& log);
    // Gives the worker the sounds to load, every WAV once, once the device is
    // open; a file that cannot be read is reported and stays silent.
    void load(const SoundBank& bank);
    // On the game's thread: takes the device over once the worker is done.
    bool ready() override;
    // Blocks until the sound has joined (or the device could not be opened).
    void wait_ready();

    void play(const Sound& s, bool loop) override;
    void stop(const Sound& s) override;
    void set_group_volume(SoundGroup group, double volume) override;
    // The mixer volume (0 to MIX_MAX_VOLUME) a sound of the group is played at.
    int channel_volume(SoundGroup group) const;

private:
    static void limit_mix(void* self, unsigned char* stream, int bytes);
    void start_limiter();
    // The worker: opens the device, then loads the sounds once they are given.
    void work();
    void open_device();
    void load_chunks(const SoundBank& bank);
    void give_bank(const SoundBank* bank);
    void join();
    Mix_Chunk* chunk(const Sound& s) const;
    Mix_Music* tune(const Sound& s) const;
    void play_tune(const Sound& s, Mix_Music* m, bool loop);
    void free_chunks();
    // Until the sound joined, the worker owns everything below but the
    // volumes and the loops asked for; after, the game's thread does.
    std::thread worker_;
    std::promise<const SoundBank*> bank_;  // null when the platform goes before giving one
    bool bank_given_ = false;
    std::atomic<bool> worker_done_{false};
    bool joined_ = false;
    Log* log_ = nullptr;
    std::vector<std::string> messages_;        // the worker's warnings, for the log
    std::vector<const Sound*> waiting_loops_;  // looped while silent: they start when the sound joins
    std::vector<Mix_Chunk*> chunks_;           // by sound index, null for music
    std::vector<Mix_Music*> tunes_;            // by sound index, null for effects
    int tune_playing_ = -1;                    // the sound index of the tune streamed
    std::vector<SoundGroup> groups_;           // by sound index
    double volumes_[2] = {1, 1};
    bool open_ = false;
    bool subsystem_ = false;
    bool forced_dummy_ = false;
    PeakLimiter limiter_;
};

}  // namespace rt
