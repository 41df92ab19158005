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

// Writes a PNG; throws std::runtime_error on failure.
void save_png(const Image& image, const std::string& path);

}  // namespace art
