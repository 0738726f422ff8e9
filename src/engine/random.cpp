/*
 * A xoshiro256** generator whose four words are filled by SplitMix from one seed. Range, Value01
 * and InsideUnitSphere all draw from NextU64, so an added or dropped call shifts the numbers that
 * follow.
 */
#include "engine/random.h"

namespace engine {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t v, int k) { return (v << k) | (v >> (64 - k)); }
}  // namespace

void Random::Seed(std::uint64_t seed) {
    for (auto& s : s_) s = SplitMix(seed);
}

bool Random::Restore(const State& state) {
    if (state[0] == 0 && state[1] == 0 && state[2] == 0 && state[3] == 0) return false;
    for (size_t i = 0; i < 4; ++i) s_[i] = state[i];
    return true;
}

// xoshiro256**
std::uint64_t Random::NextU64() {
    std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, as the distance between two ints can overflow an int.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // The limit is a multiple of span: for span 6 it is UINT64_MAX - 3, and the four values from
    // there up are drawn again.
    std::uint64_t v;
    do v = NextU64();
    while (v >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(v % span));
}

// The top 24 bits fit a float exactly, so the largest result stays below 1.
float Random::Value01() { return static_cast<float>(NextU64() >> 40) / static_cast<float>(1ULL << 24); }

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        Vec3 p{Value01() * 2 - 1, Value01() * 2 - 1, Value01() * 2 - 1};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

}  // namespace engine
