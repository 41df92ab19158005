// Drawing routines register themselves by name from their own source file:
//
//   static void draw_lamp(art::Canvas& c, int frame, const art::SpriteDef& def);
//   ART("scenery.lamp", draw_lamp);
#pragma once

#include <string>

#include "sprite.h"

namespace art {

using ArtFn = void (*)(Canvas& canvas, int frame, const SpriteDef& def);

// Returns true so that it can initialise a static; a second routine under an
// existing name aborts the program at start-up, which keeps names unique.
bool register_art(const char* name, ArtFn fn);
ArtFn find_art(const std::string& name);

}  // namespace art

#define ART_JOIN2(a, b) a##b
#define ART_JOIN(a, b) ART_JOIN2(a, b)
#define ART(name, fn) static const bool ART_JOIN(art_registered_, __LINE__) = ::art::register_art(name, fn)
