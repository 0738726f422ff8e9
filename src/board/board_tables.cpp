#include "board/board_tables.h"

namespace board {

namespace {

// A straight run of ring squares: `count` cells from `first`, one step of (dc, dr) apart.
struct RingRun {
    Cell first;
    int dc, dr;
    int count;
};

// The ring clockwise from seat 0's start square: up the bottom arm, out along the left arm, and so on.
// Between runs that turn a corner of the centre block the ring steps diagonally past it.
constexpr std::array<RingRun, 12> kRingRuns{{
    {{-1, -6}, 0, 1, 5},   // 0..4
    {{-2, -1}, -1, 0, 6},  // 5..10
    {{-7, 0}, 0, 1, 2},    // 11, 12
    {{-6, 1}, 1, 0, 5},    // 13..17
    {{-1, 2}, 0, 1, 6},    // 18..23
    {{0, 7}, 1, 0, 2},     // 24, 25
    {{1, 6}, 0, -1, 5},    // 26..30
    {{2, 1}, 1, 0, 6},     // 31..36
    {{7, 0}, 0, -1, 2},    // 37, 38
    {{6, -1}, -1, 0, 5},   // 39..43
    {{1, -2}, 0, -1, 6},   // 44..49
    {{0, -7}, -1, 0, 2},   // 50, 51
}};

// Seat 0's home path, first to final; the other seats' are this one turned.
constexpr std::array<Cell, 6> kSeat0HomePath{{{0, -6}, {0, -5}, {0, -4}, {0, -3}, {0, -2}, {0, -1}}};

// Yard spots lie off the cell grid, so they are given as they are. Token 0 top-left, 1 top-right,
// 2 bottom-right, 3 bottom-left. The upper yards' inner row sits at 1.258, not 1.255.
constexpr std::array<std::array<engine::Vec3, kTokensPerSeat>, kSeats> kYardSpots{{
    {{{-1.896f, -1.255f, 0}, {-1.252f, -1.255f, 0}, {-1.252f, -1.891f, 0}, {-1.896f, -1.891f, 0}}},
    {{{-1.896f, 1.891f, 0}, {-1.252f, 1.891f, 0}, {-1.252f, 1.258f, 0}, {-1.896f, 1.258f, 0}}},
    {{{1.252f, 1.891f, 0}, {1.896f, 1.891f, 0}, {1.896f, 1.258f, 0}, {1.252f, 1.258f, 0}}},
    {{{1.252f, -1.255f, 0}, {1.896f, -1.255f, 0}, {1.896f, -1.891f, 0}, {1.252f, -1.891f, 0}}},
}};

// Offsets of n tokens (2..8) on one square, in placing order.
std::array<std::vector<engine::Vec3>, 7> MakeTogetherOffsets() {
    return {{
        {{-0.05f, 0, 0}, {0.05f, 0, 0}},
        {{-0.06f, 0, 0}, {0, 0, 0}, {0.06f, 0, 0}},
        {{-0.07f, 0.08f, 0}, {0.07f, 0.08f, 0}, {-0.07f, -0.08f, 0}, {0.07f, -0.08f, 0}},
        {{-0.08f, 0.07f, 0}, {0.08f, 0.07f, 0}, {0, 0, 0}, {-0.08f, -0.1f, 0}, {0.08f, -0.1f, 0}},
        {{-0.09f, 0.08f, 0},
         {0, 0.08f, 0},
         {0.09f, 0.08f, 0},
         {-0.09f, -0.1f, 0},
         {0, -0.1f, 0},
         {0.09f, -0.1f, 0}},
        {{-0.05f, 0.115f, 0},
         {0.05f, 0.115f, 0},
         {-0.1f, 0, 0},
         {0, 0, 0},
         {0.1f, 0, 0},
         {-0.05f, -0.115f, 0},
         {0.05f, -0.115f, 0}},
        {{-0.11f, 0.05f, 0},
         {-0.038f, 0.05f, 0},
         {0.038f, 0.05f, 0},
         {0.11f, 0.05f, 0},
         {-0.11f, -0.11f, 0},
         {-0.038f, -0.11f, 0},
         {0.038f, -0.11f, 0},
         {0.11f, -0.11f, 0}},
    }};
}

Cell TurnedClockwise(Cell cell, int quarterTurns) {
    for (int i = 0; i < quarterTurns; ++i) cell = TurnClockwise(cell);
    return cell;
}

constexpr int kRingSquaresPerSeat = kRingSquares / kSeats;  // 13: distance between start squares
constexpr int kLastRingPosition = 50;

}  // namespace

engine::Vec3 CellCentre(Cell cell) { return {kCellSize * cell.c, kCellSize * cell.r, 0}; }

Cell TurnClockwise(Cell cell) { return {cell.r, -cell.c}; }

BoardTables::BoardTables()
    : playerInitialPositions(kYardSpots),
      TogetherAdjustmentPosition(MakeTogetherOffsets()),
      safePositionList{0, 8, 13, 21, 26, 34, 39, 47} {
    int square = 0;
    for (const RingRun& run : kRingRuns) {
        for (int step = 0; step < run.count; ++step, ++square) {
            ringCells[square] = {run.first.c + step * run.dc, run.first.r + step * run.dr};
            globalPositions[square] = CellCentre(ringCells[square]);
        }
    }

    for (int seat = 0; seat < kSeats; ++seat) {
        for (int j = 0; j < 6; ++j) homePathCells[seat][j] = TurnedClockwise(kSeat0HomePath[j], seat);

        // Seat 0's path is the ring from its start, then its home path; each seat's is that turned.
        for (int i = 0; i < kPathLength; ++i) {
            Cell seat0Cell = i <= kLastRingPosition ? ringCells[i] : kSeat0HomePath[i - kLastRingPosition - 1];
            playersPathPositions[seat][i] = CellCentre(TurnedClockwise(seat0Cell, seat));
        }

        for (int i = 0; i < kPathLength; ++i) {
            tokensGlobalPosition[seat][i] = i <= kLastRingPosition
                                                ? (kRingSquaresPerSeat * seat + i) % kRingSquares
                                                : 100 * (seat + 1) + (i - kLastRingPosition);
        }
    }
}

int GlobalSquareOf(const BoardTables& tables, int seat, int positionIndex) {
    if (seat < 0 || seat >= kSeats) return -1;
    if (positionIndex == kStartPosition) return -1;
    if (positionIndex == kCircularRoundLastPosition)
        return (kRingSquaresPerSeat * seat + kRingSquares - 1) % kRingSquares;
    if (positionIndex < 0 || positionIndex >= kPathLength) return -1;
    return tables.tokensGlobalPosition[seat][positionIndex];
}

}  // namespace board
