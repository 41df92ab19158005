#pragma once
// The music's written form: note names, chord symbols, melody lines and drum
// grids, parsed into timed events. Mistakes throw std::invalid_argument naming
// the offending token, so a miscounted bar stops the build instead of shifting
// the rest of the tune.
#include <string>
#include <string_view>
#include <vector>

namespace sfx {

// "C4" is middle C (MIDI 60) and "A4" is 440 Hz; sharps '#' and flats 'b'.
int noteToMidi(std::string_view name);

struct Chord {
    int root = 0;                // pitch class, C = 0
    std::vector<int> intervals;  // semitones above the root, starting with 0
};

// Root plus one of: "" (major), "m", "7", "m7", "maj7", "sus2", "sus4".
Chord parseChord(std::string_view symbol);
// Whitespace-separated chord symbols, one per bar.
std::vector<Chord> parseChords(std::string_view text);

struct NoteEvent {
    int midi = 0;
    int step = 0;    // onset, in steps from the start of the line
    int length = 0;  // in steps
};

// Tokens "NOTE:STEPS" or "r:STEPS" (rest); '|' closes a bar, which must hold
// exactly `stepsPerBar` steps.
std::vector<NoteEvent> parseMelody(std::string_view text, int stepsPerBar);

struct Hit {
    int step = 0;
    double velocity = 0.0;
};

// One character per step: 'x' accented, 'o' soft, '.' silent.
std::vector<Hit> parseHits(std::string_view grid);

}  // namespace sfx
