// The object types Tiled shows for the kinds a room may place: name, colour
// and every variable a room may set, with its type and its value fresh from
// the kind's creation handler. Written by the game itself
// (--export-tiled-types), so the editor never drifts from the code.
#pragma once
#include <string>

#include "runtime/app.h"

namespace rt {

// Tiled's object types file (JSON, as Tiled 1.8 reads it through the project's objectTypesFile).
std::string tiled_object_types(Assets& assets, const GameDefinition& game);

// Writes tiled_object_types() to `file`; throws OutputError when it cannot be written in full.
void export_tiled_types(const std::string& file, const GameDefinition& game);

}  // namespace rt
