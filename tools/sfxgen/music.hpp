#pragma once
// The main theme: sixteen bars in A minor at 90 beats per minute, an A section
// that states the tune and a B section that lifts it, rendered as a seamless
// stereo loop.
#include <cstddef>

#include "audio.hpp"

namespace sfx {

std::size_t themeLoopFrames();
Audio renderTheme();

}  // namespace sfx
