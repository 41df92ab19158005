// Sprite metadata from the manifests: enough for collisions and animation
// without any image loaded, so the headless backend runs the same game.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/types.h"

namespace rt {

struct Sprite {
    std::string name;
    int width = 1, height = 1;  // one frame, in pixels
    int frames = 1;
    double xorigin = 0, yorigin = 0;
    Box bbox;                // collision box in frame pixels, half-open
    int columns = 1;         // frames per row of the sheet
    int index = 0;           // position in the bank, for backend lookups
    bool invisible = false;  // a collision shape only: never drawn, never loaded as an image
};

class SpriteBank {
public:
    // Reads every *.json manifest in `dir`; throws AssetError naming the file.
    void load_manifests(const std::string& dir);
    void add(Sprite s);  // for tests and built-in sprites
    const Sprite* find(std::string_view name) const;
    const Sprite& get(std::string_view name) const;  // throws AssetError when unknown
    const std::vector<std::unique_ptr<Sprite>>& all() const { return sprites_; }

private:
    std::vector<std::unique_ptr<Sprite>> sprites_;
    std::unordered_map<std::string, Sprite*> by_name_;
};

}  // namespace rt
