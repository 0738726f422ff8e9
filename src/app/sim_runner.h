#pragma once
// Plays classic matches headless on the real scene: computer seats as in a match against the
// computer, seat 0 through touches as a person would.
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "app/sim_options.h"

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

// Runs the matches; writes one line per throw to `throwLog` when it is given. Throws
// std::runtime_error when a match stops making progress.
Summary Run(const Options& options, std::ostream* throwLog);

void PrintSummary(const Options& options, const Summary& summary, std::ostream& out);

}  // namespace sim
