/*
 * Sums mono voices into a wrapped stereo loop: add() builds the dry channels and the reverb send,
 * and finish() mixes the room into a copy, so the mixer itself stays unchanged.
 */
#include "loop_mixer.hpp"

#include <cmath>
#include <stdexcept>

#include "dsp.hpp"

namespace sfx {

LoopMixer::LoopMixer(std::size_t frames) : left_(frames, 0.0), right_(frames, 0.0), send_(frames, 0.0) {
    // The wrap in add() takes a remainder by frames(), which must not be zero.
    if (frames == 0) throw std::invalid_argument("a loop needs at least one frame");
}

void LoopMixer::add(const Samples& voice, std::size_t start, double gain, double pan, double send) {
    // Centre pan gives pi / 4, so both sides get 0.707 of the gain and the summed power stays the
    // same.
    const double angle = (pan + 1.0) * kPi / 4.0;
    const double gl = gain * std::cos(angle), gr = gain * std::sin(angle);
    for (std::size_t i = 0; i < voice.size(); ++i) {
        const std::size_t at = (start + i) % frames();
        left_[at] += gl * voice[i];
        right_[at] += gr * voice[i];
        send_[at] += gain * send * voice[i];
    }
}

Audio LoopMixer::finish(double roomSize, double damping) const {
    Audio out{left_, right_};
    Reverb room(roomSize, damping);
    for (std::size_t i = 0; i < 2 * frames(); ++i) {
        double l = 0.0, r = 0.0;
        room.process(send_[i % frames()], l, r);
        if (i < frames()) continue;
        out.left[i - frames()] += l;
        out.right[i - frames()] += r;
    }
    return out;
}

}  // namespace sfx
