#pragma once
// The rules-only simulator: plays the classic match on plain state with the rules of
// classic_rules (the ones the match controllers call), the same seating, turn order, computer
// chain and random draws as the scene, and no scene, clock or pictures. For the same options it
// writes the same throw log as the scene engine.
#include <cstdint>
#include <ostream>

#include "app/sim_options.h"
#include "app/sim_summary.h"

namespace engine {
class Random;
}

namespace sim {

// Plays `matches` matches numbered from `firstMatch`, drawing from `random`; adds to `summary`
// and writes one line per throw to `throwLog` when given.
void PlayRulesMatches(const Options& options, int firstMatch, int matches, engine::Random& random, Summary& summary,
                      std::ostream* throwLog);

}  // namespace sim
