// What a manifest says about one sprite, and the canvas its routine draws on.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "svg.h"

namespace art {

struct SpriteDef {
    std::string file;  // manifest it came from, for messages
    std::string name;
    std::string art;
    int width = 0;
    int height = 0;
    int frames = 1;
    V2 origin;
    int bbox[4] = {0, 0, 0, 0};  // left, top, right, bottom; right and bottom exclusive
    // Kept whole on the game's texture pages: for images drawn with texture
    // coordinates of their own (a ring bent along a strip), not as sprites.
    bool whole = false;
};

// One frame being drawn. Most routines draw on svg(); layer() starts a new
// layer that is rasterised on its own and laid over the previous ones with a
// true group opacity, which nanosvg cannot do inside a single document.
class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    Svg& svg() { return layers_.back().svg; }
    Svg& layer(double opacity = 1);

    struct Layer {
        Svg svg;
        double opacity;
    };
    const std::deque<Layer>& layers() const { return layers_; }

private:
    int width_;
    int height_;
    std::deque<Layer> layers_;  // a deque keeps earlier layers in place while new ones are added
};

}  // namespace art
