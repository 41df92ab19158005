#pragma once

// The per-room recording file: nine sections, one per input channel, each
// holding the keys "1".."N" for the frames of the hero's last run through the
// room. Key "1" is always 0 because the hero's first frame is stored under 2.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ini.h"
#include "runtime/number_map.h"

namespace replay {

inline constexpr std::array<std::string_view, 9> kChannelNames = {
    "leftbutton", "rightbutton", "upbutton",     "downbutton",    "abutton",
    "bbutton",    "xbutton",     "righttrigger", "leftstickvalue"};

// Positions of the channels in kChannelNames and in Channels::maps.
enum Channel : std::size_t { ch_left, ch_right, ch_up, ch_down, ch_a, ch_b, ch_x, ch_trigger, ch_stick };

struct Channels {
    std::array<rt::NumberMap, 9> maps;
};

// Replaces the section with keys 1 .. pos-1; frames the map lacks are 0.
void store_input(rt::IniFile& file, std::string_view section, const rt::NumberMap& map, long pos);

// Reads keys 1, 2, ... until the first missing key after "1". A missing key
// "1" reads as 1 and an unreadable value as 0, so the map always holds key 1
// and never a NaN or an infinity. Unreadable values are listed in `problems`
// (when given) as "<file>: [section] key k: ..." lines.
void load_input(const rt::IniFile& file, std::string_view section, rt::NumberMap& map,
                std::vector<std::string>* problems = nullptr);

// "<room_name>.ini" in the save folder.
std::string recording_path(const std::string& room_name);

// Stores the nine channels in order and saves; false if the save failed.
bool write_recording(const std::string& room_name, const Channels& channels, long pos);

// A missing file gives nine maps holding only 1 under frame 1. Damage in the
// file (skipped lines, unreadable values) is listed in `problems` when given.
Channels read_recording(const std::string& room_name, std::vector<std::string>* problems = nullptr);

}  // namespace replay
