// Door marks: every door colour has a shape of its own, drawn on the colour
// signs and keys, so that the colour puzzles can be solved without telling
// hues apart. With the player's option on, texts that name a door colour show
// the same shape beside the name.
#pragma once
#include <string>

#include "runtime/types.h"

namespace game {

// Frame of the "door_marks" sheet for a colour; a colour the doors never take
// gets the last frame, a shape no door colour has.
int door_mark_frame(rt::Color c);
inline constexpr int kDoorMarkFrames = 8;

// The shape as a character of the game's fonts (UTF-8).
const char* door_mark_glyph(rt::Color c);

// The text with the mark after every whole word that names a door colour
// ("red", "RED", "Green"; not "reddish").
std::string with_door_marks(const std::string& text);

}  // namespace game
