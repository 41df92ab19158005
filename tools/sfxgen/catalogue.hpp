#pragma once
// Every sound the game loads, by the name it asks for.
#include <string>
#include <string_view>
#include <vector>

#include "audio.hpp"

namespace sfx {

constexpr double kPeakDbfs = -1.0;

struct SoundEntry {
    const char* name;
    bool loop;
    Audio (*render)();
};

const std::vector<SoundEntry>& soundCatalogue();
const SoundEntry* findSound(std::string_view name);
std::string wavFileName(const SoundEntry& entry);
// Renders one sound and brings its peak to kPeakDbfs.
Audio renderSound(const SoundEntry& entry);

}  // namespace sfx
