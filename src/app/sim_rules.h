#pragma once
// The rules-only simulator: plays the classic match on plain state with the rules of
// classic_rules (the ones the match controllers call), the same seating, turn order, computer
// chain and random draws as the scene, and no scene, clock or pictures. For the same options it
// writes the same throw log as the scene engine.
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "app/sim_options.h"
#include "app/sim_summary.h"
#include "classic/classic_match.h"

namespace engine {
class Random;
}

namespace sim {

// Plays `matches` matches numbered from `firstMatch`, drawing from `random`; adds to `summary`
// and writes one line per throw to `throwLog` when given.
void PlayRulesMatches(const Options& options, int firstMatch, int matches, engine::Random& random, Summary& summary,
                      std::ostream* throwLog);

// A seat's pick among `movable` (two or more tokens not all on one position): a token id.
using TokenChooser = classic_rules::TokenChooser;
// The chooser of a policy; Random draws from `random`.
TokenChooser ChooserFor(Policy policy, engine::Random& random);
// One match numbered `number` of `choosers.size()` seats (2..4), the k-th chooser playing the
// k-th seat in play order, under `house` rules.
void PlayRulesMatch(bool quick, const std::vector<TokenChooser>& choosers, int number, engine::Random& random,
                    Summary& summary, std::ostream* throwLog, const classic_rules::HouseRules& house = {});

}  // namespace sim
