// Shelf packing of sprite frames into a few large texture pages, so that most
// sprites share one texture and the renderer can send them in one batch.
#pragma once
#include <vector>

namespace rt {

struct PackItem {
    int w = 0, h = 0;
};

struct PackPlace {
    int page = 0;
    int x = 0, y = 0;    // the item's top-left corner on its page, inside its gutter
    bool alone = false;  // too big to share: the page is exactly the item, no gutter
};

struct PackPage {
    int w = 0, h = 0;
};

struct PackResult {
    std::vector<PackPlace> places;  // one per item, in item order
    std::vector<PackPage> pages;
};

// Each shared item gets `gutter` pixels of border on every side (for edge
// copies that keep filtering from reading a neighbour). Pages are at most
// page_size square and only as large as their content.
PackResult shelf_pack(const std::vector<PackItem>& items, int page_size, int gutter);

}  // namespace rt
