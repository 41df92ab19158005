// Seeded random numbers. The simulation and what is only seen or heard draw
// from separate streams, so cosmetic effects never change the game.
// Draw into locals: never two draws in one expression (argument order is unspecified).
#pragma once
#include <array>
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

    // Where the stream stands: two generators with equal states draw alike.
    std::array<std::uint64_t, 4> state() const { return {s_[0], s_[1], s_[2], s_[3]}; }

private:
    std::uint64_t s_[4]{};
};

}  // namespace rt
