/*
 * Keeps instances in drawing order step by step: additions and depth changes collect in a waiting
 * list, departures leave null entries in the sorted one, and the next request for a frame sorts
 * the newcomers, merges them in and drops the gaps. Flags on each instance tell which of the two
 * lists holds it and must agree with them, since changes and removals go by the flags.
 */
#include "runtime/draw_order.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/instance.h"

namespace rt {

namespace {
constexpr std::size_t kFetchAhead = 8;
double key_of(double depth) { return std::isnan(depth) ? std::numeric_limits<double>::infinity() : depth; }
}  // namespace

void DrawOrder::add(Instance& i) {
    // The number is unique, so two entries never tie and take_out finds the exact one.
    i.listed_order_ = ++next_order_;
    i.draw_listed_ = true;
    i.draw_pending_ = true;
    joining_.push_back(&i);
}

void DrawOrder::changed(Instance& i) {
    if (!i.draw_listed_ || i.draw_pending_) return;  // a joining one reads its depth when it is sorted in
    take_out(i);
    i.draw_pending_ = true;
    joining_.push_back(&i);
}

void DrawOrder::remove(Instance& i) {
    if (!i.draw_listed_) return;
    take_out(i);
    if (i.draw_pending_) {
        joining_.erase(std::find(joining_.begin(), joining_.end(), &i));
        i.draw_pending_ = false;
    }
    i.draw_listed_ = false;
}

// The entry keeps its key and place, so the rest stays sorted around the gap.
void DrawOrder::take_out(Instance& i) {
    if (!i.draw_sorted_) return;
    // Searches by the key the entry was sorted under, because i.depth may already hold the new
    // depth.
    const Entry probe{i.drawn_key_, i.listed_order_, &i};
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), probe, before);
    if (it != sorted_.end() && it->instance == &i) {
        it->instance = nullptr;
        ++gaps_;
    }
    i.draw_sorted_ = false;
}

void DrawOrder::sort_in() {
    if (joining_.empty() && gaps_ == 0) return;
    fresh_.clear();
    for (Instance* i : joining_) {
        i->draw_pending_ = false;
        i->draw_sorted_ = true;
        i->drawn_key_ = key_of(i->depth);
        fresh_.push_back(Entry{i->drawn_key_, i->listed_order_, i, (i->kind().handlers & kOnDrawGui) != 0});
    }
    joining_.clear();
    std::sort(fresh_.begin(), fresh_.end(), before);
    merged_.clear();
    auto f = fresh_.begin();
    for (const Entry& e : sorted_) {
        if (!e.instance) continue;
        // Merging 7 into 10, 5 puts it before the 5 and gives 10, 7, 5.
        for (; f != fresh_.end() && before(*f, e); ++f) merged_.push_back(*f);
        merged_.push_back(e);
    }
    merged_.insert(merged_.end(), f, fresh_.end());
    sorted_.swap(merged_);
    gaps_ = 0;
}

const std::vector<Instance*>& DrawOrder::frame_order() {
    sort_in();
    frame_.clear();
    gui_.clear();
    for (std::size_t k = 0; k < sorted_.size(); ++k) {
        // The instances lie apart on the heap: ask for one a few places on.
        if (k + kFetchAhead < sorted_.size()) prefetch(sorted_[k + kFetchAhead].instance);
        const Entry& e = sorted_[k];
        Instance* i = e.instance;
        // The pointer is not null here: sort_in has just dropped every gap.
        if (!i->active() || !i->visible) continue;
        frame_.push_back(i);
        if (e.gui) gui_.push_back(i);
    }
    return frame_;
}

}  // namespace rt
