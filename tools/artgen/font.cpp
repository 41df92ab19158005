/*
 * Turns single characters into stroke paths, and text into widths, from a small built-in table of
 * letter centre lines. A character is looked up in the table, its path string is read piece by
 * piece, and each point is scaled and shifted into pixels before it goes into the Path. An em unit
 * is a hundredth of the cap height, so cap / 100 is the one scale shared by drawing and spacing. A
 * character outside the table draws nothing but still advances like a space, so it leaves a gap
 * instead of raising an error.
 */
#include "font.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace art {

namespace {

struct Glyph {
    double width;      // ink width in em units
    const char* data;  // centre lines; baseline at y = 100, x-height at 40
};

// Ellipse bowl of the round lowercase letters: centre (30, 70), 24 x 30.
#define BOWL                                                                       \
    "M54,70 C54,86.6 43.3,100 30,100 C16.7,100 6,86.6 6,70 C6,53.4 16.7,40 30,40 " \
    "C43.3,40 54,53.4 54,70 Z "

// Built on the first call and kept until the program ends, so pointers returned by find_glyph()
// stay valid. The space entry must stay, because glyph_advance() falls back to it through at(),
// which would throw without it.
const std::map<char, Glyph>& glyphs() {
    static const std::map<char, Glyph> table = {
        {' ', {26, ""}},
        {'A', {76, "M4,100 L38,0 L72,100 M17,64 L59,64"}},
        {'B',
         {68,
          "M10,100 L10,0 L36,0 C52,0 60,10 60,24 C60,38 50,46 36,46 L10,46 "
          "M36,46 C56,46 66,56 66,72 C66,90 54,100 36,100 L10,100"}},
        {'E', {60, "M58,0 L10,0 L10,100 L58,100 M10,50 L50,50"}},
        {'S',
         {76,
          "M68,16 C61,5 50,0 38,0 C20,0 9,10 9,26 C9,44 26,48 40,52 "
          "C56,56 70,60 70,77 C70,92 57,100 39,100 C25,100 13,94 6,84"}},
        {'X', {72, "M6,0 L66,100 M66,0 L6,100"}},
        {'Y', {72, "M6,0 L36,50 L66,0 M36,50 L36,100"}},
        {'a', {60, BOWL "M54,40 L54,100"}},
        {'c',
         {54,
          "M50,50 C44,43 38,40 30,40 C16.7,40 6,53.4 6,70 C6,86.6 16.7,100 30,100 "
          "C38,100 45,97 50,90"}},
        {'d', {60, BOWL "M54,0 L54,100"}},
        {'e',
         {58,
          "M7,70 L53,70 C53,52 43,40 30,40 C16.7,40 6,53.4 6,70 C6,86.6 16.7,100 30,100 "
          "C40,100 47,96 52,88"}},
        {'f', {40, "M40,5 C36,1 32,0 28,0 C20,0 15,6 15,17 L15,100 M3,42 L35,42"}},
        {'l', {24, "M10,0 L10,84 C10,95 14,100 22,99"}},
        {'n', {58, "M8,40 L8,100 M8,64 C8,48 18,40 30,40 C44,40 52,48 52,62 L52,100"}},
        {'o', {60, BOWL}},
        {'p', {60, BOWL "M6,40 L6,136"}},
        {'r', {42, "M8,40 L8,100 M8,66 C10,50 20,40 38,42"}},
        {'s',
         {50,
          "M44,48 C38,42 32,40 26,40 C16,40 8,45 8,55 C8,65 18,67 26,69 "
          "C36,71 44,74 44,84 C44,95 35,100 25,100 C17,100 10,97 5,91"}},
        {'t', {40, "M17,14 L17,87 C17,96 21,100 29,100 C33,100 36,99 39,97 M3,42 L35,42"}},
        {'w', {84, "M4,40 L22,100 L42,52 L62,100 L80,40"}},
    };
    return table;
}

#undef BOWL

// Null means the table has no such character. Case matters: 'B' has an entry but 'b' does not.
const Glyph* find_glyph(char ch) {
    auto it = glyphs().find(ch);
    return it == glyphs().end() ? nullptr : &it->second;
}

// Holds a reference to the path data, so the string must outlive the cursor. Commas are skipped
// like white space, which lets "4,100" and "4 100" read the same.
struct Cursor {
    const std::string& s;
    size_t i = 0;
    void skip() {
        while (i < s.size() && (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == ',')) ++i;
    }
    bool at_number() {
        skip();
        return i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == '.');
    }
    double number() {
        skip();
        const char* start = s.c_str() + i;
        char* end = nullptr;
        double v = std::strtod(start, &end);
        // Nothing was consumed, for example when a command letter or the end of the data stands
        // where a coordinate belongs.
        if (end == start) throw std::runtime_error("bad number in glyph path");
        i += static_cast<size_t>(end - start);
        return v;
    }
};

}  // namespace

// Control points and end points all pass through point(), while `last` keeps the current position
// in pixels. Lowercase commands, and numbers before the first command, end in the default case and
// throw.
Path map_path(const std::string& data, V2 origin, double k) {
    Path p;
    Cursor c{data};
    auto point = [&]() {
        double x = c.number();
        double y = c.number();
        return origin + V2{x, y} * k;
    };
    V2 last = origin;
    char cmd = 0;
    for (;;) {
        c.skip();
        if (c.i >= data.size()) break;
        // Without a new letter the previous command repeats, so "L1,2 3,4" draws two lines.
        if (std::isalpha(static_cast<unsigned char>(data[c.i]))) cmd = data[c.i++];
        switch (cmd) {
            case 'M':
                last = point();
                p.move(last);
                // Further pairs after a move are line ends, as in SVG path data.
                cmd = 'L';
                break;
            case 'L':
                last = point();
                p.line(last);
                break;
            case 'H':
                // Only x is read and scaled; last.y is already in pixels and must not be mapped
                // again.
                last = V2{origin.x + c.number() * k, last.y};
                p.line(last);
                break;
            case 'V':
                last = V2{last.x, origin.y + c.number() * k};
                p.line(last);
                break;
            case 'C': {
                V2 a = point(), b = point();
                last = point();
                p.cubic(a, b, last);
                break;
            }
            case 'Q': {
                V2 a = point();
                last = point();
                p.quad(a, last);
                break;
            }
            case 'A': {
                // The initialisers run left to right, which matches the order in the data. Radii
                // scale with k, but the rotation and the two flags do not.
                double rx = c.number() * k, ry = c.number() * k, rot = c.number();
                bool large = c.number() != 0, sweep = c.number() != 0;
                last = point();
                p.arc(rx, ry, rot, large, sweep, last);
                break;
            }
            case 'Z':
                p.close();
                // Z takes no numbers, so it must not repeat; clearing cmd lets the check below
                // reject stray coordinates instead of looping on close().
                cmd = 0;
                break;
            default: throw std::runtime_error("unsupported glyph path command");
        }
        if (cmd == 0 && c.at_number()) throw std::runtime_error("numbers after Z in glyph path");
    }
    return p;
}

// Distance to the next letter's origin, tracking included: an 'o' of width 60 with tracking 14 at
// cap 50 advances (60 + 14) * 0.5 = 37 pixels.
double glyph_advance(char ch, const TextLayout& layout) {
    const Glyph* g = find_glyph(ch);
    double w = g ? g->width : glyphs().at(' ').width;
    return (w + layout.tracking) * layout.cap / 100.0;
}

// Returns an empty Path for a space or an unknown character. With cap 50 and a baseline at 200, em
// y = 100 maps to 150 + 50 = 200, and the stem of 'p' at 136 reaches down to 218.
Path glyph_path(char ch, V2 origin, double cap) {
    const Glyph* g = find_glyph(ch);
    if (!g || !*g->data) return Path();
    // Glyph data has the cap line at y = 0; origin is on the baseline.
    return map_path(g->data, origin - V2{0, cap}, cap / 100.0);
}

Path centred_glyph(char ch, V2 baseline_middle, double cap) {
    TextLayout layout;
    layout.cap = cap;
    // For a single letter the width holds no tracking, so the default in `layout` has no effect on
    // the centring.
    const double w = text_width(std::string(1, ch), layout);
    return glyph_path(ch, {baseline_middle.x - w / 2, baseline_middle.y}, cap);
}

double text_width(const std::string& text, const TextLayout& layout) {
    double w = 0;
    for (char ch : text) w += glyph_advance(ch, layout);
    // Tracking belongs between letters, so the share after the last one is taken off: "oo" at the
    // defaults is 74 + 74 - 14 = 134. Empty text has no last letter and must give 0, not a
    // negative width.
    return text.empty() ? 0 : w - layout.tracking * layout.cap / 100.0;
}

}  // namespace art
