// Turning canvases into pixels and pixels into sprite sheets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sprite.h"

namespace art {

// Straight-alpha RGBA, row-major, width * height * 4 bytes.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Rasterises every layer and lays them over each other. Throws
// std::runtime_error when the rasteriser rejects a document.
Image rasterise(const Canvas& canvas);

// Copies `frame` into its cell of the sheet (row-major grid).
void place_frame(Image& sheet, const Image& frame, const SpriteDef& def, int index);

// The smallest rectangle holding every pixel of `frame` that is not fully
// transparent, grown by one transparent pixel on each side (clamped to the
// frame) so that filtering at its edges fades out exactly as on the whole
// frame. A frame with nothing visible gives its top-left pixel.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};
Rect visible_part(const Image& frame);

// Writes the game's <sheet>.frames file: one "x y w h" line per frame.
void save_parts(const std::vector<Rect>& parts, const std::string& path);

// Writes a PNG; throws std::runtime_error on failure.
void save_png(const Image& image, const std::string& path);

}  // namespace art
