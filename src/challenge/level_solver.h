#pragma once
// The exact odds of a challenge level. Every state of a level at rest (where each token stands, the
// throws left, the tokens still needed) is reached through the same rule functions the game plays
// (challenge_rules.h), the dice is fair, and the values are worked out over the graph of reachable
// states: best play for the win, play for the most stars, and a naive player who always moves the
// first movable token. Pure: no scene, no clock other than the time it reports.
//
// Levels whose throws never run out (a minus square carrying a token back onto an extra-dice
// square) have no end to their states: the budget is cut at a ceiling, a lower bound counts a
// move past it as reaching the ceiling and an upper bound as a sure win, and the ceiling is
// raised until the two agree to within kSettled. The work is bounded in memory and can be done
// in slices (HintSearch), so a hint never holds up a frame.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "challenge/challenge_records.h"

namespace challenge {

// The most tokens and the largest budget the solver handles.
inline constexpr int kSolverMaxTokens = 8;
inline constexpr int kSolverMaxThrows = 4095;
// The memory the solver's tables may take, for the game's hint and the level tools alike.
inline constexpr std::size_t kSolverMemoryBytes = std::size_t{64} << 20;
// Lower and upper bounds this close are the answer.
inline constexpr double kSettled = 1e-9;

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
    size_t states = 0;    // states reachable from the start, under any play (at the last ceiling)
    bool loops = false;   // some states can come round again (extra dice against minus squares)
    int throwCeiling = 0; // the budget the states were cut at (the largest budget when nothing was cut)
    size_t bytes = 0;     // the most memory the tables took
    double seconds = 0;   // time taken
};

// Throws SolverError with a one-line reason when the level breaks the level rules, is too large
// for `memoryBytes`, or its bounds do not settle.
LevelSolution SolveLevel(const Challange& level, std::size_t memoryBytes = kSolverMemoryBytes);

// A token of a running level. At rest (whenever the next throw is due, and right after a throw)
// its `posIndex` and `currentPositionIndex` are equal.
struct TokenAt {
    int posIndex = -1;
    int currentPositionIndex = -1;
};

// Which token best play moves for `diceValue`, just thrown: `throwsLeft` is the budget after the
// throw (as the counter shows it), `tokensNeeded` the tokens still to bring home. Best play
// maximises the chance to win; of equally good tokens the first. Worked out a slice at a time:
// Advance does about `work` units (a state explored or valued each) and says where it stands.
class HintSearch {
public:
    enum class Status { Working, Found, NoHint };
    // Units of work that take well under a frame's time (a few milliseconds) on a phone.
    static constexpr long kWorkPerFrame = 2000;

    HintSearch(const Challange& level, const std::vector<TokenAt>& tokens, int throwsLeft, int tokensNeeded, int diceValue,
               std::size_t memoryBytes = kSolverMemoryBytes);
    ~HintSearch();
    HintSearch(const HintSearch&) = delete;
    HintSearch& operator=(const HintSearch&) = delete;

    Status Advance(long work);
    Status status() const { return status_; }
    // Found: the token to move. NoHint: -1 when no token can move, else the first movable token.
    int token() const { return token_; }
    // NoHint: why (the level is too large, or the state is not one the level can be in).
    const std::string& why() const { return why_; }
    // The most memory the search's tables took so far.
    std::size_t bytes() const;

private:
    struct Work;
    std::unique_ptr<Work> work_;
    Status status_ = Status::Working;
    int token_ = -1;
    std::string why_;
    std::size_t peakBytes_ = 0;
};

// The same, worked out at once. -1 when no token can move. Never throws: for a level or state the
// solver cannot work on it answers the first movable token.
int BestTokenForThrow(const Challange& level, const std::vector<TokenAt>& tokens, int throwsLeft, int tokensNeeded,
                      int diceValue);

}  // namespace challenge
