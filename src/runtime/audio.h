// Sound: play once, loop, stop, is-playing. Whether a sound is playing is
// tracked in frames by the runtime itself, so the game reads the same answer
// with or without an audio device; the device only makes it heard.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace rt {

// The player sets one volume for the music and one for everything else.
enum class SoundGroup { music, effects };

struct Sound {
    std::string name;
    std::string file;
    double seconds = 0;
    int index = 0;
    SoundGroup group = SoundGroup::effects;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void play(const Sound& s, bool loop) = 0;
    virtual void stop(const Sound& s) = 0;
    // 0 (silent) to 1 (as the file is); applies to sounds already playing too.
    virtual void set_group_volume(SoundGroup group, double volume) = 0;
    // Whether the device plays yet: a device that opens in the background
    // stays silent until it is ready (sounds asked for before are not heard,
    // loops join when it is).
    virtual bool ready() { return true; }
};

class SoundBank {
public:
    // Reads sounds.json and each WAV header for its length; throws AssetError.
    void load(const std::string& manifest, const std::string& dir, bool require_files);
    void add(Sound s);
    const Sound* find(std::string_view name) const;
    const Sound& get(std::string_view name) const;
    const std::vector<std::unique_ptr<Sound>>& all() const { return sounds_; }

private:
    std::vector<std::unique_ptr<Sound>> sounds_;
    std::unordered_map<std::string, Sound*> by_name_;
};

class Audio {
public:
    // The device hears the volumes set so far.
    void set_device(AudioDevice* d);
    void set_clock(const long long* frame, const double* room_speed) { frame_ = frame, speed_ = room_speed; }
    void play(const Sound& s);
    void loop(const Sound& s);
    void stop(const Sound& s);
    bool is_playing(const Sound& s) const;
    // The player's volume of a group, 0 to 1 (clamped). It only changes what
    // is heard: what plays, and for how long, stays the same at any volume.
    void set_volume(SoundGroup group, double volume);
    double volume(SoundGroup group) const { return volumes_[static_cast<int>(group)]; }
    // Names of the sounds started during the current frame (for the trace).
    const std::vector<std::string>& started_this_frame() const { return started_; }
    void begin_frame() { started_.clear(); }

private:
    struct Playing {
        bool looping = false;
        long long until_frame = 0;
    };
    long long now() const { return frame_ ? *frame_ : 0; }
    AudioDevice* device_ = nullptr;
    const long long* frame_ = nullptr;
    const double* speed_ = nullptr;
    std::unordered_map<const Sound*, Playing> playing_;
    std::vector<std::string> started_;
    double volumes_[2] = {1, 1};
};

}  // namespace rt
