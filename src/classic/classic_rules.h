#pragma once
// The rules of the classic match as pure functions of plain values: the dice, which tokens may
// move and where to, captures, winning, what follows a move, the turn order and the computer's
// chain of preferences. The match controllers call them on the scene's state; the rules-only
// simulator calls them on its own plain state. One copy of each rule.
#include <array>
#include <span>

#include "board/board_tables.h"
#include "classic/house_rules.h"

namespace engine {
class Random;
}

namespace classic_rules {

inline constexpr int kStart = board::kStartPosition;              // in the yard
inline constexpr int kFinal = board::kFinalPosition;              // finished
inline constexpr int kRingLast = board::kCircularRoundLastPosition;  // quick: ring square before the start

// A short list of squares or positions kept without allocation (a seat's tokens, the other
// seats' tokens).
template <size_t N>
struct SmallList {
    std::array<int, N> at{};
    size_t size = 0;
    void push_back(int v) {
        if (size < N) at[size++] = v;
    }
    operator std::span<const int>() const { return {at.data(), size}; }
};
using SeatPositions = SmallList<board::kTokensPerSeat>;
using OpponentSquares = SmallList<board::kTokensPerSeat * (board::kSeats - 1)>;

// ---- the dice ----

// The faces a throw may show, from the seat's last two remembered throws (older first, -1 =
// none): never three sixes in a row (1..5); two remembered non-sixes with nothing on the board to
// move make the third throw a six (6..6); otherwise 1..6. Each face of the range is equally likely.
struct ThrowFaces {
    int low = 1;
    int high = 6;
    bool Forced() const { return low == high; }
};
ThrowFaces ThrowRange(const std::array<int, 2>& lastTwo, bool nothingToMove);
// The value of a throw: a face of ThrowRange drawn from the random source (a forced face draws
// nothing).
int ThrowValue(const std::array<int, 2>& lastTwo, bool nothingToMove, engine::Random& random);
// Shifts the throw into the seat's memory.
void RememberThrow(std::array<int, 2>& lastTwo, int value);
// True when every token is in the yard or finished.
bool NothingToMove(std::span<const int> positions);

// ---- moves ----

// A token leaves the yard with a six; any other moves when the throw does not overshoot the end.
bool CanMove(int position, int thrown);
// Where the token lands. In quick rules with the home path still closed, a token that would
// enter it goes round the ring again.
int MoveTarget(int position, int thrown, bool quick, bool homePathOpen);
// The seat has won: in quick rules with its first finished token (always true once one is
// finished), else when all four are finished.
bool SeatHasWon(std::span<const int> positions, bool quick);

// ---- captures ----

// Safe squares protect every token on them. The table of safe squares serves global squares and
// ring indices alike.
bool IsSafe(const board::BoardTables& tables, int squareOrIndex);
// A token on the square where another seat's token lands is captured unless the square is safe.
inline bool IsCaptured(bool safeSquare, bool sameSeat) { return !safeSquare && !sameSeat; }

// ---- what follows ----

enum class Next {
    ThrowAgain,   // the same seat throws again
    ChangeTurn,   // the next seat in play order throws
    AfterWalkBack,  // the seat throws again once its captures have walked home
    SeatWon,      // the seat leaves play as a winner
};
// After a throw that moves nothing.
inline Next AfterNoMove(int thrown) { return thrown == 6 ? Next::ThrowAgain : Next::ChangeTurn; }
// After a move: finishing gives another throw (or the win), a capture gives one after the
// walk-back, a six gives one; else the turn passes.
Next AfterMove(bool finished, bool seatWon, bool captured, int thrown);
// Finishing a token and capturing both clear the older remembered throw.
inline void ForgetOlderThrow(std::array<int, 2>& lastTwo) { lastTwo[0] = -1; }

// Play order: the index of the seat after `index` among `seatsInPlay` (wrapping round).
int NextTurnIndex(int index, int seatsInPlay);

// ---- the computer's choice ----

// Each step gets the positions of the movable tokens (in token id order) and returns the index
// of the one it picks, or -1 to hand on to the next step.
int LeavingTheYard(std::span<const int> positions, int thrown);
// Landing where an opponent's token stands (plain equality of global squares: an opponent on a
// safe square, or in its yard (-1), counts too). `opponentSquares` are their global squares.
int Hitting(std::span<const int> positions, int thrown, int seat, const board::BoardTables& tables,
            std::span<const int> opponentSquares);
int Finishing(std::span<const int> positions, int thrown);
// The plain sum of position and throw on the safe-square table.
int ReachingSafety(std::span<const int> positions, int thrown, const board::BoardTables& tables);
int NearingHome(std::span<const int> positions, int thrown);
// The whole chain: leave the yard, hit, finish, reach safety, near home, else the lowest id.
// -1 only for an empty list.
int ComputerChoice(std::span<const int> positions, int thrown, int seat, const board::BoardTables& tables,
                   std::span<const int> opponentSquares);

// ---- under house rules (with every option off each gives the plain rule above) ----

// Plain dice: every face 1..6, always.
ThrowFaces ThrowRange(const std::array<int, 2>& lastTwo, bool nothingToMove, const HouseRules& house);
int ThrowValue(const std::array<int, 2>& lastTwo, bool nothingToMove, engine::Random& random, const HouseRules& house);
// Plain dice: the throw is the third six in a row (`lastTwo` as remembered before it), which moves
// nothing and ends the turn. A capture or a finished token forgets the older throw and so starts
// the count again, as it does for the plain rule's ban.
bool IsThirdSix(const std::array<int, 2>& lastTwoBefore, int thrown, const HouseRules& house);
// Leave the yard on a 1 or a 6.
bool CanMove(int position, int thrown, const HouseRules& house);
// No safe squares: a safe square protects nobody.
bool Protects(const board::BoardTables& tables, int square, const HouseRules& house);
// Blocks stand on ring squares only (the home paths are a seat's own).
inline bool IsRingSquare(int square) { return square >= 0 && square < board::kRingSquares; }

// The positions a move steps on, in order, the target last: one step out of the yard, else one
// per pip (in quick rules with the home path closed, round the ring again).
using StepPositions = SmallList<6>;
StepPositions StepsOf(int position, int thrown, bool quick, bool homePathOpen);

// The chain under house rules. Leaving the yard takes a 1 too under Leave on a 1; reaching
// safety means nothing under No safe squares (skipped) and under Blocks also counts landing on a
// ring square where one of the seat's own tokens stands (the pair becomes a block).
// `ownSquares` are the global squares of the seat's tokens; `opponentSquares` leave out partners.
int ComputerChoice(std::span<const int> positions, int thrown, int seat, const board::BoardTables& tables,
                   std::span<const int> opponentSquares, std::span<const int> ownSquares, const HouseRules& house);

}  // namespace classic_rules
