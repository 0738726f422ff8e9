#pragma once
// The stronger computer levels' choice of token: expectimax over the coming throws. Each throw is
// a chance node with the throw rule's own odds (ThrowFacesFor: a third six never comes, some
// histories force a six); the seat on turn at each choice picks what is best for itself by the
// evaluation (every seat plays for itself). The search knows the rules only through
// MovableTokens, ApplyMove and AdvanceTurn.
#include <array>

#include "classic/classic_match.h"
#include "classic/computer_evaluation.h"

namespace classic_rules {

// Chance of each face 1..6 (index 0 unused) of the next throw of the seat on turn.
std::array<double, 7> ThrowOdds(const MatchState& match);

// The token (id) the seat on turn moves with `thrown`, looking `throwsAhead` throws beyond this
// one (0: the position right after the move is judged). -1 when no token can move. Ties go to the
// lowest token id. A search that would judge more than `positionBudget` positions (-1: no limit)
// is given up for one a throw shorter, so that a choice never takes long; the count, not the
// clock, decides, so the same match is played the same everywhere.
int SearchPick(const MatchState& match, int thrown, int throwsAhead, const EvaluationWeights& weights,
               long positionBudget = -1);

}  // namespace classic_rules
