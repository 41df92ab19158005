/*
 * Synthesises the hero's sounds as mono buffers. The short effects hand synthesise a lambda that
 * shapes tones, filtered noise or both with envelopes; it captures its oscillators and filters by
 * reference because their state must last from one sample to the next. The star and revive sounds
 * instead mix separate notes into a buffer, trim it and add reverb. Each function ends in
 * finishEffect, and the noise generators have fixed seeds, so a render repeats exactly.
 */
#include <cmath>
#include <initializer_list>

#include "dsp.hpp"
#include "effects.hpp"
#include "instruments.hpp"
#include "notes.hpp"

namespace sfx {

namespace {

// End fade in seconds, shared by the five jump sounds, which last only 0.15 to 0.22 s.
constexpr double kShortFade = 0.02;

// Struck chimes rising through `notes`, one every `spacing` seconds.
void mixArpeggio(Samples& mix, std::initializer_list<const char*> notes, double spacing, double ring, double decay,
                 double gain) {
    double onset = 0.0;
    for (const char* note : notes) {
        // Notes are added, not placed end to end, so one may still sound when the next begins.
        // Five notes 0.07 s apart start at 0, 0.07, 0.14, 0.21 and 0.28 s.
        mixInto(mix, chimeNote(midiToHz(noteToMidi(note)), ring, decay), onset, gain);
        onset += spacing;
    }
}

}  // namespace

Audio landThud() {
    Oscillator body(Wave::Sine);
    Biquad dust(Biquad::Type::Lowpass, 700.0, 0.8);
    Rng rng(11);
    return finishEffect(synthesise(0.25,
                                   [&](double t) {
                                       // The pitch drops from 165 Hz towards 55 Hz and is near 95
                                       // Hz after 0.025 s; the fast fall is what makes a sine
                                       // sound like an impact.
                                       const double f = 55.0 + 110.0 * std::exp(-t / 0.025);
                                       return body.next(f) * strike(t, 0.002, 0.06) +
                                              0.6 * dust.process(rng.bipolar()) * strike(t, 0.002, 0.03);
                                   }),
                        0.05);
}

Audio jumpBoing() {
    Oscillator tone(Wave::Square);
    Biquad soften(Biquad::Type::Lowpass, 2400.0, 0.9);
    return finishEffect(synthesise(0.2,
                                   [&](double t) {
                                       // The pitch triples in 0.15 s and then holds while the
                                       // strike envelope dies away.
                                       const double f = glide(220.0, 660.0, t, 0.15);
                                       // The filter is inside the envelope, so its ringing is
                                       // faded along with the tone.
                                       return soften.process(tone.next(f)) * strike(t, 0.004, 0.07);
                                   }),
                        kShortFade);
}

Audio jumpWhoosh() {
    Biquad band(Biquad::Type::Bandpass, 500.0, 1.5);
    Oscillator chirp(Wave::Sine);
    Rng rng(21);
    return finishEffect(synthesise(0.22,
                                   [&](double t) {
                                       // Retuning on each sample moves the noise band upwards
                                       // smoothly, since set() keeps the filter's memory.
                                       band.set(glide(500.0, 3000.0, t, 0.2), 1.5);
                                       // Half a sine over the whole 0.22 s: silent at the start,
                                       // full at 0.11 s and silent again at the end. Its period
                                       // must follow the length given to synthesise.
                                       const double swell = std::sin(kPi * std::min(t / 0.22, 1.0));
                                       return swell * (2.2 * band.process(rng.bipolar()) +
                                                       0.3 * chirp.next(glide(300.0, 700.0, t, 0.2)));
                                   }),
                        kShortFade);
}

Audio jumpSpring() {
    Oscillator tone(Wave::Triangle);
    return finishEffect(synthesise(0.22,
                                   [&](double t) {
                                       // Shifts the pitch 8% up and down 28 times a second, about
                                       // six swings within the sound.
                                       const double wobble = 1.0 + 0.08 * std::sin(kTwoPi * 28.0 * t);
                                       return tone.next(glide(300.0, 800.0, t, 0.18) * wobble) * strike(t, 0.003, 0.09);
                                   }),
                        kShortFade);
}

Audio jumpPip() {
    // The wave is high for a quarter of each cycle, which adds the even harmonics an equal square
    // lacks and thins the tone.
    Oscillator tone(Wave::Square, 0.25);
    Biquad soften(Biquad::Type::Lowpass, 4000.0, 0.7);
    return finishEffect(synthesise(0.15,
                                   [&](double t) {
                                       // The glide ends at 0.08 s, about halfway through, so the
                                       // rest of the sound stays at 1200 Hz.
                                       return soften.process(tone.next(glide(400.0, 1200.0, t, 0.08))) *
                                              strike(t, 0.002, 0.05);
                                   }),
                        kShortFade);
}

Audio jumpHop() {
    Oscillator tone(Wave::Sine);
    Biquad breath(Biquad::Type::Bandpass, 1200.0, 1.0);
    Rng rng(31);
    return finishEffect(synthesise(0.2,
                                   [&](double t) {
                                       const double f = glide(180.0, 520.0, t, 0.12);
                                       // The noise rises more slowly than the tone, 0.01 s against
                                       // 0.005 s, and fades sooner, so it blurs the start without
                                       // covering the pitch.
                                       return tone.next(f) * strike(t, 0.005, 0.08) +
                                              0.5 * breath.process(rng.bipolar()) * strike(t, 0.01, 0.05);
                                   }),
                        kShortFade);
}

Audio stompSquish() {
    Biquad squish(Biquad::Type::Bandpass, 1200.0, 2.0);
    Oscillator body(Wave::Sine);
    Rng rng(41);
    return finishEffect(synthesise(0.25,
                                   [&](double t) {
                                       // The noise band falls together with the body tone below.
                                       // The band-pass removes much of the noise, which the gain
                                       // of 2.5 makes up for.
                                       squish.set(glide(1400.0, 300.0, t, 0.15), 2.0);
                                       return 2.5 * squish.process(rng.bipolar()) * strike(t, 0.003, 0.08) +
                                              body.next(glide(200.0, 70.0, t, 0.12)) * strike(t, 0.002, 0.07);
                                   }),
                        0.04);
}

Audio stompBonk() {
    Oscillator knock(Wave::Triangle), thud(Wave::Sine);
    Biquad click(Biquad::Type::Highpass, 3000.0, 0.7);
    Rng rng(51);
    return finishEffect(synthesise(0.25,
                                   [&](double t) {
                                       // Three layers with different lives: a falling knock, a
                                       // steady 150 Hz thud and a click of high noise that decays
                                       // with a time constant of 4 ms, so it marks only the first
                                       // contact.
                                       return knock.next(glide(620.0, 180.0, t, 0.1)) * strike(t, 0.001, 0.06) +
                                              0.8 * thud.next(150.0) * strike(t, 0.002, 0.05) +
                                              0.5 * click.process(rng.bipolar()) * strike(t, 0.0005, 0.004);
                                   }),
                        0.04);
}

Audio stompSquelch() {
    Oscillator carrier(Wave::Sine), modulator(Wave::Sine);
    Biquad smack(Biquad::Type::Lowpass, 1800.0, 0.8);
    Rng rng(61);
    return finishEffect(synthesise(0.25,
                                   [&](double t) {
                                       const double f = glide(260.0, 90.0, t, 0.2);
                                       // The modulation depth starts at 3 and falls to about 1.1
                                       // after 0.06 s, so the tone begins rough and turns plainer.
                                       const double index = 3.0 * std::exp(-t / 0.06);
                                       const double wobble = 0.75 + 0.25 * std::sin(kTwoPi * 18.0 * t);
                                       // At f = 260 and depth 3 the carrier may swing by 780 Hz,
                                       // from -520 to 1040. Oscillator::next treats negative
                                       // frequencies as 0, so the carrier pauses there instead of
                                       // running backwards.
                                       const double tone = carrier.next(f + index * f * modulator.next(1.5 * f));
                                       return wobble * tone * strike(t, 0.003, 0.09) +
                                              smack.process(rng.bipolar()) * strike(t, 0.001, 0.02);
                                   }),
                        0.04);
}

Audio starJingle() {
    Samples mix(framesFor(1.0), 0.0);
    mixArpeggio(mix, {"C6", "E6", "G6", "C7", "E7"}, 0.07, 0.7, 0.22, 0.5);
    Rng rng(71);
    for (int i = 0; i < 28; ++i) {
        // The time is drawn before the pitch; swapping the two draws would change each grain, as
        // both come from one random sequence.
        const double at = rng.range(0.08, 0.75);
        const double hz = rng.range(3000.0, 7000.0);
        // A new oscillator per grain starts at phase 0, so no grain begins with a jump.
        Oscillator sparkle(Wave::Sine);
        const Samples grain = synthesise(0.06, [&](double t) { return sparkle.next(hz) * strike(t, 0.001, 0.015); });
        // Later grains are quieter: the factor is about 0.11 at 0.08 s and 0.03 at 0.75 s.
        mixInto(mix, grain, at, 0.12 * (1.0 - at));
    }
    // Cuts off whatever mixInto may have added past one second. This comes before the reverb,
    // whose output has the same length, and the final fade hides where its tail stops.
    mix.resize(framesFor(1.0));
    return finishEffect(withReverb(mix, 0.35, 0.6, 0.3), 0.15);
}

Audio deathWail() {
    Oscillator voice(Wave::Sine), shadow(Wave::Sine);
    Biquad whisper(Biquad::Type::Bandpass, 1000.0, 3.0);
    Rng rng(81);
    std::size_t sample = 0;
    // The gate of 0.7 s used below plus the 0.5 s release equals the 1.2 s length, so the dry
    // voice reaches silence just as the buffer ends. Change these together.
    const Adsr env{0.06, 0.2, 0.85, 0.5};
    Samples dry = synthesise(1.2, [&](double t) {
        // Falls two octaves, from 740 to 185 Hz, with a vibrato of 2% six times a second.
        const double f = glide(740.0, 185.0, t, 1.1) * (1.0 + 0.02 * std::sin(kTwoPi * 6.0 * t));
        // Retunes the noise to three times the voice's pitch every 32 samples, about 0.7 ms, which
        // avoids the sine and cosine on each sample. The count starts at 0, so the first sample is
        // already tuned.
        if (sample++ % 32 == 0) whisper.set(3.0 * f, 3.0);
        const double tremolo = 0.8 + 0.2 * std::sin(kTwoPi * 7.0 * t);
        // The second voice is 0.6% sharp, so the two beat slowly: about 4.4 times a second at 740
        // Hz and 1.1 at 185 Hz.
        const double tone = voice.next(f) + 0.6 * shadow.next(f * 1.006) + 0.5 * whisper.process(rng.bipolar());
        return env.gain(t, 0.7) * tremolo * tone;
    });
    return finishEffect(withReverb(dry, 0.5, 0.75, 0.4), 0.1);
}

Audio reviveChime() {
    Samples mix(framesFor(0.8), 0.0);
    mixArpeggio(mix, {"G5", "C6", "E6", "G6", "C7"}, 0.05, 0.6, 0.18, 0.45);
    Oscillator sweep(Wave::Triangle);
    // The half sine spans exactly the 0.45 s length, so the rise starts and ends at zero and needs
    // no fade of its own before it is mixed in.
    const Samples rise =
        synthesise(0.45, [&](double t) { return sweep.next(glide(400.0, 1600.0, t, 0.4)) * std::sin(kPi * t / 0.45); });
    mixInto(mix, rise, 0.0, 0.2);
    // Restores the 0.8 s length in case a note ran past it, before the reverb is added.
    mix.resize(framesFor(0.8));
    return finishEffect(withReverb(mix, 0.3, 0.55, 0.3), 0.12);
}

}  // namespace sfx
