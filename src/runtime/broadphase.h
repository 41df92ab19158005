// Uniform grid over the room for collision queries, one per kind: each
// instance with a collision box is listed in the cells its box covers in the
// grid of its own kind, re-listed lazily when it has moved (Tracked variables
// mark it dirty). A query against a kind walks only the grids of that kind and
// its members, so a wall query never looks at the creatures standing on it;
// each grid keeps its instances' boxes beside them, so one that lies apart
// from a box query is passed over without reading the instance.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/kind.h"
#include "runtime/types.h"

namespace rt {

class Instance;

class Broadphase {
public:
    static constexpr double kCell = 256;
    void reset(double room_w, double room_h);
    void mark_dirty(Instance& i);
    void remove(Instance& i);
    // Every listed instance of the kind (or a member of it) whose cells meet
    // the box, each once, into `out` (cleared first; a reused buffer, so
    // queries allocate nothing). The order is not creation order. `touching`
    // keeps only those whose box meets the query's, edges included: for the
    // queries whose test is exact comparisons of the two boxes' edges.
    void candidates(const Box& b, const KindInfo& k, std::vector<Instance*>& out, bool touching = false);
    void flush();
    std::size_t listed() const { return listed_; }

private:
    struct Entry {
        Box box;  // as of the last flush
        Instance* instance = nullptr;
        std::uint32_t stamp = 0;
    };
    struct Grid {
        std::vector<std::vector<std::uint32_t>> cells;  // entry numbers
        std::vector<Entry> entries;
        std::vector<std::uint32_t> free_entries;
        std::size_t listed = 0;
    };
    void cells_of(const Box& b, int& x0, int& y0, int& x1, int& y1) const;
    Grid& grid_of(KindId kind);
    // The kinds with a grid that belong to `k`, worked out again once a kind got a grid since.
    const std::vector<KindId>& members_of(const KindInfo& k);
    void insert(Instance& i);
    void erase(Instance& i);
    std::vector<Grid> grids_;         // by kind id; cells made on the kind's first insert
    std::vector<KindId> used_kinds_;  // kinds whose grid has cells, in first-use order
    struct Members {
        std::size_t known = 0;  // how many of used_kinds_ it has looked at
        std::vector<KindId> kinds;
    };
    std::vector<Members> members_;  // by the kind asked for
    std::vector<Instance*> dirty_;
    int cols_ = 1, rows_ = 1;
    std::uint32_t stamp_ = 0;
    std::size_t listed_ = 0;
};

}  // namespace rt
