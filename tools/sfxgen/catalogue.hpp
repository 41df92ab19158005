#pragma once
// Every sound the game loads, by the name it asks for.
#include <string>
#include <string_view>
#include <vector>

#include "audio.hpp"

namespace sfx {

constexpr double kPeakDbfs = -1.0;

struct SoundSpec {
    const char* name;
    bool loop;
    Audio (*render)();
};

const std::vector<SoundSpec>& soundCatalogue();
const SoundSpec* findSound(std::string_view name);
std::string wavFileName(const SoundSpec& spec);
// Renders one sound and brings its peak to kPeakDbfs.
Audio renderSound(const SoundSpec& spec);

}  // namespace sfx
