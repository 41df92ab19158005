// Seeded random numbers. The simulation and what is only seen or heard draw
// from separate streams, so cosmetic effects never change the game.
// Draw into locals: never two draws in one expression (argument order is unspecified).
#pragma once
#include <cstdint>
#include <initializer_list>

namespace rt {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t next_u64();
    double unit();                            // [0, 1)
    double range(double lo, double hi);       // uniform in [lo, hi)
    int below(int n);                         // whole number in [0, n)
    template <class T>
    T choose(std::initializer_list<T> items) {
        int i = below(static_cast<int>(items.size()));
        return *(items.begin() + i);
    }

private:
    std::uint64_t s_[4]{};
};

}  // namespace rt
