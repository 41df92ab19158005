#pragma once

// A map from whole numbers 1, 2, 3, ... to reals, stored densely: the input
// channels hold one value per frame, so keys are contiguous in practice and
// a vector beats any tree or hash map by far.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rt {

class NumberMap {
public:
    // Keys above this are refused: a bad key in a file must not cost gigabytes.
    // Ten million frames is nearly two days of play at 60 frames a second.
    static constexpr long kMaxKey = 10'000'000;

    // False, and nothing stored, for keys below 1 or above kMaxKey.
    bool set(long key, double value) {
        if (key < 1 || key > kMaxKey) return false;
        const auto slot = static_cast<std::size_t>(key - 1);
        if (slot == values_.size()) {  // the usual case: the next frame
            values_.push_back(value);
            present_.push_back(1);
            ++count_;
            return true;
        }
        if (slot > values_.size()) {
            values_.resize(slot + 1, 0.0);
            present_.resize(slot + 1, 0);
        }
        count_ += present_[slot] == 0 ? 1 : 0;
        values_[slot] = value;
        present_[slot] = 1;
        return true;
    }

    bool has(long key) const {
        return key >= 1 && static_cast<std::size_t>(key - 1) < present_.size() &&
               present_[static_cast<std::size_t>(key - 1)] != 0;
    }

    double get_or(long key, double def) const { return has(key) ? values_[static_cast<std::size_t>(key - 1)] : def; }

    // Keeps the memory, so a restarted room records without allocating again.
    void clear() {
        values_.clear();
        present_.clear();
        count_ = 0;
    }

    // Setting keys up to `max_key` afterwards allocates nothing.
    void reserve(long max_key) {
        if (max_key < 1) return;
        const auto n = static_cast<std::size_t>(max_key > kMaxKey ? kMaxKey : max_key);
        values_.reserve(n);
        present_.reserve(n);
    }

    // Number of keys that hold a value.
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The largest key that holds a value, 0 when empty.
    long max_key() const { return static_cast<long>(values_.size()); }

private:
    std::vector<double> values_;
    std::vector<std::uint8_t> present_;
    std::size_t count_ = 0;
};

}  // namespace rt
