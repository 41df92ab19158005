/*
 * Ties door colours to shapes through one table that serves three lookups: colour to sheet frame,
 * colour to font glyph, and colour word in a text to that same glyph. A row's index is its frame
 * number, so the rows must keep the sheet's order. Colours outside the table share the last frame
 * and the hexagon.
 */
#include "shell/door_marks.h"

#include <array>
#include <cctype>
#include <string_view>

namespace game {

namespace {

struct Mark {
    rt::Color color;
    std::string_view name;
    const char* glyph;  // the shape of the sheet's frame, as the fonts draw it
};

// In the order of the sheet's frames (tools/artgen draws them).
constexpr std::array<Mark, kDoorMarkFrames - 1> kMarks = {{
    {rt::colors::red, "red", "\u25CF"},        // circle
    {rt::colors::yellow, "yellow", "\u25B2"},  // triangle
    {rt::colors::blue, "blue", "\u25A0"},      // square
    {rt::colors::orange, "orange", "\u25C6"},  // diamond
    {rt::colors::purple, "purple", "\u2605"},  // star
    {rt::colors::green, "green", "\u271A"},    // cross
    {rt::colors::white, "white", "\u25CB"},    // ring
}};
constexpr const char* kOtherGlyph = "\u2B22";  // hexagon

// The cast is needed because isalpha is undefined for negative values, which the bytes of
// non-ASCII text can be where char is signed.
bool letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool same_word(std::string_view word, std::string_view name) {
    if (word.size() != name.size()) return false;
    // Only the word is lowered, so names in the table must be in lower case.
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(word[i])) != name[i]) return false;
    return true;
}

}  // namespace

int door_mark_frame(rt::Color c) {
    for (std::size_t i = 0; i < kMarks.size(); ++i)
        if (kMarks[i].color == c) return static_cast<int>(i);
    return kDoorMarkFrames - 1;
}

const char* door_mark_glyph(rt::Color c) {
    for (const Mark& m : kMarks)
        if (m.color == c) return m.glyph;
    return kOtherGlyph;
}

std::string with_door_marks(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        if (!letter(text[i])) {
            out += text[i++];
            continue;
        }
        // Takes the whole run of letters before comparing, so "Red door" gets a circle after
        // "Red", while "hundred" and "reddish" stay unmarked.
        std::size_t end = i;
        while (end < text.size() && letter(text[end])) ++end;
        const std::string_view word(text.data() + i, end - i);
        out += word;
        for (const Mark& m : kMarks)
            if (same_word(word, m.name)) (out += ' ') += m.glyph;
        i = end;
    }
    return out;
}

}  // namespace game
