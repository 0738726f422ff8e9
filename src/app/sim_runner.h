#pragma once
// Plays classic matches headless: on the real scene (computer seats as in a match against the
// computer, seat 0 through touches as a person would), or on the rules alone (sim_rules.h),
// on one thread or several.
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "app/sim_options.h"
#include "app/sim_summary.h"

namespace sim {

// Runs the matches on the engine the options name; writes one line per throw to `throwLog`
// when it is given. Throws std::runtime_error when a match stops making progress.
Summary Run(const Options& options, std::ostream* throwLog);

void PrintSummary(const Options& options, const Summary& summary, std::ostream& out);

}  // namespace sim
