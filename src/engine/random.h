#pragma once
// The one seedable random source. Own generator and range reduction, so a seed gives the same
// numbers on every compiler and standard library.
#include <array>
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

    // The generator's whole state, so that a saved match goes on with the very numbers it would
    // have drawn. Restore refuses the all-zero state (the generator would give only zeros).
    using State = std::array<std::uint64_t, 4>;
    State state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    bool Restore(const State& state);

private:
    std::uint64_t s_[4]{};
};

}  // namespace engine
