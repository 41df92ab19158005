/*
 * Renders single notes and drum hits by running a small per-frame lambda over oscillators, filters
 * and an envelope created for that one call. Nothing is kept between notes, so they can be
 * rendered separately and mixed freely. The exception is the Rng that some voices borrow: each
 * such call advances it, so the order of calls shapes the noise in later notes. The plucked string
 * differs from the rest, since it feeds its own earlier output back in.
 */
#include "instruments.hpp"

#include <algorithm>
#include <cmath>

namespace sfx {

Samples leadNote(double hz, double gate, double velocity, std::uint64_t seed) {
    const Adsr env{0.04, 0.25, 0.75, 0.3};
    Oscillator fundamental(Wave::Sine), second(Wave::Sine), third(Wave::Sine);
    Biquad breath(Biquad::Type::Bandpass, hz * 2.0, 1.2);
    Rng rng(seed);
    return synthesise(gate + env.release, [&](double t) {
        // No vibrato for the first 0.25 s, then it grows to its full 0.6 percent, about 10 cents
        // either way, at 0.65 s.
        const double depth = 0.006 * std::clamp((t - 0.25) / 0.4, 0.0, 1.0);
        const double f = hz * (1.0 + depth * std::sin(kTwoPi * 5.2 * t));
        const double tone = fundamental.next(f) + 0.22 * second.next(2.0 * f) + 0.07 * third.next(3.0 * f);
        // Breath noise sits around the second harmonic. A steady 0.12 lasts through the note and a
        // short burst on top marks the attack.
        const double air = breath.process(rng.bipolar()) * (0.12 + 0.35 * strike(t, 0.005, 0.06));
        return velocity * env.gain(t, gate) * (tone + air);
    });
}

Samples celestaNote(double hz) {
    Oscillator carrier(Wave::Sine), modulator(Wave::Sine);
    return synthesise(1.4, [&](double t) {
        // The modulation depth shrinks by a factor of e every 0.15 s, from 1.8 to about 0.09 at
        // 0.45 s, so a bright strike settles into nearly a pure sine.
        const double index = 1.8 * std::exp(-t / 0.15);
        const double mod = index * modulator.next(hz * 2.0) * hz;
        return strike(t, 0.002, 0.45) * carrier.next(hz + mod);
    });
}

Samples padNote(double hz, double gate, double detuneCents, double phase) {
    const Adsr env{0.5, 0.8, 0.75, 1.2};
    // 1200 cents make an octave. The saws move in opposite directions, so a detune of 6 puts them
    // 12 cents apart.
    const double ratio = std::pow(2.0, detuneCents / 1200.0);
    Oscillator upper(Wave::Saw, 0.5, phase), lower(Wave::Saw, 0.5, std::fmod(phase + 0.37, 1.0));
    Biquad tone(Biquad::Type::Lowpass, 900.0, 0.7);
    const double length = gate + env.release;
    std::size_t sample = 0;
    return synthesise(length, [&](double t) {
        // The filter opens through the note and closes again, so each chord breathes.
        if (sample++ % 64 == 0) tone.set(700.0 + 700.0 * std::sin(kPi * t / length), 0.7);
        const double raw = 0.5 * (upper.next(hz * ratio) + lower.next(hz / ratio));
        return env.gain(t, gate) * tone.process(raw);
    });
}

Samples bassNote(double hz, double gate) {
    const Adsr env{0.006, 0.3, 0.6, 0.12};
    Oscillator body(Wave::Sine), edge(Wave::Square);
    OnePole warmth(450.0);
    return synthesise(gate + env.release, [&](double t) {
        // Filtering the square leaves enough edge to hear the pitch, and tanh then blends the two
        // and limits the level.
        const double raw = body.next(hz) + 0.45 * warmth.lowpass(edge.next(hz));
        return env.gain(t, gate) * std::tanh(1.3 * raw);
    });
}

namespace {

double readBetween(const Samples& y, double position) {
    // Reads whole + 1 as well, so position must be non-negative and lie before the last sample.
    const auto whole = static_cast<std::size_t>(position);
    const double frac = position - static_cast<double>(whole);
    return y[whole] + frac * (y[whole + 1] - y[whole]);
}

}  // namespace

Samples pluckNote(double hz, double ringSeconds, Rng& rng) {
    // The two-tap average in the loop delays by half a sample, so the line is
    // read half a sample short of the period to stay in tune.
    const double period = kSampleRate / hz;
    // Gain for one trip round the loop, chosen to lose 60 dB in 2.5 s at any pitch. At 220 Hz that
    // is 550 trips at 0.9875 each.
    const double loss = std::pow(10.0, -3.0 / (2.5 * hz));
    // The string is excited for one period: at 220 Hz the period is 200.45 frames, so 200 frames
    // of noise.
    const auto burst = static_cast<std::size_t>(period);
    OnePole soften(3200.0);
    Samples y(framesFor(ringSeconds), 0.0);
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double excite = i < burst ? soften.lowpass(rng.bipolar()) : 0.0;
        const double back = static_cast<double>(i) - (period - 0.5);
        // The second tap lies one sample earlier, so back must reach 1 before the loop may read.
        // At 220 Hz that first happens at i = 201, where back is 1.05.
        const double loop = back >= 1.0 ? 0.5 * (readBetween(y, back) + readBetween(y, back - 1.0)) : 0.0;
        y[i] = excite + loss * loop;
    }
    // The noise burst rarely averages to zero, and the two-tap average passes a constant offset
    // untouched, so it would linger.
    removeDc(y);
    // A ring shorter than the 2.5 s decay would be cut off while still sounding.
    fadeOut(y, 0.2);
    return y;
}

Samples kickDrum() {
    Oscillator body(Wave::Sine);
    return synthesise(0.45, [&](double t) {
        // The pitch drops from 130 Hz towards 45 Hz and is at about 76 Hz after 35 ms; that fast
        // fall makes the thump.
        const double f = 45.0 + 85.0 * std::exp(-t / 0.035);
        return strike(t, 0.002, 0.16) * body.next(f);
    });
}

Samples snareDrum(Rng& rng) {
    Biquad rattle(Biquad::Type::Bandpass, 1900.0, 0.9);
    Biquad hiss(Biquad::Type::Highpass, 5000.0, 0.7);
    Oscillator shell(Wave::Sine);
    return synthesise(0.3, [&](double t) {
        const double noise = rng.bipolar();
        return 1.4 * rattle.process(noise) * strike(t, 0.001, 0.06) +
               0.3 * hiss.process(noise) * strike(t, 0.001, 0.09) + 0.6 * shell.next(190.0) * strike(t, 0.001, 0.04);
    });
}

Samples shakerHit(Rng& rng) {
    Biquad grain(Biquad::Type::Highpass, 6500.0, 0.7);
    return synthesise(0.12, [&](double t) { return grain.process(rng.bipolar()) * strike(t, 0.006, 0.03); });
}

Samples chimeNote(double hz, double seconds, double decay) {
    struct Partial {
        double ratio, level, decayScale;
    };
    // The loop below and the oscillator array both assume five entries, so a new partial needs all
    // three changed. With a decay of 0.1 the top partial gets only 0.018.
    static constexpr Partial kPartials[] = {
        {1.0, 1.0, 1.0}, {2.01, 0.35, 0.6}, {3.03, 0.18, 0.4}, {4.23, 0.1, 0.25}, {5.4, 0.06, 0.18}};
    Oscillator oscillators[5] = {Oscillator(Wave::Sine), Oscillator(Wave::Sine), Oscillator(Wave::Sine),
                                 Oscillator(Wave::Sine), Oscillator(Wave::Sine)};
    return synthesise(seconds, [&](double t) {
        double sum = 0.0;
        for (std::size_t k = 0; k < 5; ++k) {
            const Partial& p = kPartials[k];
            sum += p.level * oscillators[k].next(hz * p.ratio) * strike(t, 0.0015, decay * p.decayScale);
        }
        return sum;
    });
}

}  // namespace sfx
