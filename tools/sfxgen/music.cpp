/*
 * Composes the looping theme from text tables of chords, melody and drum hits. renderTheme parses
 * the chords and tune and checks that they fit the loop, then a separate pass for each layer
 * renders its notes and places them in one shared LoopMixer, which finally adds the reverb. Bars,
 * steps and frames are counted from zero, and notes that ring past the end wrap to the start.
 * Layers that need randomness seed their own, so editing one leaves the others' noise and timing
 * alone.
 */
#include "music.hpp"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "dsp.hpp"
#include "instruments.hpp"
#include "loop_mixer.hpp"
#include "notes.hpp"

namespace sfx {

namespace {

constexpr int kBpm = 90;
constexpr int kStepsPerBar = 8;  // eighth notes
constexpr int kBars = 16;
// Also the length of a section: drumsFor uses it to find the last bar of each half.
constexpr int kFirstBarOfB = 8;
// 44100 * 60 / 90 / 2 divides exactly, so every step lands on a whole sample
// and the loop length is exact.
constexpr std::size_t kFramesPerStep = kSampleRate * 60 / kBpm / 2;
// 14700 frames a step make 117600 a bar and 1881600 for the loop, about 42.67 s.
constexpr std::size_t kFramesPerBar = kFramesPerStep * kStepsPerBar;
constexpr std::size_t kLoopFrames = kFramesPerBar * kBars;
constexpr double kStepSeconds = static_cast<double>(kFramesPerStep) / kSampleRate;

// A: i VI III VII, turning to the dominant. B: climbs through the major
// chords and hangs on a suspended dominant before falling back into bar 1.
const char* const kChords =
    "Am F C G Am F G E "
    "F G C Am F G Esus4 E";

// The figure after each colon is a length in eighth notes, and each bar adds up to 8, as in 3 + 1
// + 2 + 1 + 1 for the first. A bar that does not would shift the notes after it against the
// chords.
const char* const kMelody =
    "E5:3 D5:1 C5:2 B4:1 C5:1 | A4:4 F4:2 A4:1 C5:1 | G4:3 E4:1 G4:2 C5:2 | D5:3 C5:1 B4:2 G4:2 | "
    "E5:3 D5:1 C5:2 E5:1 A5:1 | G5:3 F5:1 E5:2 C5:2 | D5:2 B4:2 C5:1 D5:1 B4:2 | G#4:2 B4:2 E5:4 | "
    "C5:1 F5:1 A5:4 G5:1 F5:1 | G5:4 D5:2 B4:1 D5:1 | E5:2 G5:2 C6:3 B5:1 | A5:4 E5:2 C5:2 | "
    "F5:3 E5:1 F5:2 A5:2 | G5:3 F5:1 E5:2 D5:2 | A4:2 B4:2 E5:4 | D5:2 C5:2 B4:2 G#4:2 |";

// Each grid holds sixteen characters, one for each sixteenth of the bar.
struct DrumBar {
    const char* kick;
    const char* snare;
    const char* shaker;
};
// Sixteenth-note grids.
constexpr DrumBar kDrumsA{"x.......o.......", "................", "..o...o...o...o."};
constexpr DrumBar kDrumsFillA{"x.......o.......", "............o.oo", "..o...o...o....."};
constexpr DrumBar kDrumsB{"x.....o.x.......", "....x.......x...", "o.x.o.x.o.x.o.x."};
constexpr DrumBar kDrumsFillB{"x.....o.x.....o.", "....x.....o.x.xx", "o.x.o.x.o.x....."};

bool inB(int bar) { return bar >= kFirstBarOfB; }

std::size_t stepFrame(int bar, int step) {
    return static_cast<std::size_t>(bar) * kFramesPerBar + static_cast<std::size_t>(step) * kFramesPerStep;
}

// Small, seeded timing slop so the plucks and shakers do not sound machine-stamped.
std::size_t humanise(std::size_t frame, Rng& rng) {
    // Moves a hit later by up to 6 ms, at most 264 frames, and not earlier, so frame 0 cannot
    // underflow. A hit pushed past the loop's end is wrapped by the mixer.
    return frame + static_cast<std::size_t>(rng.range(0.0, 0.006) * kSampleRate);
}

// Finds the note of the given pitch class among the twelve from lowest upwards. For 9 and 55, -46
// % 12 is -10, adding 12 gives 2, and the result is 57. The pitch class may exceed 11, as a root
// plus an interval does.
int placeInRange(int pitchClass, int lowest) { return lowest + ((pitchClass - lowest) % 12 + 12) % 12; }

void addMelody(LoopMixer& mix, const std::vector<NoteEvent>& tune) {
    // 22050 frames, so the two echoes follow at 0.5 s and 1 s, quieter each time and on opposite
    // sides.
    constexpr std::size_t kEcho = kFramesPerStep * 3 / 2;  // dotted eighth
    std::uint64_t seed = 1000;
    for (const NoteEvent& note : tune) {
        const int bar = note.step / kStepsPerBar;
        const double hz = midiToHz(note.midi);
        const double gate = note.length * kStepSeconds * 0.92;
        const double accent = note.step % 2 == 0 ? 1.0 : 0.85;
        // A new seed for each note varies the breath noise between notes yet repeats it from run
        // to run.
        const Samples voice = leadNote(hz, gate, accent, seed++);
        const std::size_t start = static_cast<std::size_t>(note.step) * kFramesPerStep;
        mix.add(voice, start, 0.30, 0.0, 0.25);
        mix.add(voice, start + kEcho, 0.09, -0.6, 0.3);
        mix.add(voice, start + 2 * kEcho, 0.04, 0.6, 0.3);
        if (inB(bar)) mix.add(celestaNote(hz * 2.0), start, 0.05, 0.35, 0.5);
    }
}

void addPads(LoopMixer& mix, const std::vector<Chord>& chords) {
    // The gate fills the bar, so the release overlaps the next chord; the last bar's release wraps
    // into the first.
    const double gate = static_cast<double>(kFramesPerBar) / kSampleRate;
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = chords[static_cast<std::size_t>(bar)];
        const double level = inB(bar) ? 0.075 : 0.06;
        for (int interval : chord.intervals) {
            // Each chord tone is folded separately into notes 55 to 66, so the pad stays in one
            // register and chords change with small moves instead of jumping with the root.
            const double hz = midiToHz(placeInRange(chord.root + interval, 55));
            const double phase = 0.13 * interval;
            mix.add(padNote(hz, gate, 6.0, std::fmod(phase, 1.0)), stepFrame(bar, 0), level, -0.55, 0.4);
            // Reversing the detune yields the same two pitches as the left layer with the saws
            // swapped. The half-cycle phase shift helps keep the sides from being identical, which
            // gives the width.
            mix.add(padNote(hz, gate, -6.0, std::fmod(phase + 0.5, 1.0)), stepFrame(bar, 0), level, 0.55, 0.4);
        }
    }
}

struct BassHit {
    int step;
    int length;
    int interval;
};

void addBass(LoopMixer& mix, const std::vector<Chord>& chords) {
    // Each entry is step, length and semitones above the root. Both patterns fill all eight steps
    // with root, fifth and octave.
    static const std::vector<BassHit> kCalm{{0, 4, 0}, {4, 2, 7}, {6, 2, 12}};
    static const std::vector<BassHit> kDriving{{0, 3, 0}, {3, 1, 0}, {4, 2, 7}, {6, 1, 12}, {7, 1, 7}};
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = chords[static_cast<std::size_t>(bar)];
        const int root = placeInRange(chord.root, 36);
        for (const BassHit& hit : inB(bar) ? kDriving : kCalm) {
            const double gate = hit.length * kStepSeconds * 0.85;
            mix.add(bassNote(midiToHz(root + hit.interval), gate), stepFrame(bar, hit.step), 0.26, 0.0, 0.04);
        }
    }
}

void addArpeggios(LoopMixer& mix, const std::vector<Chord>& chords) {
    static constexpr int kShape[kStepsPerBar] = {0, 1, 2, 3, 4, 3, 2, 1};
    Rng rng(77);
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = chords[static_cast<std::size_t>(bar)];
        const int root = placeInRange(chord.root, 40);
        const int third = chord.intervals[1];
        // Chord tones in rising order, which kShape climbs and descends. For a root of 45 and a
        // third of 3 they are 52, 57, 60, 64 and 69. Each chord needs at least two intervals.
        const int tones[5] = {root + 7, root + 12, root + 12 + third, root + 19, root + 24};
        const double level = inB(bar) ? 0.55 : 0.42;
        for (int step = 0; step < kStepsPerBar; ++step) {
            const Samples voice = pluckNote(midiToHz(tones[kShape[step]]), 1.3, rng);
            const double pan = step % 2 == 0 ? -0.35 : 0.35;
            // One draw per statement: the order of draws must not depend on the compiler.
            const double gain = level * rng.range(0.85, 1.0);
            const std::size_t at = humanise(stepFrame(bar, step), rng);
            mix.add(voice, at, gain, pan, 0.3);
        }
    }
}

// Drum grids count sixteenths, half a step each.
std::size_t hitFrame(int bar, const Hit& hit) {
    // Multiplying before halving keeps the count whole: sixteenth 3 falls at 3 * 14700 / 2 = 22050
    // frames into the bar.
    return stepFrame(bar, 0) + static_cast<std::size_t>(hit.step) * kFramesPerStep / 2;
}

void addDrumLine(LoopMixer& mix, const char* grid, int bar, const Samples& sound, double gain, double pan,
                 double send) {
    for (const Hit& hit : parseHits(grid)) mix.add(sound, hitFrame(bar, hit), gain * hit.velocity, pan, send);
}

const DrumBar& drumsFor(int bar) {
    // True for bars 7 and 15, the last of each section.
    const bool fill = bar % kFirstBarOfB == kFirstBarOfB - 1;
    if (inB(bar)) return fill ? kDrumsFillB : kDrumsB;
    return fill ? kDrumsFillA : kDrumsA;
}

void addDrums(LoopMixer& mix) {
    Rng rng(5);
    // The kick has no randomness, so one rendering serves the whole loop.
    const Samples kick = kickDrum();
    for (int bar = 0; bar < kBars; ++bar) {
        const DrumBar& drums = drumsFor(bar);
        addDrumLine(mix, drums.kick, bar, kick, 0.5, 0.0, 0.03);
        // A new snare is rendered for each bar and shared by its hits. This happens even when the
        // grid is empty; skipping it would shift the random draws for everything after it.
        addDrumLine(mix, drums.snare, bar, snareDrum(rng), 0.2, 0.1, 0.25);
        for (const Hit& hit : parseHits(drums.shaker)) {
            // The timing is drawn in its own statement, ahead of the shaker's noise, because the
            // order in which call arguments are evaluated is not fixed.
            const std::size_t at = humanise(hitFrame(bar, hit), rng);
            mix.add(shakerHit(rng), at, 0.07 * hit.velocity, 0.4, 0.1);
        }
    }
}

}  // namespace

std::size_t themeLoopFrames() { return kLoopFrames; }

Audio renderTheme() {
    const std::vector<Chord> chords = parseChords(kChords);
    if (chords.size() != kBars) throw std::logic_error("the theme needs one chord per bar");
    const std::vector<NoteEvent> tune = parseMelody(kMelody, kStepsPerBar);
    // The empty test must come first, since back() needs an element. The last note may end on step
    // 128 at the latest.
    if (tune.empty() || tune.back().step + tune.back().length > kBars * kStepsPerBar)
        throw std::logic_error("the theme's melody runs past its last bar");

    // The passes only add into the mixer and share no generator, so their order is free; finish()
    // must come after them all.
    LoopMixer mix(kLoopFrames);
    addPads(mix, chords);
    addBass(mix, chords);
    addArpeggios(mix, chords);
    addMelody(mix, tune);
    addDrums(mix);
    return mix.finish(0.82, 0.45);
}

}  // namespace sfx
