/*
 * Turns the written music into numbers by scanning string views by hand. Notes and chord roots
 * share one pitch reader, which moves a cursor past what it used so that the caller can judge the
 * remainder: an octave digit for a note, a quality suffix for a chord. Melody and chord lines are
 * first cut at whitespace, while drum grids are read character by character. Nothing is kept
 * between calls, and the first bad token throws, so no caller receives a partly parsed line.
 */
#include "notes.hpp"

#include <cctype>
#include <stdexcept>

namespace sfx {

namespace {

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Reads a letter and optional accidental and advances `pos`. The result is in
// semitones above C of the same octave, so "Cb" is -1 and "B#" is 12.
int readPitch(std::string_view text, std::size_t& pos) {
    // Indexed by letter minus 'A', so the table starts at A = 9 rather than at C = 0. The range
    // check below has to come before the lookup.
    static constexpr int kNatural[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (pos >= text.size() || text[pos] < 'A' || text[pos] > 'G')
        throw std::invalid_argument("expected a note letter A-G in " + quoted(text));
    int pc = kNatural[text[pos] - 'A'];
    ++pos;
    if (pos < text.size() && (text[pos] == '#' || text[pos] == 'b')) {
        pc += text[pos] == '#' ? 1 : -1;
        ++pos;
    }
    return pc;
}

// The limit of three digits bounds the value at 999, so the int arithmetic cannot overflow.
// Leading zeros are accepted: "016" reads as 16.
int readCount(std::string_view text, std::string_view token) {
    if (text.empty() || text.size() > 3) throw std::invalid_argument("bad step count in " + quoted(token));
    int value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            throw std::invalid_argument("bad step count in " + quoted(token));
        value = value * 10 + (c - '0');
    }
    if (value == 0) throw std::invalid_argument("zero-length note in " + quoted(token));
    return value;
}

std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        std::size_t end = pos;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        // Trailing blanks leave `end` equal to `pos`, and no empty word is added for them.
        if (end > pos) words.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

}  // namespace

int noteToMidi(std::string_view name) {
    std::size_t pos = 0;
    const int pitch = readPitch(name, pos);
    // Exactly one character may follow the pitch, so "C10" and "C-1" are refused and octaves run
    // from 0 to 9.
    if (pos + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[pos])))
        throw std::invalid_argument("expected one octave digit in note " + quoted(name));
    const int octave = name[pos] - '0';
    // An accidental may cross the octave: "Cb4" gives 12 * 5 - 1 = 59, and "B#4" gives 60 + 12 =
    // 72, the same as "C5".
    return 12 * (octave + 1) + pitch;
}

Chord parseChord(std::string_view symbol) {
    std::size_t pos = 0;
    Chord chord;
    // Adding 12 first keeps "Cb" from going negative: (-1 + 12) % 12 = 11. "B#" wraps from 12 to
    // 0.
    chord.root = (readPitch(symbol, pos) + 12) % 12;
    const std::string_view quality = symbol.substr(pos);
    if (quality.empty()) chord.intervals = {0, 4, 7};
    else if (quality == "m") chord.intervals = {0, 3, 7};
    else if (quality == "7") chord.intervals = {0, 4, 7, 10};
    else if (quality == "m7") chord.intervals = {0, 3, 7, 10};
    else if (quality == "maj7") chord.intervals = {0, 4, 7, 11};
    else if (quality == "sus2") chord.intervals = {0, 2, 7};
    else if (quality == "sus4") chord.intervals = {0, 5, 7};
    else throw std::invalid_argument("unknown chord quality in " + quoted(symbol));
    return chord;
}

std::vector<Chord> parseChords(std::string_view text) {
    std::vector<Chord> chords;
    for (std::string_view word : splitWords(text)) chords.push_back(parseChord(word));
    return chords;
}

std::vector<NoteEvent> parseMelody(std::string_view text, int stepsPerBar) {
    std::vector<NoteEvent> events;
    int step = 0;
    int barStart = 0;
    int bar = 1;
    auto closeBar = [&] {
        if (step - barStart != stepsPerBar)
            throw std::invalid_argument("bar " + std::to_string(bar) + " holds " + std::to_string(step - barStart) +
                                        " steps, not " + std::to_string(stepsPerBar));
        barStart = step;
        ++bar;
    };
    for (std::string_view token : splitWords(text)) {
        if (token == "|") {
            closeBar();
            continue;
        }
        const std::size_t colon = token.find(':');
        if (colon == std::string_view::npos) throw std::invalid_argument("expected NOTE:STEPS, got " + quoted(token));
        const std::string_view pitch = token.substr(0, colon);
        const int length = readCount(token.substr(colon + 1), token);
        // A rest adds no event but still delays what follows: "A4:4 r:2 C5:2" gives onsets 0 and
        // 6.
        if (pitch != "r") events.push_back({noteToMidi(pitch), step, length});
        step += length;
    }
    // Checks a last bar written without its '|'. After a closing '|' the two are equal, so the bar
    // is not checked twice.
    if (step != barStart) closeBar();
    return events;
}

std::vector<Hit> parseHits(std::string_view grid) {
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const int step = static_cast<int>(i);
        switch (grid[i]) {
            case 'x': hits.push_back({step, 1.0}); break;
            case 'o': hits.push_back({step, 0.55}); break;
            case '.': break;
            // Blanks are refused too, since each character's index is its step and a spacer would
            // shift the hits after it.
            default:
                throw std::invalid_argument("unexpected '" + std::string(1, grid[i]) + "' at step " +
                                            std::to_string(i) + " of drum grid " + quoted(grid));
        }
    }
    return hits;
}

}  // namespace sfx
