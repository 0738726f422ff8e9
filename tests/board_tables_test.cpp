/*
 * Checks the tables that a default-constructed BoardTables holds: ring cells, seat paths, home
 * columns, safe squares, yard spots and offsets for tokens sharing a square. Literal entries pin
 * the places where a run ends, wraps or leaves the ring, and loops then check properties such as
 * closure, distinctness and quarter-turn symmetry over the rest. Several tables describe the same
 * place by different routes, as a cell, a global square number or a position, so many tests
 * compare one route with another. The tests only read the tables and can run in any order.
 */
#include "board/board_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace board {
namespace {

std::string Show(Cell cell) {
    std::ostringstream out;
    out << "(" << cell.c << ", " << cell.r << ")";
    return out.str();
}

std::string Show(engine::Vec3 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

::testing::AssertionResult SamePlace(engine::Vec3 actual, engine::Vec3 expected) {
    // The tolerance absorbs float rounding, as when 7 * 0.35 is compared with 2.45, and stays far
    // below the 0.35 between neighbouring cells, so two cells can't pass for each other.
    if (engine::Near(actual, expected, 1e-5f)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Show(actual) << " is not " << Show(expected);
}

// The block is the 3 by 3 square around (0, 0), its corners included.
bool InCentreBlock(Cell cell) { return std::abs(cell.c) <= 1 && std::abs(cell.r) <= 1; }

// One ring step: to an orthogonal neighbour, or diagonally past a corner of the centre block
// (the corner cell then touches both ends).
enum class Step { Orthogonal, DiagonalPastCentreCorner, Invalid };

Step StepBetween(Cell from, Cell to) {
    // A cell compared with itself gives dc + dr == 0 and falls through to Invalid, so a repeated
    // square counts as a broken path.
    int dc = std::abs(to.c - from.c), dr = std::abs(to.r - from.r);
    if (dc + dr == 1) return Step::Orthogonal;
    if (dc == 1 && dr == 1) {
        // The two candidates are the other cells of the 2 by 2 square that a diagonal crosses.
        // From (-1, -2) to (-2, -1) they are (-1, -1) and (-2, -2); the first is a corner of the
        // centre block, so the step is allowed.
        for (Cell corner : {Cell{from.c, to.r}, Cell{to.c, from.r}})
            if (std::abs(corner.c) == 1 && std::abs(corner.r) == 1) return Step::DiagonalPastCentreCorner;
    }
    return Step::Invalid;
}

// Quarter-turn clockwise of a board position, done on coordinates rather than cells.
engine::Vec3 TurnPosition(engine::Vec3 p, int quarterTurns) {
    // One turn maps (x, y) to (y, -x): up (0, 1) becomes right (1, 0). With zero turns the
    // position comes back unchanged, which is the seat 0 case.
    for (int i = 0; i < quarterTurns; ++i) p = {p.y, -p.x, p.z};
    return p;
}

class BoardTablesTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the tables are constructed afresh
    // every time, and const keeps a test from altering what it checks.
    const BoardTables tables;
};

// The turn maps (c, r) to (r, -c). Applied to the four start squares it forms a cycle, (-1, -6) to
// (-6, 1) to (1, 6) to (6, -1) and back, which also fixes the order of the seats as clockwise. The
// centre must stay where it is.
TEST(CellTest, TurnClockwiseTakesEachArmToTheNextSeatsArm) {
    struct Case {
        Cell from, to;
    };
    const Case cases[] = {
        {{0, 1}, {1, 0}},     // up becomes right
        {{1, 0}, {0, -1}},    // right becomes down
        {{-1, -6}, {-6, 1}},  // seat 0's start square onto seat 1's
        {{-6, 1}, {1, 6}},    // seat 1's onto seat 2's
        {{1, 6}, {6, -1}},    // seat 2's onto seat 3's
        {{6, -1}, {-1, -6}},  // seat 3's back onto seat 0's
        {{0, 0}, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(TurnClockwise(c.from), c.to) << Show(c.from);
}

TEST(CellTest, CellCentreIsCellSizeApart) {
    EXPECT_TRUE(SamePlace(CellCentre({0, 0}), {0, 0, 0}));
    // Column and row scale separately by the cell size: -1 * 0.35 = -0.35 and -7 * 0.35 = -2.45.
    EXPECT_TRUE(SamePlace(CellCentre({-1, -7}), {-0.35f, -2.45f, 0}));
    EXPECT_TRUE(SamePlace(CellCentre({7, 3}), {2.45f, 1.05f, 0}));
}

TEST_F(BoardTablesTest, TokensGlobalPositionEdgeEntries) {
    struct Case {
        int seat, index, square;
    };
    // Up to index 50 the entry is (13 * seat + index) % 52, so seat 1 at index 50 is 63 % 52 = 11.
    // From index 51 it is 100 * (seat + 1) + (index - 50), so seat 2 at index 53 is 303. The
    // hundreds keep home squares apart from ring squares and from other seats' homes.
    const Case cases[] = {
        {0, 0, 0},    {1, 0, 13},   {2, 0, 26},   {3, 0, 39},    // start squares
        {0, 50, 50},  {1, 50, 11},  {2, 50, 24},  {3, 50, 37},   // last ring square before home
        {1, 38, 51},  {1, 39, 0},                                // the ring wraps inside seat 1's path
        {3, 12, 51},  {3, 13, 0},                                //  ... and seat 3's
        {0, 51, 101}, {0, 56, 106}, {1, 51, 201}, {2, 53, 303}, {3, 56, 406},
        {2, 8, 34},   {1, 21, 34},                               // same safe square from two seats
    };
    for (const Case& c : cases)
        EXPECT_EQ(tables.tokensGlobalPosition[c.seat][c.index], c.square) << "seat " << c.seat << " index " << c.index;
}

TEST_F(BoardTablesTest, EachSeatWalksTheRingOnceAndSkipsOnlyTheSquareBeforeItsStart) {
    for (int seat = 0; seat < kSeats; ++seat) {
        SCOPED_TRACE("seat " + std::to_string(seat));
        const auto& row = tables.tokensGlobalPosition[seat];
        std::set<int> visited;
        for (int i = 0; i <= 50; ++i) {
            // A failed ASSERT ends the whole test, not just this seat, so the later seats go
            // unchecked until the range is right.
            ASSERT_GE(row[i], 0);
            ASSERT_LT(row[i], kRingSquares);
            visited.insert(row[i]);
            if (i > 0) {
                EXPECT_EQ(row[i], (row[i - 1] + 1) % kRingSquares) << "index " << i;
            }
        }
        // Indices 0 to 50 are 51 steps on a ring of 52, so 51 distinct values leave out exactly
        // one square. The next check names it: for seat 1 it is (13 + 51) % 52 = 12, just before
        // its start on 13.
        EXPECT_EQ(visited.size(), 51u);
        EXPECT_FALSE(visited.count((13 * seat + 51) % kRingSquares));
        for (int j = 1; j <= 6; ++j) EXPECT_EQ(row[50 + j], 100 * (seat + 1) + j);
    }
}

// A result of -1 means that there is no square. A bad seat must give -1 even with
// kCircularRoundLastPosition, where the arithmetic alone would yield a believable square: seat 4
// would come to (52 + 51) % 52 = 51.
TEST_F(BoardTablesTest, GlobalSquareOf) {
    struct Case {
        int seat, index, square;
    };
    const Case cases[] = {
        // In the yard there is no square.
        {0, kStartPosition, -1}, {3, kStartPosition, -1},
        // Quick rules: the ring square just before each start.
        {0, kCircularRoundLastPosition, 51}, {1, kCircularRoundLastPosition, 12},
        {2, kCircularRoundLastPosition, 25}, {3, kCircularRoundLastPosition, 38},
        // Ordinary indices read the table.
        {0, 0, 0}, {1, 38, 51}, {1, 39, 0}, {2, 50, 24}, {0, 56, 106}, {3, 51, 401},
        // Out of range.
        {0, -3, -1}, {0, kPathLength, -1}, {2, 1000, -1}, {-1, 0, -1}, {kSeats, 0, -1},
        {kSeats, kCircularRoundLastPosition, -1}, {-1, kCircularRoundLastPosition, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlobalSquareOf(tables, c.seat, c.index), c.square) << "seat " << c.seat << " index " << c.index;
}

TEST_F(BoardTablesTest, OneStepFromTheSquareBeforeStartReachesTheStart) {
    for (int seat = 0; seat < kSeats; ++seat) {
        int before = GlobalSquareOf(tables, seat, kCircularRoundLastPosition);
        // The modulo matters for seat 0, whose square before the start is 51: (51 + 1) % 52 = 0.
        // For seat 2 it is simply 25 + 1 = 26.
        EXPECT_EQ((before + 1) % kRingSquares, GlobalSquareOf(tables, seat, 0)) << "seat " << seat;
        // A seat's own path never passes that square, so -2 must not alias a ring position.
        for (int i = 0; i <= 50; ++i) EXPECT_NE(tables.tokensGlobalPosition[seat][i], before);
    }
}

// Only the ends of the straight runs and the arm tips are listed. Together with the neighbour
// check in the closed-loop test they settle the squares between: from (-1, -6) on 0 to (-1, -2) on
// 4 there are four steps for four rows, which leaves only the straight line.
TEST_F(BoardTablesTest, RingRunEndsLieOnTheirCells) {
    struct Case {
        int square;
        Cell cell;
    };
    const Case cases[] = {
        {0, {-1, -6}}, {4, {-1, -2}},  {5, {-2, -1}},  {10, {-7, -1}}, {11, {-7, 0}}, {12, {-7, 1}},
        {13, {-6, 1}}, {17, {-2, 1}},  {18, {-1, 2}},  {23, {-1, 7}},  {24, {0, 7}},  {25, {1, 7}},
        {26, {1, 6}},  {30, {1, 2}},   {31, {2, 1}},   {36, {7, 1}},   {37, {7, 0}},  {38, {7, -1}},
        {39, {6, -1}}, {43, {2, -1}},  {44, {1, -2}},  {49, {1, -7}},  {50, {0, -7}}, {51, {-1, -7}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tables.ringCells[c.square], c.cell) << "square " << c.square;
        EXPECT_TRUE(SamePlace(tables.globalPositions[c.square], CellCentre(c.cell))) << "square " << c.square;
    }
    // Written as plain coordinates, so this one check does not depend on CellCentre.
    EXPECT_TRUE(SamePlace(tables.globalPositions[51], {-0.35f, -2.45f, 0}));
}

TEST_F(BoardTablesTest, RingIsAClosedLoopOfDistinctArmCells) {
    std::set<std::pair<int, int>> seen;
    int diagonalSteps = 0;
    for (int k = 0; k < kRingSquares; ++k) {
        Cell cell = tables.ringCells[k];
        SCOPED_TRACE("square " + std::to_string(k) + " " + Show(cell));
        EXPECT_TRUE(SamePlace(tables.globalPositions[k], CellCentre(cell)));
        // insert reports false in its second member when the cell is already present, so a repeat
        // is reported at the square that causes it.
        EXPECT_TRUE(seen.insert({cell.c, cell.r}).second) << "cell used twice";
        EXPECT_FALSE(InCentreBlock(cell));
        // With the limit of 7 either way the board is 15 by 15 cells, and (0, 0) is its middle.
        EXPECT_LE(std::max(std::abs(cell.c), std::abs(cell.r)), 7);
        // The arms are three cells wide, so a cell with both coordinates beyond 1 lies in a corner
        // yard.
        EXPECT_TRUE(std::abs(cell.c) <= 1 || std::abs(cell.r) <= 1) << "cell in a yard";

        // The modulo pairs square 51 with square 0, (-1, -7) with (-1, -6), and so closes the
        // loop.
        Step step = StepBetween(cell, tables.ringCells[(k + 1) % kRingSquares]);
        EXPECT_NE(step, Step::Invalid) << "not a neighbour of the next square";
        if (step == Step::DiagonalPastCentreCorner) {
            ++diagonalSteps;
            // The diagonals leave squares 4, 17, 30 and 43, one for each corner of the centre
            // block. Each arm takes 13 squares, so the remainder is the same for all four.
            EXPECT_EQ(k % 13, 4) << "diagonal step away from an arm's inner end";
        }
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kRingSquares));
    EXPECT_EQ(diagonalSteps, 4);
}

TEST_F(BoardTablesTest, EachSeatsPathIsSeatZerosTurned) {
    for (int seat = 0; seat < kSeats; ++seat) {
        for (int i = 0; i < kPathLength; ++i) {
            // Seat 0 is compared with itself here, so its own path has to be pinned by other
            // tests. Seat 1's start follows from it: (-0.35, -2.1) turns to (-2.1, 0.35), the
            // centre of cell (-6, 1).
            EXPECT_TRUE(SamePlace(tables.playersPathPositions[seat][i],
                                  TurnPosition(tables.playersPathPositions[0][i], seat)))
                << "seat " << seat << " index " << i;
        }
    }
}

TEST_F(BoardTablesTest, RingPartOfEveryPathStandsOnItsGlobalSquare) {
    for (int seat = 0; seat < kSeats; ++seat) {
        // The loop stops at 50 because later entries, from 101 upwards, are home squares and not
        // indices into globalPositions.
        for (int i = 0; i <= 50; ++i) {
            EXPECT_TRUE(SamePlace(tables.playersPathPositions[seat][i],
                                  tables.globalPositions[tables.tokensGlobalPosition[seat][i]]))
                << "seat " << seat << " index " << i;
        }
    }
}

TEST_F(BoardTablesTest, SeatsStartAndHomePathCells) {
    struct Case {
        Cell start, firstHome, finalHome;
    };
    // Each row is the one above it turned clockwise, (c, r) to (r, -c). The home column runs
    // inwards along the middle of the seat's arm and ends beside the board's centre.
    const Case seats[kSeats] = {
        {{-1, -6}, {0, -6}, {0, -1}},
        {{-6, 1}, {-6, 0}, {-1, 0}},
        {{1, 6}, {0, 6}, {0, 1}},
        {{6, -1}, {6, 0}, {1, 0}},
    };
    for (int seat = 0; seat < kSeats; ++seat) {
        SCOPED_TRACE("seat " + std::to_string(seat));
        const Case& c = seats[seat];
        const auto& path = tables.playersPathPositions[seat];
        const auto& home = tables.homePathCells[seat];
        EXPECT_TRUE(SamePlace(path[0], CellCentre(c.start)));
        EXPECT_EQ(home.front(), c.firstHome);
        EXPECT_EQ(home.back(), c.finalHome);
        for (int j = 0; j < 6; ++j) {
            // Home cell j stands at path index 51 + j, so the six cells fill indices 51 to 56.
            EXPECT_TRUE(SamePlace(path[51 + j], CellCentre(home[j]))) << "index " << 51 + j;
            if (j > 0) {
                EXPECT_EQ(StepBetween(home[j - 1], home[j]), Step::Orthogonal) << "index " << 51 + j;
            }
        }
        // The path is walkable square by square, including the turn off the ring.
        for (int i = 1; i < kPathLength; ++i) {
            // Dividing by the cell size recovers the cell. Rounding is needed because a quotient
            // such as 1.9999 would be cut down to 1 by the cast alone.
            Cell from{static_cast<int>(std::lround(path[i - 1].x / kCellSize)),
                      static_cast<int>(std::lround(path[i - 1].y / kCellSize))};
            Cell to{static_cast<int>(std::lround(path[i].x / kCellSize)),
                    static_cast<int>(std::lround(path[i].y / kCellSize))};
            EXPECT_NE(StepBetween(from, to), Step::Invalid) << "index " << i;
        }
    }
}

TEST_F(BoardTablesTest, HomePathsAreOwnedByOneSeatAndOffTheRing) {
    std::set<std::pair<int, int>> ring, home;
    for (Cell cell : tables.ringCells) ring.insert({cell.c, cell.r});
    for (const auto& seatHome : tables.homePathCells) {
        for (Cell cell : seatHome) {
            EXPECT_FALSE(ring.count({cell.c, cell.r})) << Show(cell);
            // The set is kept across seats, so a cell used twice fails whether the second use is
            // in the same column or in another seat's.
            EXPECT_TRUE(home.insert({cell.c, cell.r}).second) << Show(cell) << " shared by two seats";
        }
    }
}

TEST_F(BoardTablesTest, FinalSquaresAreFourDistinctCentreBlockCells) {
    std::set<std::pair<int, int>> finals;
    std::set<int> finalSquares;
    for (int seat = 0; seat < kSeats; ++seat) {
        Cell final = tables.homePathCells[seat].back();
        EXPECT_TRUE(InCentreBlock(final)) << Show(final);
        EXPECT_TRUE(SamePlace(tables.playersPathPositions[seat][kFinalPosition], CellCentre(final)));
        finals.insert({final.c, final.r});
        finalSquares.insert(GlobalSquareOf(tables, seat, kFinalPosition));
    }
    EXPECT_EQ(finals.size(), 4u);
    // Each value is 100 * (seat + 1) + 6. Comparing whole sets also shows that the four differ,
    // since a repeat would leave fewer elements.
    EXPECT_EQ(finalSquares, (std::set<int>{106, 206, 306, 406}));
    EXPECT_EQ(tables.homePathCells[0].back(), (Cell{0, -1}));
}

TEST_F(BoardTablesTest, SafeSquares) {
    const std::vector<int> expected{0, 8, 13, 21, 26, 34, 39, 47};
    EXPECT_EQ(tables.safePositionList, expected);

    const std::set<int> safe(tables.safePositionList.begin(), tables.safePositionList.end());
    std::set<int> shifted;
    // A quarter-turn moves a ring square 13 places on, so 0 goes to 13 and 47 goes to 60 % 52 = 8.
    // Because the set maps onto itself, a seat can test its own path index against the list
    // without converting it first.
    for (int square : safe) shifted.insert((square + 13) % kRingSquares);
    EXPECT_EQ(shifted, safe) << "safe set changes under a quarter-turn";

    for (int seat = 0; seat < kSeats; ++seat) {
        EXPECT_TRUE(safe.count(GlobalSquareOf(tables, seat, 0))) << "start of seat " << seat;
        for (int i = 51; i <= kFinalPosition; ++i) {
            // Neither the raw home index, 51 to 56, nor its global number, such as 101, may appear
            // in the list, so both ways of asking agree that home squares are not in it.
            EXPECT_FALSE(safe.count(i));
            EXPECT_FALSE(safe.count(tables.tokensGlobalPosition[seat][i]));
        }
        // A ring index is safe for a seat exactly when its global square is.
        for (int i = 0; i <= 50; ++i)
            EXPECT_EQ(safe.count(i), safe.count(tables.tokensGlobalPosition[seat][i])) << "seat " << seat << " index " << i;
    }
}

TEST_F(BoardTablesTest, YardSpots) {
    // All four seats are written out because the yards are not exact turns of each other: seat 0's
    // first spot would turn to (-1.255, 1.896), while seat 1 has spots at (-1.252, 1.891) and
    // (-1.896, 1.891). The order within a row counts too, since it is the token number.
    const float spots[kSeats][kTokensPerSeat][2] = {
        {{-1.896f, -1.255f}, {-1.252f, -1.255f}, {-1.252f, -1.891f}, {-1.896f, -1.891f}},
        {{-1.896f, 1.891f}, {-1.252f, 1.891f}, {-1.252f, 1.258f}, {-1.896f, 1.258f}},
        {{1.252f, 1.891f}, {1.896f, 1.891f}, {1.896f, 1.258f}, {1.252f, 1.258f}},
        {{1.252f, -1.255f}, {1.896f, -1.255f}, {1.896f, -1.891f}, {1.252f, -1.891f}},
    };
    for (int seat = 0; seat < kSeats; ++seat) {
        for (int token = 0; token < kTokensPerSeat; ++token) {
            SCOPED_TRACE("seat " + std::to_string(seat) + " token " + std::to_string(token));
            const engine::Vec3 spot = tables.playerInitialPositions[seat][token];
            EXPECT_FLOAT_EQ(spot.x, spots[seat][token][0]);
            EXPECT_FLOAT_EQ(spot.y, spots[seat][token][1]);
            EXPECT_FLOAT_EQ(spot.z, 0.0f);
        }
    }
}

TEST_F(BoardTablesTest, TokensSharingASquareGetDistinctOffsets) {
    for (int n = 2; n <= 8; ++n) {
        SCOPED_TRACE("n " + std::to_string(n));
        // The table starts at two tokens, so the row for n is n - 2: two tokens use row 0 and
        // eight use row 6.
        const auto& offsets = tables.TogetherAdjustmentPosition[n - 2];
        // Stopping here on a wrong row length also keeps the cases below from indexing past the
        // end of a short row.
        ASSERT_EQ(offsets.size(), static_cast<size_t>(n));
        for (size_t i = 0; i < offsets.size(); ++i) {
            EXPECT_FLOAT_EQ(offsets[i].z, 0.0f);
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(SamePlace(offsets[i], offsets[j])) << i << " on " << j;
        }
    }
    struct Case {
        int n, i;
        engine::Vec3 offset;
    };
    // Here n is the number of tokens on the square and i the place among them. For odd counts such
    // as 3 and 5 the listed middle place stays on the centre, and the first and last places for 7
    // mirror each other through it.
    const Case cases[] = {
        {2, 0, {-0.05f, 0, 0}},   {3, 1, {0, 0, 0}},        {4, 3, {0.07f, -0.08f, 0}},
        {5, 2, {0, 0, 0}},        {5, 4, {0.08f, -0.1f, 0}}, {6, 1, {0, 0.08f, 0}},
        {7, 0, {-0.05f, 0.115f, 0}}, {7, 6, {0.05f, -0.115f, 0}},
        {8, 1, {-0.038f, 0.05f, 0}}, {8, 7, {0.11f, -0.11f, 0}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SamePlace(tables.TogetherAdjustmentPosition[c.n - 2][c.i], c.offset)) << "n " << c.n << " i " << c.i;
}

}  // namespace
}  // namespace board
