#pragma once
// The computer player's levels and its one entry point, shared by the match scene, the rules
// simulator and the online server: given the level, the match and the throw, which token moves.
#include <optional>
#include <string_view>

#include "classic/classic_match.h"

namespace classic_rules {

enum class ComputerLevel {
    Easy,    // the fixed chain of preferences (leave the yard, hit, finish, reach safety, near home)
    Medium,  // the best position right after the move, by the evaluation
    Hard,    // expectimax over the next two throws, by the evaluation
};

// "Easy", "Medium", "Hard": as the setup panel shows them.
const char* LevelName(ComputerLevel level);
// "easy", "medium", "hard" (any case); nothing for anything else.
std::optional<ComputerLevel> ParseLevel(std::string_view text);

// Throws the search of a level looks beyond the current one.
int ThrowsAheadOf(ComputerLevel level);

// The token id the seat on turn moves with `thrown`; -1 when none can move.
int PickToken(ComputerLevel level, const MatchState& match, int thrown);

}  // namespace classic_rules
