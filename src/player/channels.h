// The nine input channels the hero keeps for every frame of a run, in the
// order of the recording file's sections (replay/recording.h).
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

#include "runtime/number_map.h"

namespace replay {

inline constexpr std::array<std::string_view, 9> kChannelNames = {"leftbutton", "rightbutton",  "upbutton",
                                                                  "downbutton", "abutton",      "bbutton",
                                                                  "xbutton",    "righttrigger", "leftstickvalue"};

// Positions of the channels in kChannelNames and in Channels::maps.
enum Channel : std::size_t { ch_left, ch_right, ch_up, ch_down, ch_a, ch_b, ch_x, ch_trigger, ch_stick };

struct Channels {
    std::array<rt::NumberMap, 9> maps;
};

// The longest run a recording keeps: four hours at 30 frames a second. The
// frames after it are not written, and the past self stands still there.
inline constexpr long kMaxRecordedFrames = 432'000;

}  // namespace replay
