#include "runtime/sdl_atlas.h"

#include <algorithm>
#include <numeric>

namespace rt {

namespace {

struct Shelves {
    int page = -1;
    int x = 0, y = 0, shelf_h = 0;
    int used_w = 0;
};

}  // namespace

PackResult shelf_pack(const std::vector<PackItem>& items, int page_size, int gutter) {
    PackResult out;
    out.places.resize(items.size());
    // Tallest first keeps each shelf nearly full in height.
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return items[a].h > items[b].h; });

    Shelves open;
    auto close_page = [&] {
        if (open.page < 0) return;
        out.pages[static_cast<std::size_t>(open.page)] = PackPage{open.used_w, open.y + open.shelf_h};
        open = Shelves{};
    };
    for (std::size_t i : order) {
        const int pw = std::max(1, items[i].w) + 2 * gutter;
        const int ph = std::max(1, items[i].h) + 2 * gutter;
        PackPlace& place = out.places[i];
        if (pw > page_size || ph > page_size) {
            place = PackPlace{static_cast<int>(out.pages.size()), 0, 0, true};
            out.pages.push_back(PackPage{std::max(1, items[i].w), std::max(1, items[i].h)});
            continue;
        }
        if (open.page >= 0 && open.x + pw > page_size) {  // next shelf
            open.y += open.shelf_h;
            open.x = 0;
            open.shelf_h = 0;
        }
        if (open.page >= 0 && open.y + ph > page_size) close_page();
        if (open.page < 0) {
            open.page = static_cast<int>(out.pages.size());
            out.pages.push_back(PackPage{});
        }
        place = PackPlace{open.page, open.x + gutter, open.y + gutter, false};
        open.x += pw;
        open.shelf_h = std::max(open.shelf_h, ph);
        open.used_w = std::max(open.used_w, open.x);
    }
    close_page();
    return out;
}

}  // namespace rt
