/*
 * Synthesises short world and interface sounds in code. A sound is built either by mixing
 * separately rendered layers into a buffer of fixed length, or by one lambda that computes the
 * whole signal frame by frame. Filters, oscillators and random generators are captured by
 * reference and carry state between frames, so they belong to one render and must be stepped in
 * time order. Generators start from constant seeds, which makes the order of random draws part of
 * the sound. Each finished signal leaves through finishEffect.
 */
#include <algorithm>
#include <cmath>

#include "dsp.hpp"
#include "effects.hpp"
#include "instruments.hpp"
#include "notes.hpp"

namespace sfx {

namespace {

// A single sharp tick of broadband noise: latches, ratchets, clinks.
Samples tick(Rng& rng, double cutoff, double decay) {
    Biquad edge(Biquad::Type::Highpass, cutoff, 0.7);
    // The length follows the decay: a decay of 0.006 gives 8 * 0.006 = 48 ms of samples.
    return synthesise(decay * 8.0, [&](double t) { return edge.process(rng.bipolar()) * strike(t, 0.0003, decay); });
}

// Wood creaks by stick-slip: the hinge catches and lets go tens of times a
// second, and each release rings the door's resonances.
Samples hingeCreak(Rng& rng, double seconds) {
    Biquad bodies[3] = {Biquad(Biquad::Type::Bandpass, 420.0, 8.0), Biquad(Biquad::Type::Bandpass, 980.0, 10.0),
                        Biquad(Biquad::Type::Bandpass, 2100.0, 12.0)};
    // Time of the next release. It grows by whole intervals instead of restarting from t, so the
    // rounding of each release to a frame does not add up.
    double nextRelease = 0.0;
    Samples creak = synthesise(seconds, [&](double t) {
        double impulse = 0.0;
        // Releases stop 60 ms before the end, which leaves the last one room to ring while the
        // swell closes.
        if (t >= nextRelease && t < seconds - 0.06) {
            impulse = 1.0;
            // Releases per second: 45 at the start, wobbling by 30 and climbing by 40 each second.
            // The rate cannot fall below 45 - 30 = 15, so the division below stays finite; a
            // deeper wobble would need that checked again.
            const double rate = 45.0 + 30.0 * std::sin(kTwoPi * 1.6 * t) + 40.0 * t;
            nextRelease += rng.range(0.85, 1.15) / rate;
        }
        // Opens over the first 50 ms and closes over the last 100 ms. For a 0.54 s creak the gain
        // is full from 0.05 s to 0.44 s.
        const double swell = std::clamp(t / 0.05, 0.0, 1.0) * std::clamp((seconds - t) / 0.1, 0.0, 1.0);
        return swell *
               (bodies[0].process(impulse) + 0.7 * bodies[1].process(impulse) + 0.4 * bodies[2].process(impulse));
    });
    // Lone impulses through narrow filters come out at a level that is hard to foresee, so the
    // peak is set to 1 and the caller's gain alone decides the creak's share.
    scaleToPeak(creak, 1.0);
    return creak;
}

}  // namespace

Audio doorCreak() {
    Rng rng(101);
    Samples mix(framesFor(0.6), 0.0);
    mixInto(mix, tick(rng, 1800.0, 0.006), 0.0, 0.6);
    Oscillator latch(Wave::Sine);
    mixInto(mix, synthesise(0.08, [&](double t) { return latch.next(1500.0) * strike(t, 0.001, 0.015); }), 0.0, 0.25);
    mixInto(mix, hingeCreak(rng, 0.54), 0.05, 0.9);
    mix.resize(framesFor(0.6));
    return finishEffect(mix, 0.04);
}

Audio keyJingle() {
    Rng rng(111);
    Samples mix(framesFor(0.5), 0.0);
    // Start time of the current key. The three land at 0, 0.08 and 0.16 s, and each pairs a
    // ringing chime with a tick for the contact.
    double onset = 0.0;
    for (const char* note : {"E6", "B6", "E7"}) {
        mixInto(mix, chimeNote(midiToHz(noteToMidi(note)), 0.35, 0.1), onset, 0.45);
        mixInto(mix, tick(rng, 5000.0, 0.004), onset, 0.3);
        onset += 0.08;
    }
    // The last chime would end at 0.16 + 0.35 = 0.51 s, so the length is pinned to 0.5 s before
    // the reverb sees it.
    mix.resize(framesFor(0.5));
    return finishEffect(withReverb(mix, 0.25, 0.5, 0.3), 0.1);
}

Audio leverClunk() {
    Rng rng(121);
    Samples mix(framesFor(0.35), 0.0);
    // Three ratchet clicks 25 ms apart lead up to the clunk at 0.08 s. They share one generator,
    // so each has its own noise.
    for (double at : {0.0, 0.025, 0.05}) mixInto(mix, tick(rng, 2500.0, 0.003), at, 0.35);
    Oscillator thunk(Wave::Sine), ringLow(Wave::Sine), ringHigh(Wave::Sine);
    Biquad knock(Biquad::Type::Bandpass, 600.0, 1.0);
    // Starting at 0.08 s, these 0.27 s end exactly at the 0.35 s buffer length; change one of the
    // three figures and the others must follow. The terms of the sum use separate oscillators,
    // filter and generator, so their order of evaluation does not matter.
    const Samples clunk = synthesise(0.27, [&](double t) {
        return thunk.next(glide(150.0, 80.0, t, 0.08)) * strike(t, 0.002, 0.05) +
               1.5 * knock.process(rng.bipolar()) * strike(t, 0.001, 0.025) +
               0.15 * (ringLow.next(1700.0) + ringHigh.next(2630.0)) * strike(t, 0.001, 0.06);
    });
    mixInto(mix, clunk, 0.08, 1.0);
    mix.resize(framesFor(0.35));
    return finishEffect(mix, 0.05);
}

Audio cannonBoom() {
    Oscillator boom(Wave::Sine);
    Biquad blast(Biquad::Type::Lowpass, 3000.0, 0.7);
    Biquad crack(Biquad::Type::Highpass, 2000.0, 0.7);
    Rng rng(131);
    std::size_t sample = 0;
    Samples out = synthesise(0.6, [&](double t) {
        // The falling cutoff is refreshed every 16 frames, about 0.36 ms, instead of on every
        // frame. The counter starts at zero, so the first frame already sets it.
        if (sample++ % 16 == 0) blast.set(glide(3000.0, 200.0, t, 0.3), 0.7);
        // One draw feeds both filters, so the low blast and the high crack are two bands of the
        // same noise.
        const double noise = rng.bipolar();
        const double raw = boom.next(glide(110.0, 38.0, t, 0.25)) * strike(t, 0.002, 0.22) +
                           0.9 * blast.process(noise) * strike(t, 0.001, 0.12) +
                           0.6 * crack.process(noise) * strike(t, 0.0003, 0.008);
        // Soft saturation thickens the quiet parts and holds the peaks under 1: a raw 0.1 becomes
        // 0.18, while a raw 1.0 becomes 0.95.
        return std::tanh(1.8 * raw);
    });
    return finishEffect(out, 0.08);
}

Audio explosionBurst() {
    Oscillator thump(Wave::Sine);
    Biquad roar(Biquad::Type::Lowpass, 5000.0, 0.7);
    Biquad sparks(Biquad::Type::Bandpass, 2500.0, 2.0);
    Rng rng(141);
    std::size_t sample = 0;
    Samples out = synthesise(0.5, [&](double t) {
        if (sample++ % 16 == 0) roar.set(glide(5000.0, 300.0, t, 0.4), 0.7);
        // Falls from 1 to 0 over 0.4 s and scales the chance of a spark. The chance starts at
        // 0.004 a frame, roughly 176 sparks a second, and is half that at 0.2 s. Without the max
        // it would go negative afterwards.
        const double live = std::max(0.0, 1.0 - t / 0.4);
        // Drawn in its own statement, so these random numbers come before the roar's whatever
        // order the sum below is evaluated in.
        const double spark = rng.uniform() < 0.004 * live ? rng.bipolar() * 8.0 : 0.0;
        return roar.process(rng.bipolar()) * strike(t, 0.003, 0.12) + sparks.process(spark) +
               0.8 * thump.next(glide(70.0, 40.0, t, 0.2)) * strike(t, 0.002, 0.1);
    });
    return finishEffect(out, 0.06);
}

Audio barrierGrind() {
    Rng rng(151);
    Biquad low(Biquad::Type::Bandpass, 350.0, 0.7), high(Biquad::Type::Bandpass, 1200.0, 2.0);
    OnePole grainSmooth(60.0), rumble(80.0);
    Oscillator hum(Wave::Sine), settle(Wave::Sine);
    double grain = 0.0;
    std::size_t sample = 0;
    const Adsr env{0.04, 0.1, 0.85, 0.12};
    Samples out = synthesise(0.5, [&](double t) {
        // Stone catches on grit in little bursts, about ninety a second.
        if (sample++ % 490 == 0) grain = rng.uniform();
        // The lowpass rounds off the jumps between grain values, which would otherwise click. The
        // 0.3 keeps some grinding even when a grain is near zero.
        const double roughness = 0.3 + 0.7 * grainSmooth.lowpass(grain);
        const double noise = rng.bipolar();
        const double grind = roughness * (low.process(noise) + 0.5 * high.process(noise));
        const double floor = 3.0 * rumble.lowpass(noise) + 0.3 * hum.next(55.0);
        // The landing has its own clock that starts at 0.4 s, so glide and strike are handed
        // negative times before that.
        const double landing = settle.next(glide(90.0, 50.0, t - 0.4, 0.08)) * strike(t - 0.4, 0.002, 0.04);
        // The gate of 0.38 s plus the 0.12 s release ends at 0.5 s, the length of the buffer. The
        // landing is added outside the envelope, or the release would fade it away.
        return env.gain(t, 0.38) * (grind + floor) + 0.6 * landing;
    });
    return finishEffect(out, 0.03);
}

Audio pauseBlip() {
    Oscillator tone(Wave::Sine), edge(Wave::Triangle);
    return finishEffect(synthesise(0.12,
                                   [&](double t) {
                                       const double f = glide(1000.0, 880.0, t, 0.03);
                                       // Both oscillators follow the same f, so the triangle's
                                       // overtones stay in tune with the sine as the pitch moves.
                                       return (tone.next(f) + 0.25 * edge.next(f)) * strike(t, 0.003, 0.035);
                                   }),
                        0.02);
}

namespace {

// Four-point Hermite read between samples, wrapping around the loop.
double readLooped(const Samples& x, double position) {
    const auto n = static_cast<long long>(x.size());
    const auto whole = static_cast<long long>(std::floor(position));
    const double f = position - static_cast<double>(whole);
    // In C++ the remainder of a negative number is negative, hence the added n: with n = 4, index
    // -1 gives (-1 + 4) % 4 = 3. The loop must hold at least one sample, because n = 0 would
    // divide by zero.
    auto at = [&](long long i) { return x[static_cast<std::size_t>(((i % n) + n) % n)]; };
    const double xm1 = at(whole - 1), x0 = at(whole), x1 = at(whole + 1), x2 = at(whole + 2);
    const double c1 = 0.5 * (x1 - xm1);
    const double c2 = xm1 - 2.5 * x0 + 2.0 * x1 - 0.5 * x2;
    const double c3 = 0.5 * (x2 - xm1) + 1.5 * (x0 - x1);
    // The cubic gives x0 at f = 0 and x1 at f = 1, so neighbouring segments meet without a step.
    return ((c3 * f + c2) * f + c1) * f + x0;
}

}  // namespace

Audio recordStop(const Audio& theme) {
    constexpr double kSpinDown = 1.4;
    // The theme is folded to mono. A mono theme has its left channel counted twice and halved,
    // which leaves it unchanged.
    Samples groove(theme.frames());
    for (std::size_t i = 0; i < groove.size(); ++i)
        groove[i] = 0.5 * (theme.left[i] + (theme.stereo() ? theme.right[i] : theme.left[i]));
    // readLooped cannot wrap around an empty loop, so an empty theme becomes one silent sample.
    if (groove.empty()) groove.assign(1, 0.0);

    Rng rng(161);
    Biquad popTone(Biquad::Type::Highpass, 1500.0, 0.7), hissTone(Biquad::Type::Highpass, 4000.0, 0.7);
    double position = static_cast<double>(groove.size()) / 2.0;  // somewhere in the lifted half
    Samples out = synthesise(1.5, [&](double t) {
        // The platter brakes harder as it slows, so the speed follows a
        // quarter cosine down to rest.
        const double speed = t < kSpinDown ? std::cos(0.5 * kPi * t / kSpinDown) : 0.0;
        // Loudness falls more slowly than speed: at half speed the music is still at 0.66. At rest
        // it is exactly 0, so the sample under the stopped needle is not held as a constant
        // offset.
        const double music = readLooped(groove, position) * std::pow(speed, 0.6);
        // Speed is in theme frames per output frame, so the whole stop uses about 1.4 * 2 / pi =
        // 0.89 s of music. The position may run past the end, since readLooped wraps it.
        position += speed;
        // Pops thin out from about 88 a second at full speed to about 18 at rest, whereas dust and
        // hiss stop with the platter.
        const double popChance = 0.0004 + 0.0016 * speed;
        const double pop = rng.uniform() < popChance ? rng.range(0.3, 1.0) : 0.0;
        const double dust = rng.uniform() < 0.03 * speed ? 0.08 * rng.bipolar() : 0.0;
        const double surface = popTone.process(pop + dust) + 0.015 * speed * hissTone.process(rng.bipolar());
        return music + 0.5 * surface;
    });
    return finishEffect(out, 0.05);
}

}  // namespace sfx
