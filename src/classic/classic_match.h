#pragma once
// A whole classic match as plain values, played with the rules of classic_rules: the seats and
// their tokens, the play order, the seat on turn and the finishing order. The rules-only
// simulator, the online server and the computer player's search play on it; the match scene keeps
// its own objects and calls the same rules. Nothing here draws, waits or allocates per move.
#include <array>
#include <span>
#include <vector>

#include "classic/classic_rules.h"

namespace engine {
class Random;
}

namespace classic_rules {

struct SeatState {
    int id = 0;                                          // the seat (and its colour slot), 0..3
    std::array<int, board::kTokensPerSeat> positions{};  // each token's position index
    std::array<int, 2> lastTwo{-1, -1};                  // remembered throws, older first
    bool homePathOpen = true;                            // quick rules: opened by the first capture
};

struct MatchState {
    bool quick = false;
    std::array<SeatState, board::kSeats> seats{};  // by seat id; only those in `order` or `winners` play
    std::vector<int> order;                        // seat ids still in play, in play order
    int turnIndex = 0;                             // the seat on turn: order[turnIndex]
    std::vector<int> winners;                      // finishing order; the last seat joins when it ends

    int SeatOnTurn() const { return order[static_cast<size_t>(turnIndex)]; }
    bool Over() const { return order.size() < 2; }
};

// A new match of 2 to 4 seats, seated as the game seats them (two players sit in opposite yards).
MatchState NewMatch(int players, bool quick);

// The seat on turn throws: the value by the throw rule, remembered in its history.
int ThrowFor(MatchState& match, engine::Random& random);

using TokenIds = SmallList<board::kTokensPerSeat>;
// The seat on turn's tokens (ids 0..3, in id order) that may move with `thrown`.
TokenIds MovableTokens(const MatchState& match, int thrown);
// True when every token in `tokens` stands on one position: moving any is the same move.
bool AllOnOnePosition(const MatchState& match, const TokenIds& tokens);

struct MoveResult {
    int from = kStart;
    int to = kStart;
    int captures = 0;
    bool finished = false;  // the token reached the final square
    bool won = false;       // and with it the seat won
    Next next = Next::ChangeTurn;
};
// Moves token `token` of the seat on turn by `thrown` (it must be movable): captures, the quick
// rules' home path, finishing. The turn itself moves on with AdvanceTurn.
MoveResult ApplyMove(MatchState& match, int token, int thrown);

// Passes the turn as `next` says: a further throw keeps it; a winner leaves the play order, and
// with one seat left the match is over (that seat ranked last).
void AdvanceTurn(MatchState& match, Next next);

// The global squares of every token of the seats in play other than `seat`.
OpponentSquares OpponentSquaresOf(const MatchState& match, int seat);
// The computer chain's pick among `tokens` (movable, in id order) for the seat on turn: a token id.
int ComputerPick(const MatchState& match, const TokenIds& tokens, int thrown);

// The board tables, built once and read-only after: shared by threads.
const board::BoardTables& SharedTables();

}  // namespace classic_rules
