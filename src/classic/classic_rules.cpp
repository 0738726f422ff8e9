/*
 * Works out throws, moves, turn order and the computer's pick from its arguments alone. The caller
 * holds the two remembered throws and the positions, and passes them in. The functions fit
 * together as a turn: ThrowValue draws, CanMove filters the tokens, MoveTarget or StepsOf gives
 * the landing, and AfterMove tells who throws next. The overloads that take HouseRules build on
 * the plain versions, so a change to a plain rule reaches both.
 */
#include "classic/classic_rules.h"

#include <algorithm>

#include "engine/random.h"

namespace classic_rules {

namespace {
// Unlike MoveTarget, this knows neither the yard nor the second trip round the ring. The
// preference steps below judge a token by position plus throw alone.
int SumOf(int position, int thrown) { return position + thrown; }  // the computer's plain sum
}  // namespace

ThrowFaces ThrowRange(const std::array<int, 2>& m, bool nothingToMove) {
    if (m[0] == 6 && m[1] == 6) return {1, 5};  // never three sixes in a row
    // Both slots must hold real throws: {2, 3} forces the six, while {-1, 3} has an empty older
    // slot and falls through to 1..6.
    if (nothingToMove && m[0] != -1 && m[0] != 6 && m[1] != 6) return {6, 6};
    return {1, 6};
}

int ThrowValue(const std::array<int, 2>& m, bool nothingToMove, engine::Random& random) {
    const ThrowFaces faces = ThrowRange(m, nothingToMove);
    // The upper bound of the draw is exclusive, hence the + 1: faces 1..5 are asked for as (1, 6).
    return faces.Forced() ? faces.low : random.Range(faces.low, faces.high + 1);
}

void RememberThrow(std::array<int, 2>& m, int value) {
    m[0] = m[1];
    m[1] = value;
}

bool NothingToMove(std::span<const int> positions) {
    // An empty list also answers true, as all_of does on an empty range.
    return std::all_of(positions.begin(), positions.end(), [](int p) { return p == kStart || p == kFinal; });
}

// The overshoot test also holds back a finished token, since a throw of 1 or more takes it past
// kFinal.
bool CanMove(int p, int v) { return (p == kStart && v == 6) || (p != kStart && p + v <= kFinal); }

int MoveTarget(int p, int v, bool quick, bool homePathOpen) {
    int target = p == kStart ? 0 : p == kRingLast ? v - 1 : p + v;
    // Position 51 becomes kRingLast and 52 becomes 0. A token on 48 that throws 4 has target 52
    // and lands on 0; with a 3 it lands on kRingLast.
    if (quick && target > 50 && !homePathOpen) target = target == 51 ? kRingLast : p + v - 52;
    return target;
}

bool SeatHasWon(std::span<const int> positions, bool quick) {
    // The positions are not looked at here, so in quick rules ask only once a token has finished,
    // as AfterMove does by testing finished first.
    if (quick) return true;
    return std::count(positions.begin(), positions.end(), kFinal) == board::kTokensPerSeat;
}

bool IsSafe(const board::BoardTables& tables, int square) {
    const auto& safe = tables.safePositionList;
    return std::find(safe.begin(), safe.end(), square) != safe.end();
}

Next AfterMove(bool finished, bool seatWon, bool captured, int thrown) {
    // The order ranks the outcomes: a finish outweighs a capture, and a capture outweighs a six. A
    // capture made with a six therefore gives one further throw, not two.
    if (finished) return seatWon ? Next::SeatWon : Next::ThrowAgain;
    if (captured) return Next::AfterWalkBack;
    return thrown == 6 ? Next::ThrowAgain : Next::ChangeTurn;
}

int NextTurnIndex(int index, int seatsInPlay) {
    ++index;
    // Anything outside the range restarts at 0: with four seats, index 3 goes to 4 and wraps to 0.
    return index < 0 || index >= seatsInPlay ? 0 : index;
}

int LeavingTheYard(std::span<const int> positions, int thrown) {
    if (thrown != 6) return -1;
    for (size_t i = 0; i < positions.size(); ++i)
        if (positions[i] == kStart) return static_cast<int>(i);
    return -1;
}

int Hitting(std::span<const int> positions, int thrown, int seat, const board::BoardTables& tables,
            std::span<const int> opponentSquares) {
    for (size_t i = 0; i < positions.size(); ++i) {
        // Compared as global squares, because the same position number means a different square
        // for each seat. The first match in list order wins.
        const int a = board::GlobalSquareOf(tables, seat, SumOf(positions[i], thrown));
        if (std::find(opponentSquares.begin(), opponentSquares.end(), a) != opponentSquares.end())
            return static_cast<int>(i);
    }
    return -1;
}

int Finishing(std::span<const int> positions, int thrown) {
    for (size_t i = 0; i < positions.size(); ++i)
        if (SumOf(positions[i], thrown) == kFinal) return static_cast<int>(i);
    return -1;
}

int ReachingSafety(std::span<const int> positions, int thrown, const board::BoardTables& tables) {
    for (size_t i = 0; i < positions.size(); ++i)
        if (IsSafe(tables, SumOf(positions[i], thrown))) return static_cast<int>(i);
    return -1;
}

int NearingHome(std::span<const int> positions, int thrown) {
    // A token on 46 qualifies with a 5 (51) but not with a 4 (50). Tokens already beyond 50
    // qualify with any throw.
    for (size_t i = 0; i < positions.size(); ++i)
        if (positions[i] > 44 && SumOf(positions[i], thrown) > 50) return static_cast<int>(i);
    return -1;
}

int ComputerChoice(std::span<const int> positions, int thrown, int seat, const board::BoardTables& tables,
                   std::span<const int> opponentSquares) {
    // Must come first, as the fallback below would otherwise return index 0 into an empty list.
    if (positions.empty()) return -1;
    int pick = LeavingTheYard(positions, thrown);
    if (pick < 0) pick = Hitting(positions, thrown, seat, tables, opponentSquares);
    if (pick < 0) pick = Finishing(positions, thrown);
    if (pick < 0) pick = ReachingSafety(positions, thrown, tables);
    if (pick < 0) pick = NearingHome(positions, thrown);
    return pick < 0 ? 0 : pick;  // no random choice: the lowest token id
}

ThrowFaces ThrowRange(const std::array<int, 2>& m, bool nothingToMove, const HouseRules& house) {
    if (house.plainDice) return {1, 6};
    return ThrowRange(m, nothingToMove);
}

int ThrowValue(const std::array<int, 2>& m, bool nothingToMove, engine::Random& random, const HouseRules& house) {
    // The draw is repeated here instead of calling the plain ThrowValue, which would use the range
    // without the house rules.
    const ThrowFaces faces = ThrowRange(m, nothingToMove, house);
    return faces.Forced() ? faces.low : random.Range(faces.low, faces.high + 1);
}

bool IsThirdSix(const std::array<int, 2>& m, int thrown, const HouseRules& house) {
    // Ask before RememberThrow stores the throw. With {3, 6} and a new six, storing first gives
    // {6, 6}, and the second six would pass for the third.
    return house.plainDice && thrown == 6 && m[0] == 6 && m[1] == 6;
}

bool CanMove(int p, int v, const HouseRules& house) {
    if (p == kStart && v == 1 && house.leaveOnOne) return true;
    return CanMove(p, v);
}

bool Protects(const board::BoardTables& tables, int square, const HouseRules& house) {
    return !house.noSafeSquares && IsSafe(tables, square);
}

StepPositions StepsOf(int p, int v, bool quick, bool homePathOpen) {
    StepPositions steps;
    // Leaving the yard is a single step onto 0, whatever the throw.
    if (p == kStart) {
        steps.push_back(0);
        return steps;
    }
    // For a move from the ring that CanMove allows, the last entry matches MoveTarget: from 48
    // with a 4 and the home path closed, the steps are 49, 50, kRingLast, 0.
    for (int k = 0; k < v && p < kFinal; ++k) {
        p = p == kRingLast ? 0 : p + 1;
        if (p == 51 && quick && !homePathOpen) p = kRingLast;  // round the ring again
        steps.push_back(p);
    }
    return steps;
}

namespace {
int LeavingTheYardUnder(const HouseRules& house, std::span<const int> positions, int thrown) {
    // LeavingTheYard accepts only a six, so a 1 that may leave is passed on as one.
    return LeavingTheYard(positions, thrown == 1 && house.leaveOnOne ? 6 : thrown);
}

int ReachingSafetyUnder(const HouseRules& house, std::span<const int> positions, int thrown, int seat,
                        const board::BoardTables& tables, std::span<const int> ownSquares) {
    if (house.noSafeSquares && !house.blocks) return -1;
    if (!house.noSafeSquares) {
        // A safe square is preferred to forming a block; the loop below runs only when no token
        // reaches one or safe squares are off.
        const int pick = ReachingSafety(positions, thrown, tables);
        if (pick >= 0 || !house.blocks) return pick;
    }
    for (size_t i = 0; i < positions.size(); ++i) {
        // A yard token would land on 0, not on position plus throw, so the sum says nothing about
        // it.
        if (positions[i] == kStart) continue;
        const int a = board::GlobalSquareOf(tables, seat, SumOf(positions[i], thrown));
        // The ring test drops home path squares, where two tokens of a seat form no block.
        if (IsRingSquare(a) && std::find(ownSquares.begin(), ownSquares.end(), a) != ownSquares.end())
            return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

int ComputerChoice(std::span<const int> positions, int thrown, int seat, const board::BoardTables& tables,
                   std::span<const int> opponentSquares, std::span<const int> ownSquares, const HouseRules& house) {
    if (positions.empty()) return -1;
    // Same order of preference as the plain chain; only the first and fourth steps depend on the
    // house rules.
    int pick = LeavingTheYardUnder(house, positions, thrown);
    if (pick < 0) pick = Hitting(positions, thrown, seat, tables, opponentSquares);
    if (pick < 0) pick = Finishing(positions, thrown);
    if (pick < 0) pick = ReachingSafetyUnder(house, positions, thrown, seat, tables, ownSquares);
    if (pick < 0) pick = NearingHome(positions, thrown);
    return pick < 0 ? 0 : pick;
}

}  // namespace classic_rules
