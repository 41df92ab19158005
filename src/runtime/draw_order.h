// The order the world draws in: deepest first, equal depths in the order the
// instances were listed in the room (creation order). Kept sorted as
// instances come, go and change depth, so a frame only sorts what changed.
#pragma once
#include <cstdint>
#include <vector>

namespace rt {

class Instance;

class DrawOrder {
public:
    void add(Instance& i);      // joins the order at the next frame_order()
    void changed(Instance& i);  // its depth changed: it is sorted in again
    void remove(Instance& i);   // leaves the order
    // The active, visible instances in drawing order, as they are now: what
    // this frame draws, unchanged by what its draw handlers do.
    const std::vector<Instance*>& frame_order();
    // Those of the last frame_order() whose kind has a GUI draw handler.
    const std::vector<Instance*>& gui_order() const { return gui_; }

private:
    struct Entry {
        double key;           // the depth; NaN counts as the deepest, so the order stays total
        std::uint64_t order;  // place in listing order, for equal depths
        Instance* instance;   // null once it left or changed depth
        bool gui = false;     // its kind has a GUI draw handler
    };
    static bool before(const Entry& a, const Entry& b) { return a.key != b.key ? a.key > b.key : a.order < b.order; }
    void take_out(Instance& i);
    void sort_in();
    std::vector<Entry> sorted_, fresh_, merged_;  // reused: no allocation per frame
    std::vector<Instance*> joining_, frame_, gui_;
    std::uint64_t next_order_ = 0;
    std::size_t gaps_ = 0;  // entries in sorted_ whose instance left
};

}  // namespace rt
