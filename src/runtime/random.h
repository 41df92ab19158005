// Seeded random numbers. The simulation and what is only seen or heard draw
// from separate streams, so cosmetic effects never change the game.
// Draw into locals: never two draws in one expression (argument order is unspecified).
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>

namespace rt {

// One step of splitmix64. It seeds Random, and it is the whole generator of
// the build-time tools: what they draw, and so the art and the sounds they
// make, depends on this sequence staying as it is.
inline std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 53 bits of a draw as a number in [0, 1).
inline double unit_of(std::uint64_t bits) { return static_cast<double>(bits >> 11) * 0x1.0p-53; }

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t next_u64();
    double unit();                       // [0, 1)
    double range(double lo, double hi);  // uniform in [lo, hi)
    int below(int n);                    // whole number in [0, n)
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
