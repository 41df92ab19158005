/*
 * Finds the instances near a box without looking at the whole room. Changes are only noted by
 * mark_dirty; the next query flushes them, re-listing an instance whose cells changed and
 * otherwise refreshing just its stored box. Each instance remembers its entry number and cell
 * range, which is how erase finds it again after it has moved. reset comes first for a room, since
 * it sets the grid size that all cell numbers depend on.
 */
#include "runtime/broadphase.h"

#include <algorithm>
#include <cmath>

#include "runtime/instance.h"

namespace rt {

namespace {

// floor(v / kCell) + 1, clamped to the cells 0..last; without a call to floor,
// which queries make four times each.
int cell_index(double v, int last) {
    const double c = v / Broadphase::kCell;
    // Written as a negation so that NaN lands in cell 0 too. The test against last comes before
    // the cast, which a huge value would overflow. With cells of 256, -10 gives 0 and 300 gives 2.
    if (!(c >= 0)) return 0;
    if (c >= last) return last;
    return static_cast<int>(c) + 1;
}

bool touch(const Box& a, const Box& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

void Broadphase::reset(double room_w, double room_h) {
    // Two more than the room needs, for the outer ring: a width of 1000 takes 4 cells, so 6
    // columns, where 1 to 4 cover the room and 0 and 5 what lies outside.
    cols_ = std::clamp(static_cast<int>(std::ceil(room_w / kCell)) + 2, 1, 4096);
    rows_ = std::clamp(static_cast<int>(std::ceil(room_h / kCell)) + 2, 1, 4096);
    // Grids of kinds the room before used are made again on their first insert.
    for (KindId k : used_kinds_) grids_[k] = Grid{};
    used_kinds_.clear();
    // These lists count their progress through used_kinds_, so they have to start over together
    // with it.
    for (Members& m : members_) m = Members{};
    dirty_.clear();
    listed_ = 0;
}

// One ring of cells around the room holds everything outside it.
void Broadphase::cells_of(const Box& b, int& x0, int& y0, int& x1, int& y1) const {
    x0 = cell_index(b.left, cols_ - 1);
    x1 = cell_index(b.right, cols_ - 1);
    y0 = cell_index(b.top, rows_ - 1);
    y1 = cell_index(b.bottom, rows_ - 1);
}

Broadphase::Grid& Broadphase::grid_of(KindId kind) {
    if (grids_.size() <= kind) grids_.resize(kMaxKinds);
    Grid& g = grids_[kind];
    if (g.cells.empty()) {
        g.cells.assign(static_cast<std::size_t>(cols_) * rows_, {});
        // Reached once per kind and room, as the cells are no longer empty afterwards; members_of
        // relies on used_kinds_ only growing between resets.
        used_kinds_.push_back(kind);
    }
    return g;
}

const std::vector<KindId>& Broadphase::members_of(const KindInfo& k) {
    if (members_.size() <= k.id) members_.resize(kMaxKinds);
    Members& m = members_[k.id];
    // The registry only when a kind got a grid since: queries ask here every time.
    for (; m.known < used_kinds_.size(); ++m.known)
        if (KindRegistry::global().all()[used_kinds_[m.known]]->is(k)) m.kinds.push_back(used_kinds_[m.known]);
    return m.kinds;
}

void Broadphase::mark_dirty(Instance& i) {
    // The flag keeps an instance in the list at most once, however many of its variables change
    // before the flush.
    if (i.dirty_) return;
    i.dirty_ = true;
    dirty_.push_back(&i);
}

void Broadphase::erase(Instance& i) {
    if (!i.in_grid_) return;
    Grid& grid = grids_[i.kind_->id];
    // Goes by the cells recorded at insertion, not by the current box, which may have moved on
    // since.
    for (int cy = i.cell_y0_; cy <= i.cell_y1_; ++cy)
        for (int cx = i.cell_x0_; cx <= i.cell_x1_; ++cx) {
            auto& cell = grid.cells[static_cast<std::size_t>(cy) * cols_ + cx];
            auto it = std::find(cell.begin(), cell.end(), i.grid_entry_);
            if (it != cell.end()) {
                *it = cell.back();
                cell.pop_back();
            }
        }
    grid.entries[i.grid_entry_] = Entry{};
    // The number is reused by a later insert, so it must already be gone from every cell at this
    // point.
    grid.free_entries.push_back(i.grid_entry_);
    i.in_grid_ = false;
    --grid.listed;
    --listed_;
}

void Broadphase::insert(Instance& i) {
    if (!i.has_box() || !i.alive()) return;
    Box b = i.box();
    // An instance with such a box stays unlisted, and no query finds it until a later flush sees
    // finite edges.
    if (!std::isfinite(b.left) || !std::isfinite(b.top) || !std::isfinite(b.right) || !std::isfinite(b.bottom)) return;
    Grid& grid = grid_of(i.kind_->id);
    if (grid.free_entries.empty()) {
        i.grid_entry_ = static_cast<std::uint32_t>(grid.entries.size());
        grid.entries.emplace_back();
    } else {
        i.grid_entry_ = grid.free_entries.back();
        grid.free_entries.pop_back();
    }
    grid.entries[i.grid_entry_] = Entry{b, &i, 0};
    cells_of(b, i.cell_x0_, i.cell_y0_, i.cell_x1_, i.cell_y1_);
    for (int cy = i.cell_y0_; cy <= i.cell_y1_; ++cy)
        for (int cx = i.cell_x0_; cx <= i.cell_x1_; ++cx)
            grid.cells[static_cast<std::size_t>(cy) * cols_ + cx].push_back(i.grid_entry_);
    i.in_grid_ = true;
    ++grid.listed;
    ++listed_;
}

void Broadphase::remove(Instance& i) {
    erase(i);
    if (i.dirty_) {
        // A pointer left in the list would be followed by the next flush, even if the instance
        // were gone by then.
        auto it = std::find(dirty_.begin(), dirty_.end(), &i);
        if (it != dirty_.end()) dirty_.erase(it);
        i.dirty_ = false;
    }
}

void Broadphase::flush() {
    for (Instance* i : dirty_) {
        i->dirty_ = false;
        if (i->in_grid_ && i->has_box() && i->alive()) {
            const Box b = i->box();
            int x0, y0, x1, y1;
            cells_of(b, x0, y0, x1, y1);
            // Small moves mostly end here: a left edge going from 10 to 20 stays in column 1, so
            // no cell list is touched.
            if (x0 == i->cell_x0_ && y0 == i->cell_y0_ && x1 == i->cell_x1_ && y1 == i->cell_y1_) {
                grids_[i->kind_->id].entries[i->grid_entry_].box = b;
                continue;
            }
        }
        // Erase has to come first, because insert overwrites the entry number and cell range that
        // erase needs. It does nothing for an instance not yet listed.
        erase(*i);
        insert(*i);
    }
    dirty_.clear();
}

void Broadphase::candidates(const Box& b, const KindInfo& k, std::vector<Instance*>& out, bool touching) {
    flush();
    out.clear();
    if (++stamp_ == 0) stamp_ = 1;  // wrapped: stale stamps might collide once, harmless
    int x0, y0, x1, y1;
    cells_of(b, x0, y0, x1, y1);
    for (KindId member : members_of(k)) {
        Grid& grid = grids_[member];
        if (grid.listed == 0) continue;
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx)
                for (std::uint32_t n : grid.cells[static_cast<std::size_t>(cy) * cols_ + cx]) {
                    Entry& e = grid.entries[n];
                    // A box covering several cells is met once in each; the stamp lets it through
                    // only the first time in this query.
                    if (e.stamp == stamp_) continue;
                    e.stamp = stamp_;
                    if (!touching || touch(e.box, b)) out.push_back(e.instance);
                }
    }
}

}  // namespace rt
