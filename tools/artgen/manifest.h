// Reading sprite manifests: {"sprites": [{"name", "size", "frames", "origin",
// "bbox", "art"}, ...]}. Manifests come from the repository but are still
// checked field by field so that a typo names the file and the sprite.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "sprite.h"

namespace art {

class ManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses one manifest's text. `file` is used in messages only.
// Throws ManifestError with the full "artgen: <file>: ..." message.
std::vector<SpriteDef> parse_manifest(const std::string& text, const std::string& file);

// Reads every *.json in `dir`, in name order, and rejects sprite names that
// appear twice across them.
std::vector<SpriteDef> load_manifests(const std::string& dir);

// Sheet layout shared with the runtime: frames row-major in a grid.
int sheet_columns(const SpriteDef& def);
int sheet_rows(const SpriteDef& def);

}  // namespace art
