/*
 * Reads the list of sounds with their lengths and tracks in frames which of them are playing.
 * SoundBank owns the sounds, and Audio uses their addresses as keys, so the bank has to stay alive
 * while Audio refers to them. Starting a sound records its name and when it ends, then passes the
 * call to the device if one is set; is_playing answers from that record alone.
 */
#include "runtime/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>

#include "runtime/errors.h"

namespace rt {

namespace {

// Length of a PCM WAV file from its header; 0 when the header is not understood.
double wav_seconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives -1, distinct from 0, so that load can tell a missing file
    // from an odd header.
    if (!in) return -1;
    char riff[12];
    if (!in.read(riff, 12) || std::string(riff, 4) != "RIFF" || std::string(riff + 8, 4) != "WAVE") return 0;
    std::uint32_t byte_rate = 0;
    // Walks the chunks in file order; 176400 bytes of data at a byte rate of 88200 give 2 seconds.
    // A data chunk met before any fmt chunk gives 0.
    while (in) {
        char id[4];
        std::uint32_t size = 0;
        if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(&size), 4)) break;
        std::string tag(id, 4);
        if (tag == "fmt ") {
            char fmt[16] = {};
            in.read(fmt, std::min<std::uint32_t>(size, 16));
            std::memcpy(&byte_rate, fmt + 8, 4);
            if (size > 16) in.seekg(size - 16, std::ios::cur);
        } else if (tag == "data") {
            return byte_rate ? double(size) / byte_rate : 0;
        } else {
            // Chunks are padded to an even length that size leaves out: one of 5 bytes is skipped
            // by 6.
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 0;
}

}  // namespace

void SoundBank::load(const std::string& manifest, const std::string& dir, bool require_files) {
    std::ifstream in(manifest);
    if (!in) throw AssetError(manifest + ": cannot read the sound list");
    nlohmann::json doc;
    try {
        in >> doc;
        for (const auto& j : doc.at("sounds")) {
            Sound s;
            s.name = j.at("name").get<std::string>();
            s.file = dir + "/" + j.at("file").get<std::string>();
            s.seconds = wav_seconds(s.file);
            const std::string group = j.value("group", "effects");
            if (group != "music" && group != "effects")
                throw AssetError(manifest + ": sound '" + s.name + "': group must be \"music\" or \"effects\"");
            s.group = group == "music" ? SoundGroup::music : SoundGroup::effects;
            if (s.seconds < 0) {
                if (require_files) throw AssetError(s.file + ": sound file is missing or unreadable");
                // The sound still joins the bank; with length 0, is_playing is false as soon as it
                // is started with play.
                s.seconds = 0;
            }
            add(std::move(s));
        }
    } catch (const nlohmann::json::exception& e) {
        throw AssetError(manifest + ": " + e.what());
    }
}

void SoundBank::add(Sound s) {
    if (by_name_.count(s.name)) return;
    s.index = static_cast<int>(sounds_.size());
    // Held by pointer, so the addresses in by_name_ and Audio's map survive growth of the vector.
    sounds_.push_back(std::make_unique<Sound>(std::move(s)));
    by_name_[sounds_.back()->name] = sounds_.back().get();
}

const Sound* SoundBank::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

const Sound& SoundBank::get(std::string_view name) const {
    if (const Sound* s = find(name)) return *s;
    throw AssetError("sound '" + std::string(name) + "' is not in sounds.json");
}

void Audio::set_device(AudioDevice* d) {
    device_ = d;
    if (!device_) return;
    for (SoundGroup g : {SoundGroup::music, SoundGroup::effects}) device_->set_group_volume(g, volume(g));
}

void Audio::set_volume(SoundGroup group, double volume) {
    // clamp would let a NaN through, so a value that is not finite becomes full volume.
    const double v = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1.0;
    volumes_[static_cast<int>(group)] = v;
    if (device_) device_->set_group_volume(group, v);
}

void Audio::play(const Sound& s) {
    double fps = speed_ ? *speed_ : 30;
    // Rounded up to whole frames: 0.51 seconds at 30 a second is 15.3, so 16, and a start at frame
    // 100 plays through frame 115. A later change of speed does not move the end.
    playing_[&s] = Playing{false, now() + static_cast<long long>(std::ceil(s.seconds * fps))};
    started_.push_back(s.name);
    if (device_) device_->play(s, false);
}

void Audio::loop(const Sound& s) {
    playing_[&s] = Playing{true, 0};
    started_.push_back(s.name);
    if (device_) device_->play(s, true);
}

void Audio::stop(const Sound& s) {
    playing_.erase(&s);
    if (device_) device_->stop(s);
}

bool Audio::is_playing(const Sound& s) const {
    auto it = playing_.find(&s);
    if (it == playing_.end()) return false;
    return it->second.looping || now() < it->second.until_frame;
}

}  // namespace rt
