// The kinds as Tiled shows them: an image-collection tileset with one tile
// per kind that has a sprite, the kind as the tile's type, and as its image
// the first frame of the kind's sprite, padded so that the sprite's origin
// is the image's centre. The tileset aligns objects by their centre, so a
// tile object's position in Tiled is the instance's origin, and Tiled turns,
// flips and stretches it about the same point the game does.
#pragma once

#include <string>
#include <vector>

#include "raster.h"
#include "sprite.h"

namespace art {

// The kinds and their sprites come from the game's object types file (each
// type's `sprite` property). Writes `out_dir`/kinds.tsj and `out_dir`/previews/<kind>.png.
void write_kind_tileset(const std::string& types_file, const std::vector<SpriteDef>& defs,
                        const std::vector<Image>& sheets, const std::string& out_dir);

}  // namespace art
