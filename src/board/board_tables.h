#pragma once
// The fixed tables of the Ludo board: yard spots, each seat's path, the shared ring, safe squares
// and the offsets of tokens that share a square. Built once at construction, read-only afterwards.
//
// Board cells are addressed by column c and row r, each -7..7, centre (0,0), c to the right, r up;
// the centre of cell (c, r) is at local (0.35c, 0.35r, 0). Seats go clockwise from the bottom-left yard.
#include <array>
#include <vector>

#include "engine/math.h"

namespace board {

inline constexpr float kCellSize = 0.35f;
inline constexpr int kSeats = 4;
inline constexpr int kTokensPerSeat = 4;
inline constexpr int kRingSquares = 52;
inline constexpr int kPathLength = 57;  // position indices 0..56

// Position indices along a seat's own path.
inline constexpr int kStartPosition = -1;              // in the yard
inline constexpr int kFinalPosition = 56;              // finished
inline constexpr int kCircularRoundLastPosition = -2;  // quick rules: ring square before the seat's start

struct Cell {
    int c = 0, r = 0;
    friend bool operator==(Cell, Cell) = default;
};

engine::Vec3 CellCentre(Cell cell);
// One quarter-turn clockwise about the centre: (c, r) -> (r, -c).
Cell TurnClockwise(Cell cell);

struct BoardTables {
    BoardTables();  // fills every table from the board's rules

    // [seat][token id]: the token's yard spot.
    std::array<std::array<engine::Vec3, kTokensPerSeat>, kSeats> playerInitialPositions{};
    // [seat][position index 0..56]: the square's position.
    std::array<std::array<engine::Vec3, kPathLength>, kSeats> playersPathPositions{};
    // [global square 0..51]: the ring square's position.
    std::array<engine::Vec3, kRingSquares> globalPositions{};
    // [n - 2][i]: offset of the i-th of n tokens (2..8) that share a square.
    std::array<std::vector<engine::Vec3>, 7> TogetherAdjustmentPosition{};
    // Safe ring squares; the set is unchanged by +13, so it serves global squares and ring indices alike.
    std::vector<int> safePositionList;
    // [seat][position index 0..56]: the global square (0..51 ring, 100(s+1)+j home path).
    std::array<std::array<int, kPathLength>, kSeats> tokensGlobalPosition{};

    // Cells behind the tables, for pictures that must line up with them.
    std::array<Cell, kRingSquares> ringCells{};
    std::array<std::array<Cell, 6>, kSeats> homePathCells{};  // position 51..56 of each seat
};

// -1 for the yard, the ring square before the seat's start for -2, else the table entry.
// Out-of-range arguments give -1.
int GlobalSquareOf(const BoardTables& tables, int seat, int positionIndex);

}  // namespace board
