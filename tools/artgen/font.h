// A rounded stroke font for logotypes, button letters and keycap labels. Glyphs are centre
// lines; a caller strokes them several times (outline, body, highlight) to
// get a lettering style. Coordinates are transformed in code rather than by a
// group transform so that gradients given in canvas pixels line up.
#pragma once

#include <string>

#include "svg.h"

namespace art {

struct TextLayout {
    double cap = 100;      // cap height in pixels (ascenders reach it too)
    double tracking = 14;  // extra space between letters, in em units (cap = 100)
};

// Width in pixels of `text` set with `layout`.
double text_width(const std::string& text, const TextLayout& layout);

// Centre lines of one glyph, for per-letter placement (bouncing titles).
Path glyph_path(char ch, V2 origin, double cap);
// One glyph centred across `baseline_middle`, for the letter on a button.
Path centred_glyph(char ch, V2 baseline_middle, double cap);
double glyph_advance(char ch, const TextLayout& layout);

// Path data in em units (absolute M L H V C Q A Z) mapped by origin + k * p.
Path map_path(const std::string& data, V2 origin, double k);

}  // namespace art
