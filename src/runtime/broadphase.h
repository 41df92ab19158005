// Uniform grid over the room for collision queries: each instance with a
// collision box is listed in the cells its box covers, re-listed lazily when
// it has moved (Tracked variables mark it dirty).
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/types.h"

namespace rt {

class Instance;

class Broadphase {
public:
    static constexpr double kCell = 256;
    void reset(double room_w, double room_h);
    void mark_dirty(Instance& i);
    void remove(Instance& i);
    // Every listed instance whose cells meet the box, each once, into `out`
    // (cleared first; a reused buffer, so queries allocate nothing).
    void candidates(const Box& b, std::vector<Instance*>& out);
    void flush();
    std::size_t listed() const { return listed_; }

private:
    void cells_of(const Box& b, int& x0, int& y0, int& x1, int& y1) const;
    void insert(Instance& i);
    void erase(Instance& i);
    std::vector<std::vector<Instance*>> cells_;
    std::vector<Instance*> dirty_;
    int cols_ = 1, rows_ = 1;
    std::uint32_t stamp_ = 0;
    std::size_t listed_ = 0;
};

}  // namespace rt
