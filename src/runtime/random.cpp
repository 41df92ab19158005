/*
 * Generates the random stream: a seed is spread over four state words, and the other draws are all
 * derived from next_u64().
 */
#include "runtime/random.h"

namespace rt {

namespace {
std::uint64_t rotl(std::uint64_t v, int k) { return (v << k) | (v >> (64 - k)); }
}  // namespace

void Random::reseed(std::uint64_t seed) {
    // Each call advances the local seed, so the words differ and cannot all be zero, a state
    // xoshiro never leaves.
    for (auto& s : s_) s = splitmix64(seed);
}

// xoshiro256**
std::uint64_t Random::next_u64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

double Random::unit() { return unit_of(next_u64()); }

double Random::range(double lo, double hi) { return lo + (hi - lo) * unit(); }

int Random::below(int n) {
    // No draw is made here, so the stream does not advance.
    if (n <= 1) return 0;
    return static_cast<int>(next_u64() % static_cast<std::uint64_t>(n));
}

}  // namespace rt
