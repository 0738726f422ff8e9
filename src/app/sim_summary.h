#pragma once
// What a simulator run counts.
#include <array>

namespace sim {

struct Summary {
    int matches = 0;
    long throws = 0;
    long captures = 0;
    // finishes[seat][rank]: how often the seat finished at that rank (0 = first).
    std::array<std::array<int, 4>, 4> finishes{};
    double wallSeconds = 0;
    double gameSeconds = 0;
};

// Adds another part of a run (matches played on another thread; wall time is not added).
void Add(Summary& into, const Summary& part);

}  // namespace sim
