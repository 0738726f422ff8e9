#pragma once
// The one seedable random source. Own generator and range reduction, so a seed gives the same
// numbers on every compiler and standard library.
#include <cstdint>

#include "engine/math.h"

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint64_t NextU64();
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive for an empty range.
    int Range(int minInclusive, int maxExclusive);
    float Value01();  // [0, 1)
    Vec3 InsideUnitSphere();

private:
    std::uint64_t s_[4]{};
};

}  // namespace engine
