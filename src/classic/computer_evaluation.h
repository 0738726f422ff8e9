#pragma once
// How good a classic match position is for each seat, as the stronger computer levels judge it:
// a weighted sum of plain features of each seat's tokens (how far they walked, how many are out,
// safe or finished, and what they stand to lose to the throws of the seats behind them), set
// against the other seats. The weights are tuned by self-play (docs/computer.md says how).
#include <array>

#include "classic/classic_match.h"

namespace classic_rules {

struct EvaluationWeights {
    double progress = 0;      // squares walked, summed over the tokens (per 56 squares)
    double onBoard = 0;       // a token out of its yard and not yet finished
    double homePath = 0;      // a token on its own home path, where no one can hit it
    double finished = 0;      // a finished token
    double safeSquare = 0;    // a token on a safe ring square
    double riskProgress = 0;  // chance of being hit before the seat throws again, times squares walked
    double riskToken = 0;     // chance of being hit, per token
    double leader = 0;        // squares walked by the seat's furthest token (per 56 squares)
    double homePathOpen = 0;  // quick rules: the seat may enter its home path
    double attack = 0;        // chance of hitting another seat's token with the next throw, times its squares walked
    double progressSquared = 0;  // squares walked, squared per token: the last squares count more
    double onTurn = 0;        // the seat throws next: a move the position does not show yet
    double mobility = 0;      // share of the faces with which some token of the seat can move
    // The risk and the attack again, for the seat on turn only: it can flee or hit before anyone else throws.
    double riskOnTurn = 0;
    double attackOnTurn = 0;
    double trailing = 0;      // squares walked by the seat's hindmost token (per 56 squares)
    double exposure = 0;      // a ring token's squares walked times the ring squares it has still to cross
    double bestOpponent = 0;  // 0..1: how much the best other seat counts against the mean of them
    // How much a lead is worth less as it grows (0: all the same), so that a seat far ahead plays
    // safe and one far behind takes chances: the value is tanh(sharpness * lead) / sharpness.
    double sharpness = 0;
};

// The tuned weights for a rule set and the number of seats in play (two, or more).
const EvaluationWeights& WeightsFor(bool quick, int seatsInPlay);

// A seat that wins within the search scores this, far above any position.
inline constexpr double kWinScore = 1000;

// The features of one seat, before weighting (exposed for the tuner and the tests).
struct SeatFeatures {
    double progress = 0, onBoard = 0, homePath = 0, finished = 0, safeSquare = 0;
    double riskProgress = 0, riskToken = 0, leader = 0, homePathOpen = 0, attack = 0, progressSquared = 0, onTurn = 0, mobility = 0;
    double riskOnTurn = 0, attackOnTurn = 0, trailing = 0, exposure = 0;
};
// `seat` must be one of the seats in play.
SeatFeatures FeaturesOf(const MatchState& match, int seat);

// Each seat's value of the position (by seat id): its own score less the other seats' among
// `contenders` (the seats that were in play when the choice began; a seat that has won since
// scores kWinScore). Seats not among the contenders get 0.
using SeatValues = std::array<double, board::kSeats>;
SeatValues Evaluate(const MatchState& match, const std::array<bool, board::kSeats>& contenders,
                    const EvaluationWeights& weights);

}  // namespace classic_rules
