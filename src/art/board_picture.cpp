// The cross board, drawn from the board tables so every square lies under its token positions.
#include <algorithm>
#include <cmath>
#include <string>

#include "art/canvas.h"
#include "art/pictures.h"
#include "art/sprite_cache.h"
#include "board/board_tables.h"

namespace art {
namespace {

constexpr float kCell = board::kCellSize;
constexpr float kHalfBoard = kBoardUnits / 2;  // 7.5 cells
constexpr float kGridLine = 0.012f;
constexpr float kYardSpotRadius = 0.2f;

const Color kCellWhite = Rgb(0xFFFFFF);
const Color kGrid = Rgb(0xC9CEDB);
const Color kFrame = Rgb(0x2E3350);
const Color kSafeStar = Rgb(0xA9B0C2);
// Also the clip shape for the arms and yards, which keeps their square corners from showing
// outside the board's rounded ones.
const RoundedRect kWholeBoard{{-kHalfBoard, -kHalfBoard}, {kHalfBoard, kHalfBoard}, 0.09f};

Vec2 Flat(engine::Vec3 v) { return {v.x, v.y}; }
Vec2 CentreOf(board::Cell cell) { return Flat(board::CellCentre(cell)); }

// Shrinks the cell by the inset on each side. With half the 0.012 grid line, 0.006, two neighbours
// leave a 0.012 gap for the grid colour.
RoundedRect CellRect(board::Cell cell, float inset, float radius = 0.02f) {
    Vec2 centre = CentreOf(cell);
    float h = kCell / 2 - inset;
    return {centre - Vec2{h, h}, centre + Vec2{h, h}, radius};
}

// One seat's yard: the 6 x 6 corner square on the side of its yard spots.
struct Yard {
    Vec2 min, max;
    Vec2 Centre() const { return (min + max) * 0.5f; }
};

// The signs of the summed spots tell the corner. Spots with negative x and positive y give -1 and
// 1, so the two corners are (-1.5, 1.5) and (-7.5, 7.5) in cells, and min and max sort them into
// (-7.5, 1.5) and (-1.5, 7.5).
Yard YardOf(const board::BoardTables& tables, int seat) {
    Vec2 sum;
    for (const auto& spot : tables.playerInitialPositions[seat]) sum = sum + Flat(spot);
    float inner = 1.5f * kCell;  // edge of the arms
    float sx = sum.x < 0 ? -1.0f : 1.0f, sy = sum.y < 0 ? -1.0f : 1.0f;
    Vec2 a{sx * inner, sy * inner}, b{sx * kHalfBoard, sy * kHalfBoard};
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// Paints from back to front: corner square, tray, coloured well, spots. A shadow goes under its
// shape and an inner shadow over it. Shadows shift towards negative y and the lighter tints sit on
// the positive side, so the light seems to come from one direction.
void DrawYard(Canvas& canvas, const board::BoardTables& tables, int seat, Color colour) {
    Yard yard = YardOf(tables, seat);
    Vec2 centre = yard.Centre();
    float half = (yard.max.x - yard.min.x) / 2;
    RoundedRect outer{yard.min, yard.max, 0.0f};
    canvas.FillClipped(outer,
                       Paint::Linear(centre + Vec2{-half, half}, Lighter(colour, 0.12f), centre + Vec2{half, -half},
                                     Darker(colour, 0.08f)),
                       kWholeBoard);

    // Raised white tray holding the spots.
    float trayHalf = half * 0.7f;
    RoundedRect tray{centre - Vec2{trayHalf, trayHalf}, centre + Vec2{trayHalf, trayHalf}, 0.16f};
    canvas.Shadow(tray, {0.0f, -0.03f}, 0.06f, Rgb(0x000000, 0.35f));
    canvas.Fill(tray,
                Paint::Linear(centre + Vec2{0, trayHalf}, Rgb(0xFFFFFF), centre - Vec2{0, trayHalf}, Rgb(0xEEF0F5)));
    RoundedRect well{centre - Vec2{trayHalf - 0.05f, trayHalf - 0.05f},
                     centre + Vec2{trayHalf - 0.05f, trayHalf - 0.05f}, 0.12f};
    canvas.Fill(well,
                Paint::Linear(centre + Vec2{0, trayHalf}, Lighter(colour, 0.25f), centre - Vec2{0, trayHalf}, colour));
    canvas.InnerShadow(well, {0.0f, -0.025f}, 0.04f, Darker(colour, 0.45f));

    for (const auto& spot3 : tables.playerInitialPositions[seat]) {
        Vec2 spot = Flat(spot3);
        Circle disc{spot, kYardSpotRadius};
        canvas.Shadow(disc, {0.0f, -0.025f}, 0.04f, Rgb(0x000000, 0.35f));
        canvas.Fill(disc, Rgb(0xFFFFFF));
        canvas.InnerShadow(disc, {0.0f, -0.02f}, 0.03f, Rgb(0x9AA3B8, 0.6f));
        canvas.Stroke(Circle{spot, kYardSpotRadius - 0.035f}, 0.012f, WithAlpha(colour, 0.35f));
    }
}

// A five-pointed star centred in a cell.
void DrawCellStar(Canvas& canvas, board::Cell cell, Color fill, Color outline) {
    Polygon star = RoundCorners(StarPolygon(CentreOf(cell), 0.125f, 0.055f, 5), 0.012f, 3);
    // A fully transparent outline is skipped. The stroke goes first so that the fill covers the
    // part of it inside the star.
    if (outline.a > 0) canvas.Stroke(star, 0.022f, outline);
    canvas.Fill(star, fill);
}

// The arrow on the ring square in front of a home path, pointing into it.
void DrawEntryArrow(Canvas& canvas, board::Cell entry, Vec2 direction, Color colour) {
    Vec2 c = CentreOf(entry);
    // A quarter turn of the direction, so the arrow can be laid out as distances along and across
    // it: for direction (1, 0) the tip at(0.12, 0) lies 0.12 from the cell's centre along x. The
    // direction must have length 1 or the arrow changes size.
    Vec2 side{-direction.y, direction.x};
    auto at = [&](float along, float across) { return c + direction * along + side * across; };
    Polygon arrow{{at(0.12f, 0), at(-0.01f, 0.11f), at(-0.01f, 0.045f), at(-0.12f, 0.045f), at(-0.12f, -0.045f),
                   at(-0.01f, -0.045f), at(-0.01f, -0.11f)}};
    canvas.Fill(RoundCorners(arrow, 0.012f, 3), colour);
}

void DrawCentre(Canvas& canvas, const board::BoardTables& tables, const Color (&seatColours)[4]) {
    float h = 1.5f * kCell;
    for (int seat = 0; seat < board::kSeats; ++seat) {
        // The last home cell is next to the centre cell, so dividing its position by the cell size
        // gives a step of length 1. A seat with step (-1, 0) gets side (0, -1) and a triangle with
        // corners (-h, -h), (-h, h) and the centre; four such triangles fill the middle 3 by 3
        // cells.
        Vec2 finalSquare = CentreOf(tables.homePathCells[seat][5]);
        Vec2 dir = finalSquare * (1 / kCell);  // unit step from the centre towards the seat's arm
        Vec2 side{-dir.y, dir.x};
        Polygon triangle{{dir * h + side * h, dir * h - side * h, {0, 0}}};
        Color colour = seatColours[seat];
        canvas.Fill(triangle, Paint::Linear(dir * h, Lighter(colour, 0.1f), {0, 0}, Darker(colour, 0.15f)));
    }
    // White seams between the triangles and a medallion where they meet.
    canvas.Fill(Capsule{{-h, -h}, {h, h}, 0.008f}, Rgb(0xFFFFFF, 0.85f));
    canvas.Fill(Capsule{{-h, h}, {h, -h}, 0.008f}, Rgb(0xFFFFFF, 0.85f));
    Circle medallion{{0, 0}, 0.1f};
    canvas.Shadow(medallion, {0.0f, -0.015f}, 0.03f, Rgb(0x000000, 0.35f));
    canvas.Fill(medallion, Paint::Radial({-0.03f, 0.03f}, 0.13f, Rgb(0xFFFFFF), Rgb(0xE3E6EE)));
    canvas.Fill(RoundCorners(StarPolygon({0, 0}, 0.065f, 0.028f, 5), 0.006f, 3),
                Paint::Linear({0, 0.06f}, Rgb(0xFFD54F), {0, -0.06f}, Rgb(0xFFA000)));
}

engine::Image DrawBoard(int chosenColour, int pixels) {
    // Built on the first call and shared by later ones; the drawing only reads it.
    static const board::BoardTables tables;
    Color seatColours[4];
    // Seats take consecutive colours from the chosen one. With 3 the indices passed are 3 to 6, so
    // SeatColour has to accept values past 3.
    for (int seat = 0; seat < board::kSeats; ++seat) seatColours[seat] = SeatColour(chosenColour + seat);

    Canvas canvas = SpriteCanvas(pixels, pixels, {kBoardUnits, kBoardUnits});
    const RoundedRect& whole = kWholeBoard;
    // Grid colour under the two arms only; yards and the centre cover the rest.
    const float armHalf = 1.5f * kCell;
    canvas.FillClipped(RoundedRect{{-armHalf, -kHalfBoard}, {armHalf, kHalfBoard}, 0}, kGrid, whole);
    canvas.FillClipped(RoundedRect{{-kHalfBoard, -armHalf}, {kHalfBoard, armHalf}, 0}, kGrid, whole);

    // Arms: every ring and home-path cell, inset so the grid shows between them.
    for (const auto& cell : tables.ringCells) canvas.Fill(CellRect(cell, kGridLine / 2), kCellWhite);
    for (int seat = 0; seat < board::kSeats; ++seat) {
        Color colour = seatColours[seat];
        const auto& home = tables.homePathCells[seat];
        for (int j = 0; j < 5; ++j) {  // the sixth is the final square in the centre
            canvas.Fill(CellRect(home[j], kGridLine / 2),
                        Paint::Radial(CentreOf(home[j]), kCell * 0.75f, Lighter(colour, 0.1f), Darker(colour, 0.06f)));
        }
        // Seat starts lie a quarter of the ring apart. The cell was painted white with the rest of
        // the ring, so its colour has to come after that loop.
        board::Cell start = tables.ringCells[board::kRingSquares / board::kSeats * seat];
        canvas.Fill(CellRect(start, kGridLine / 2),
                    Paint::Radial(CentreOf(start), kCell * 0.75f, Lighter(colour, 0.1f), Darker(colour, 0.06f)));
        DrawCellStar(canvas, start, Rgb(0xFFFFFF), Rgb(0x000000, 0.0f));

        board::Cell first = home[0], second = home[1];
        // One step back from the first home cell, against the path: home cells in columns 1 and 2
        // give column 2 * 1 - 2 = 0 in the same row. The step between the two cells is also the
        // arrow's direction.
        board::Cell entry{2 * first.c - second.c, 2 * first.r - second.r};
        DrawEntryArrow(canvas, entry, {static_cast<float>(second.c - first.c), static_cast<float>(second.r - first.r)},
                       colour);
    }
    for (int square : tables.safePositionList) {
        if (square % (board::kRingSquares / board::kSeats) == 0) continue;  // start squares are drawn above
        DrawCellStar(canvas, tables.ringCells[square], kCellWhite, kSafeStar);
    }

    for (int seat = 0; seat < board::kSeats; ++seat) DrawYard(canvas, tables, seat, seatColours[seat]);
    DrawCentre(canvas, tables, seatColours);

    // Frame: a dark rim with a faint inner highlight, like a raised edge.
    canvas.Stroke(RoundedRect{whole.min + Vec2{0.012f, 0.012f}, whole.max - Vec2{0.012f, 0.012f}, 0.08f}, 0.024f,
                  kFrame);
    canvas.Stroke(RoundedRect{whole.min + Vec2{0.03f, 0.03f}, whole.max - Vec2{0.03f, 0.03f}, 0.065f}, 0.008f,
                  Rgb(0xFFFFFF, 0.35f));
    return canvas.ToImage();
}

}  // namespace

// A size outside 16 to 4096 gives null and leaves the cache alone.
engine::SpritePtr BoardPicture(int chosenColour, int pixels) {
    if (pixels < 16 || pixels > 4096) return nullptr;
    // The remainder keeps the sign in C++: -1 % 4 is -1, and adding 4 makes it 3. Folding before
    // the key is made lets colours 1 and 5 share one cached picture.
    int colour = ((chosenColour % 4) + 4) % 4;
    return CachedScalableSprite("board_" + std::to_string(colour) + "_" + std::to_string(pixels), {kBoardUnits, kBoardUnits},
                                pixels, pixels, [colour, pixels](float scale) {
                                    // Draws anew at the scaled size rather than stretching a
                                    // picture. The minimum of 1 matters for tiny scales, where 16
                                    // * 0.01 rounds to 0.
                                    return DrawBoard(colour, std::max(1, static_cast<int>(std::lround(pixels * scale))));
                                });
}

}  // namespace art
