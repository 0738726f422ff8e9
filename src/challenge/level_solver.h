#pragma once
// The exact odds of a challenge level. Every state of a level at rest (where each token stands, the
// throws left, the tokens still needed) is reached through the same rule functions the game plays
// (challenge_rules.h), the dice is fair, and the values are worked out over the graph of reachable
// states: best play for the win, play for the most stars, and a naive player who always moves the
// first movable token. Pure: no scene, no clock other than the time it reports.
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "challenge/challenge_records.h"

namespace challenge {

// The most tokens and the largest budget the solver handles.
inline constexpr int kSolverMaxTokens = 8;
inline constexpr int kSolverMaxThrows = 4095;

// A level that the solver cannot work on (it breaks the level rules, or is too large).
struct SolverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The chances of winning with three, two and one stars.
struct StarOdds {
    double three = 0, two = 0, one = 0;
    double win() const { return three + two + one; }
    double expectedStars() const { return 3 * three + 2 * two + one; }
};

struct LevelSolution {
    double bestWin = 0;   // best play for the win
    StarOdds bestStars;   // the play that makes the most stars on average
    StarOdds naive;       // always the first movable token
    size_t states = 0;    // states reachable from the start, under any play
    bool loops = false;   // some states can come round again (extra dice against minus squares)
    double seconds = 0;   // time taken
};

// Throws SolverError with a one-line reason when the level breaks the level rules or is too large.
LevelSolution SolveLevel(const Challange& level);

// A token of a running level. At rest (whenever the next throw is due, and right after a throw)
// its `posIndex` and `currentPositionIndex` are equal.
struct TokenAt {
    int posIndex = -1;
    int currentPositionIndex = -1;
};

// Which token best play moves for `diceValue`, just thrown: `throwsLeft` is the budget after the
// throw (as the counter shows it), `tokensNeeded` the tokens still to bring home. Best play
// maximises the chance to win; of equally good tokens the first. -1 when no token can move.
// Never throws: for a level the solver cannot work on it answers the first movable token.
int BestTokenForThrow(const Challange& level, const std::vector<TokenAt>& tokens, int throwsLeft, int tokensNeeded,
                      int diceValue);

}  // namespace challenge
