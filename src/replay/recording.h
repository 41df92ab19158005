#pragma once

// The per-room recording file: nine sections, one per input channel, each
// holding the keys "1".."N" for the frames of the hero's last run through the
// room. Key "1" is always 0 because the hero's first frame is stored under 2.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "player/channels.h"
#include "runtime/ini.h"
#include "runtime/number_map.h"

namespace replay {

// The most bytes a recording of `frames` frames can take as the game writes
// it: one "key=value" line per frame and channel, key "1" holding 0, then
// eight channels of 0 or 1 and a stick value of at most 24 characters (the
// longest shortest form of a double).
constexpr std::size_t recording_bytes_bound(long frames) {
    if (frames < 1) return 0;  // no sections at all
    std::size_t digits = 0;    // of the keys 1 .. frames
    for (long first = 1, width = 1; first <= frames; first *= 10, ++width) {
        const long last = first * 10 - 1 < frames ? first * 10 - 1 : frames;
        digits += static_cast<std::size_t>((last - first + 1) * width);
    }
    std::size_t headers = 0;  // "[name]\n", and a blank line between sections
    for (std::string_view name : kChannelNames) headers += name.size() + 3;
    headers += kChannelNames.size() - 1;
    const auto n = static_cast<std::size_t>(frames);
    constexpr std::size_t kFlagValue = 1, kStickValue = 24, kLineExtras = 2;  // '=' and '\n'
    const std::size_t first_values = kChannelNames.size() * kFlagValue;
    const std::size_t later_values = (n - 1) * ((kChannelNames.size() - 1) * kFlagValue + kStickValue);
    return headers + kChannelNames.size() * (digits + kLineExtras * n) + first_values + later_values;
}

// What the game reads back as a recording: whatever it writes.
inline constexpr std::size_t kMaxRecordingBytes = recording_bytes_bound(kMaxRecordedFrames);

// Replaces the section with keys 1 .. pos-1, at most kMaxRecordedFrames of
// them; frames the map lacks are 0.
void store_input(rt::IniFile& file, std::string_view section, const rt::NumberMap& map, long pos);

// Reads keys 1, 2, ... until the first missing key after "1". A missing key
// "1" reads as 1 and an unreadable value as 0, so the map always holds key 1
// and never a NaN or an infinity. Unreadable values are listed in `problems`
// (when given) as "<file>: [section] key k: ..." lines.
void load_input(const rt::IniFile& file, std::string_view section, rt::NumberMap& map,
                std::vector<std::string>* problems = nullptr);

// "<room_name>.ini" in the save folder.
std::string recording_path(const std::string& room_name);

// Stores the nine channels in order and saves. False when nothing was saved:
// the save failed, or the file would hold more than kMaxRecordingBytes (other
// sections kept in it count too), which the reader would refuse. `note` then
// says why, naming the file; it also tells of a run longer than a recording
// keeps, whose first kMaxRecordedFrames frames are saved.
bool write_recording(const std::string& room_name, const Channels& channels, long pos, std::string* note = nullptr);

// A missing file gives nine maps holding only 1 under frame 1. Damage in the
// file (skipped lines, unreadable values) is listed in `problems` when given.
Channels read_recording(const std::string& room_name, std::vector<std::string>* problems = nullptr);

}  // namespace replay
