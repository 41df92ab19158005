#pragma once
// A circular stereo timeline for music that must loop without a seam.
#include <cstddef>

#include "audio.hpp"

namespace sfx {

// Voices placed near the end wrap round to the start, so whatever rings past
// the last frame is heard at the top of the next repeat, as if the music had
// always been playing. A mono send feeds a shared reverb.
class LoopMixer {
public:
    explicit LoopMixer(std::size_t frames);

    std::size_t frames() const { return left_.size(); }
    // `pan` runs from -1 (left) to 1 (right) with constant power.
    void add(const Samples& voice, std::size_t start, double gain, double pan, double send);
    // The reverb runs over the loop twice and only the second lap is kept: its
    // state at the seam is then the one a listener hears on every repeat.
    Audio finish(double roomSize, double damping) const;

private:
    Samples left_;
    Samples right_;
    Samples send_;
};

}  // namespace sfx
