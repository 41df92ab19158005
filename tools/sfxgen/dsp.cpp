/*
 * Implements the generators, envelopes, filters and buffer operations that the effects are made
 * of. Oscillators and filters keep state between calls, so they must be stepped once per sample in
 * time order, and unrelated sounds need their own objects. Glides and envelopes depend only on the
 * time passed in and may be sampled anywhere. The functions on whole buffers come last and finish
 * a sound: mixing, fading, removing DC and adding reverb.
 */
#include "dsp.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/random.h"

namespace sfx {

std::uint64_t Rng::nextU64() { return rt::splitmix64(state_); }

double Rng::uniform() { return rt::unit_of(nextU64()); }

namespace {

// Correction that rounds off a unit step at phase 0 over one sample.
double polyBlep(double t, double dt) {
    // In the sample after the step the correction climbs from -1 to 0; halfway, at t = dt / 2, it
    // is -0.25. A dt of zero enters neither branch, so nothing divides by it.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // In the sample before the step it climbs from 0 to 1, and is 0.25 halfway.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Using floor brings negative phases into range too: -0.25 becomes 0.75.
double wrap01(double phase) { return phase - std::floor(phase); }

}  // namespace

// Returns the value at the current phase and then advances, so the first call gives the starting
// phase.
double Oscillator::next(double frequency) {
    // Frequency modulation can ask for a negative frequency, which holds the phase still here. The
    // upper limit stays just under half the sample rate.
    const double dt = std::clamp(frequency / kSampleRate, 0.0, 0.49);
    double value = 0.0;
    switch (wave_) {
        case Wave::Sine: value = std::sin(kTwoPi * phase_); break;
        // The quarter-cycle shift makes the wave start at 0 rather than at a peak, so a note
        // starts without a jump.
        case Wave::Triangle: value = 2.0 * std::fabs(2.0 * wrap01(phase_ + 0.25) - 1.0) - 1.0; break;
        // The saw drops where the phase wraps, so the correction for a rising step is subtracted.
        case Wave::Saw: value = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt); break;
        case Wave::Square:
            // The square rises at phase 0 and falls at `width_`; the second correction uses a
            // phase shifted so that the falling edge sits at 0.
            value = (phase_ < width_ ? 1.0 : -1.0) + polyBlep(phase_, dt) - polyBlep(wrap01(phase_ + 1.0 - width_), dt);
            break;
    }
    phase_ = wrap01(phase_ + dt);
    return value;
}

// Note 69 is 440 Hz and each 12 notes double it; fractional notes fall in between.
double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Equal times give equal pitch ratios: from 220 to 660, the halfway point is about 381, not 440.
// Both ends must be nonzero and of the same sign, and `duration` positive.
double glide(double from, double to, double t, double duration) {
    const double x = std::clamp(t / duration, 0.0, 1.0);
    return from * std::pow(to / from, x);
}

// The release starts from the level held at `gate`, so a key let go during the attack does not
// jump. With sustain 0.85, gate 0.7 and release 0.5, the gain at 0.95 s is 0.85 * 0.5 * 0.5, about
// 0.21. A zero attack or decay skips its branch and its division.
double Adsr::gain(double t, double gate) const {
    auto held = [this](double u) {
        if (u < attack) return u / attack;
        if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
        return sustain;
    };
    if (t < 0.0) return 0.0;
    if (t < gate) return held(t);
    const double x = (t - gate) / release;
    if (x >= 1.0) return 0.0;
    return held(gate) * (1.0 - x) * (1.0 - x);
}

// Both parts meet at 1 when t equals `attack`; one `timeConstant` later the gain is about 0.37.
double strike(double t, double attack, double timeConstant) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / timeConstant);
}

void OnePole::setCutoff(double cutoff) {
    a_ = 1.0 - std::exp(-kTwoPi * std::clamp(cutoff, 1.0, 0.45 * kSampleRate) / kSampleRate);
}

// Changes only the coefficients and leaves the filter memory alone, so a cutoff can be swept while
// sound is running. The limits keep the cutoff below half the sample rate and `alpha` finite.
void Biquad::set(double cutoff, double q) {
    const double w0 = kTwoPi * std::clamp(cutoff, 10.0, 0.45 * kSampleRate) / kSampleRate;
    const double alpha = std::sin(w0) / (2.0 * std::max(q, 0.05));
    const double c = std::cos(w0);
    const double a0 = 1.0 + alpha;
    switch (type_) {
        case Type::Lowpass:
            b0_ = (1.0 - c) / 2.0;
            b1_ = 1.0 - c;
            b2_ = b0_;
            break;
        case Type::Highpass:
            b0_ = (1.0 + c) / 2.0;
            b1_ = -(1.0 + c);
            b2_ = b0_;
            break;
        case Type::Bandpass:
            b0_ = alpha;
            b1_ = 0.0;
            b2_ = -alpha;
            break;
    }
    // Dividing by `a0` once here spares process() that division on each sample.
    b0_ /= a0;
    b1_ /= a0;
    b2_ /= a0;
    a1_ = -2.0 * c / a0;
    a2_ = (1.0 - alpha) / a0;
}

double Biquad::process(double x) {
    const double y = b0_ * x + z1_;
    // Needs the old `z2_`, so it must run before the next line replaces it.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
}

// A constant input cancels against the previous sample, and what remains of the output shrinks by
// 0.995 per sample.
double DcBlocker::process(double x) {
    const double y = x - x1_ + 0.995 * y1_;
    x1_ = x;
    y1_ = y;
    return y;
}

// Reads the oldest sample before overwriting it with the new input plus feedback. The running
// average in `store` sits inside the loop, so high frequencies die away faster with each pass.
double Reverb::Comb::tick(double in, double feedback, double damping) {
    const double out = buffer[index];
    store = out * (1.0 - damping) + store * damping;
    buffer[index] = in + store * feedback;
    index = (index + 1) % buffer.size();
    return out;
}

double Reverb::Allpass::tick(double in) {
    const double delayed = buffer[index];
    buffer[index] = in + delayed * 0.5;
    index = (index + 1) % buffer.size();
    return delayed - in;
}

double Reverb::Side::tick(double in, double feedback, double damping) {
    double sum = 0.0;
    for (Comb& comb : combs) sum += comb.tick(in, feedback, damping);
    for (Allpass& allpass : allpasses) sum = allpass.tick(sum);
    return sum;
}

Reverb::Reverb(double roomSize, double damping)
    : feedback_(0.7 + 0.28 * std::clamp(roomSize, 0.0, 1.0)), damping_(0.4 * std::clamp(damping, 0.0, 1.0)) {
    // Delays in samples; 1116 is about 25 ms. Their lengths differ so that the echoes do not pile
    // up at the same moments.
    static constexpr std::array<std::size_t, 8> kCombs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<std::size_t, 4> kAllpasses{556, 441, 341, 225};
    static constexpr std::size_t kStereoSpread = 23;
    for (std::size_t i = 0; i < kCombs.size(); ++i) {
        left_.combs[i].buffer.assign(kCombs[i], 0.0);
        right_.combs[i].buffer.assign(kCombs[i] + kStereoSpread, 0.0);
    }
    for (std::size_t i = 0; i < kAllpasses.size(); ++i) {
        left_.allpasses[i].buffer.assign(kAllpasses[i], 0.0);
        right_.allpasses[i].buffer.assign(kAllpasses[i] + kStereoSpread, 0.0);
    }
}

void Reverb::process(double in, double& outLeft, double& outRight) {
    // The combs sum eight resonators, so the input is scaled down to keep the
    // room at roughly the level of its source.
    const double scaled = in * 0.015;
    outLeft = 3.0 * left_.tick(scaled, feedback_, damping_);
    outRight = 3.0 * right_.tick(scaled, feedback_, damping_);
}

// `offset` must not be negative. The mix never shrinks, so a caller that wants a fixed length
// trims it afterwards.
void mixInto(Samples& mix, const Samples& voice, double offset, double gain) {
    const std::size_t start = framesFor(offset);
    if (mix.size() < start + voice.size()) mix.resize(start + voice.size(), 0.0);
    for (std::size_t i = 0; i < voice.size(); ++i) mix[start + i] += gain * voice[i];
}

// The raised cosine starts at exactly 0. A sound shorter than the fade gets a fade over its whole
// length, and an empty one skips the loop and its division.
void fadeIn(Samples& samples, double seconds) {
    const std::size_t n = std::min(samples.size(), framesFor(seconds));
    for (std::size_t i = 0; i < n; ++i)
        samples[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(n));
}

void fadeOut(Samples& samples, double seconds) {
    const std::size_t n = std::min(samples.size(), framesFor(seconds));
    const std::size_t first = samples.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        // Runs from 1 down to 1/n, so the last sample is close to zero but not exactly zero.
        const double x = static_cast<double>(n - i) / static_cast<double>(n);
        samples[first + i] *= 0.5 - 0.5 * std::cos(kPi * x);
    }
}

void removeDc(Samples& samples) {
    DcBlocker blocker;
    for (double& s : samples) s = blocker.process(s);
}

void scaleToPeak(Samples& samples, double peak) {
    double loudest = 0.0;
    for (double s : samples) loudest = std::max(loudest, std::fabs(s));
    if (loudest <= 0.0) return;
    for (double& s : samples) s *= peak / loudest;
}

// DC goes first because the blocker changes the samples at both ends, which the fades must then
// bring to silence. The empty right channel marks the result as mono.
Audio finishEffect(Samples samples, double fadeOutSeconds) {
    removeDc(samples);
    fadeIn(samples, 0.001);
    fadeOut(samples, fadeOutSeconds);
    return Audio{std::move(samples), {}};
}

// The output is as long as `dry`, so the room's tail is cut there; silence at the end of the input
// leaves space for it. Both reverb sides are averaged into the mono result.
Samples withReverb(const Samples& dry, double wet, double roomSize, double damping) {
    Reverb room(roomSize, damping);
    Samples out(dry.size());
    for (std::size_t i = 0; i < dry.size(); ++i) {
        double l = 0.0, r = 0.0;
        room.process(dry[i], l, r);
        out[i] = dry[i] + wet * 0.5 * (l + r);
    }
    return out;
}

}  // namespace sfx
