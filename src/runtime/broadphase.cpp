#include "runtime/broadphase.h"

#include <algorithm>
#include <cmath>

#include "runtime/instance.h"

namespace rt {

void Broadphase::reset(double room_w, double room_h) {
    cols_ = std::clamp(static_cast<int>(std::ceil(room_w / kCell)) + 2, 1, 4096);
    rows_ = std::clamp(static_cast<int>(std::ceil(room_h / kCell)) + 2, 1, 4096);
    // Grids of kinds the room before used are made again on their first insert.
    for (KindId k : used_kinds_) grids_[k] = Grid{};
    used_kinds_.clear();
    dirty_.clear();
    listed_ = 0;
}

// One ring of cells around the room holds everything outside it.
void Broadphase::cells_of(const Box& b, int& x0, int& y0, int& x1, int& y1) const {
    auto cx = [&](double v) {
        double c = std::floor(v / kCell) + 1;
        return static_cast<int>(std::clamp(c, 0.0, double(cols_ - 1)));
    };
    auto cy = [&](double v) {
        double c = std::floor(v / kCell) + 1;
        return static_cast<int>(std::clamp(c, 0.0, double(rows_ - 1)));
    };
    x0 = cx(b.left);
    x1 = cx(b.right);
    y0 = cy(b.top);
    y1 = cy(b.bottom);
}

Broadphase::Grid& Broadphase::grid_of(KindId kind) {
    if (grids_.size() <= kind) grids_.resize(kMaxKinds);
    Grid& g = grids_[kind];
    if (g.cells.empty()) {
        g.cells.assign(static_cast<std::size_t>(cols_) * rows_, {});
        used_kinds_.push_back(kind);
    }
    return g;
}

void Broadphase::mark_dirty(Instance& i) {
    if (i.dirty_) return;
    i.dirty_ = true;
    dirty_.push_back(&i);
}

void Broadphase::erase(Instance& i) {
    if (!i.in_grid_) return;
    Grid& grid = grids_[i.kind_->id];
    for (int cy = i.cell_y0_; cy <= i.cell_y1_; ++cy)
        for (int cx = i.cell_x0_; cx <= i.cell_x1_; ++cx) {
            auto& cell = grid.cells[static_cast<std::size_t>(cy) * cols_ + cx];
            auto it = std::find(cell.begin(), cell.end(), &i);
            if (it != cell.end()) {
                *it = cell.back();
                cell.pop_back();
            }
        }
    i.in_grid_ = false;
    --grid.listed;
    --listed_;
}

void Broadphase::insert(Instance& i) {
    if (!i.has_box() || !i.alive()) return;
    Box b = i.box();
    if (!std::isfinite(b.left) || !std::isfinite(b.top) || !std::isfinite(b.right) || !std::isfinite(b.bottom))
        return;
    Grid& grid = grid_of(i.kind_->id);
    cells_of(b, i.cell_x0_, i.cell_y0_, i.cell_x1_, i.cell_y1_);
    for (int cy = i.cell_y0_; cy <= i.cell_y1_; ++cy)
        for (int cx = i.cell_x0_; cx <= i.cell_x1_; ++cx)
            grid.cells[static_cast<std::size_t>(cy) * cols_ + cx].push_back(&i);
    i.in_grid_ = true;
    ++grid.listed;
    ++listed_;
}

void Broadphase::remove(Instance& i) {
    erase(i);
    if (i.dirty_) {
        auto it = std::find(dirty_.begin(), dirty_.end(), &i);
        if (it != dirty_.end()) dirty_.erase(it);
        i.dirty_ = false;
    }
}

void Broadphase::flush() {
    for (Instance* i : dirty_) {
        i->dirty_ = false;
        if (i->in_grid_ && i->has_box() && i->alive()) {
            int x0, y0, x1, y1;
            cells_of(i->box(), x0, y0, x1, y1);
            if (x0 == i->cell_x0_ && y0 == i->cell_y0_ && x1 == i->cell_x1_ && y1 == i->cell_y1_) continue;
        }
        erase(*i);
        insert(*i);
    }
    dirty_.clear();
}

void Broadphase::candidates(const Box& b, const KindInfo& k, std::vector<Instance*>& out) {
    flush();
    out.clear();
    if (++stamp_ == 0) stamp_ = 1;  // wrapped: stale stamps might collide once, harmless
    int x0, y0, x1, y1;
    cells_of(b, x0, y0, x1, y1);
    const auto& kinds = KindRegistry::global().all();
    for (KindId member : used_kinds_) {
        const Grid& grid = grids_[member];
        if (grid.listed == 0 || !kinds[member]->is(k)) continue;
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx)
                for (Instance* i : grid.cells[static_cast<std::size_t>(cy) * cols_ + cx]) {
                    if (i->query_stamp_ == stamp_) continue;
                    i->query_stamp_ = stamp_;
                    out.push_back(i);
                }
    }
}

}  // namespace rt
