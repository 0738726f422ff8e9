// Pictures and sounds made in code: the board must line up with the board tables and show the
// right colours, dice must show their value, clips must be clean, and the rasterizer must be right.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "art/pictures.h"
#include "art/png.h"
#include "art/sounds.h"
#include "board/board_tables.h"

// Decoder for reading written files back; static so it cannot clash with another copy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

using engine::Color;
using engine::Image;
using engine::Vec2;

constexpr int kTestBoardPixels = 256;  // small pictures keep the tests quick

// Coordinates outside the picture read the nearest edge pixel, so a point exactly on the right or
// lower border still gives a colour. The image must not be empty, because clamp needs a lower
// bound that is not above the upper one.
Color PixelOf(const Image& image, int x, int y) {
    const std::uint8_t* p = image.At(std::clamp(x, 0, image.width - 1), std::clamp(y, 0, image.height - 1));
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// The pixel under a point of a picture's own units (origin at the centre, y up).
Color PixelAtUnits(const Image& image, Vec2 unitsSize, Vec2 p) {
    // The origin moves from the centre to the left edge and is scaled to pixels: on a 256 pixel
    // picture x = 0 gives 0.5 * 256 = 128. The next line subtracts y instead, because rows count
    // downwards while units count upwards.
    int x = static_cast<int>((p.x / unitsSize.x + 0.5f) * image.width);
    int y = static_cast<int>((0.5f - p.y / unitsSize.y) * image.height);
    return PixelOf(image, x, y);
}

// Straight-line distance in red, green and blue, from 0 to about 1.73. Alpha takes no part, so
// tests that care about opacity have to check it separately.
float Distance(Color a, Color b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// Which of the four seat colours a pixel shows.
int NearestSeatColour(Color c) {
    // The comparison is strict, so on a tie the lower colour index wins.
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (Distance(c, art::SeatColour(i)) < Distance(c, art::SeatColour(best))) best = i;
    return best;
}

// The limits leave room for slight shading: as bytes, each colour channel must be at least 235 and
// alpha at least 243.
bool IsWhite(Color c) { return c.a > 0.95f && c.r > 0.92f && c.g > 0.92f && c.b > 0.92f; }

Vec2 Flat(engine::Vec3 v) { return {v.x, v.y}; }
Vec2 CentreOf(board::Cell cell) { return Flat(board::CellCentre(cell)); }

std::string Describe(Color c) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f, %.2f)", c.r, c.g, c.b, c.a);
    return text;
}

// The test parameter is the colour index chosen for seat 0, and the other seats follow in order.
// With parameter 3, seat 2 gets (3 + 2) % 4 = 1.
class BoardPictureTest : public ::testing::TestWithParam<int> {
protected:
    const board::BoardTables tables;
    const Vec2 size{art::kBoardUnits, art::kBoardUnits};
    // Asks for the picture on each call. Equal arguments give the same sprite, which the Pictures
    // tests check, so the repeated lookups in At all read one image.
    const Image& image() const { return art::BoardPicture(GetParam(), kTestBoardPixels)->pixels(); }
    int ColourOfSeat(int seat) const { return (GetParam() + seat) % 4; }
    Color At(Vec2 p) const { return PixelAtUnits(image(), size, p); }
};

TEST_P(BoardPictureTest, EachSeatsYardHomePathStartAndFinalTriangleShowItsColour) {
    for (int seat = 0; seat < board::kSeats; ++seat) {
        SCOPED_TRACE("seat " + std::to_string(seat));
        Vec2 yardCentre;
        // Adding a quarter of each position gives their mean, which holds as long as a seat has
        // four token spots.
        for (const auto& spot : tables.playerInitialPositions[seat]) yardCentre = yardCentre + Flat(spot) * 0.25f;
        // Steps diagonally from the yard's middle towards the outer corner of the board, to reach
        // the coloured area clear of the white spots. A yard centred at (-2, 2) is probed at
        // (-2.9, 2.9).
        Vec2 towardsCorner{yardCentre.x < 0 ? -0.9f : 0.9f, yardCentre.y < 0 ? -0.9f : 0.9f};
        Color yard = At(yardCentre + towardsCorner);
        EXPECT_EQ(NearestSeatColour(yard), ColourOfSeat(seat)) << "yard " << Describe(yard);
        // The nearest-colour check alone would accept a washed-out or grey pixel, since some seat
        // colour is always nearest. This limit makes the shade itself match too.
        EXPECT_LT(Distance(yard, art::SeatColour(ColourOfSeat(seat))), 0.2f) << "yard " << Describe(yard);

        // Indices 0 to 4 are the cells of the path itself. Index 5 is the final square, which is
        // probed separately below.
        for (int j = 0; j < 5; ++j) {
            Color home = At(CentreOf(tables.homePathCells[seat][j]));
            EXPECT_EQ(NearestSeatColour(home), ColourOfSeat(seat)) << "home cell " << j << " " << Describe(home);
            EXPECT_LT(Distance(home, art::SeatColour(ColourOfSeat(seat))), 0.2f) << "home cell " << j;
        }
        // Beside the star in the middle of the start square.
        Color start = At(CentreOf(tables.ringCells[13 * seat]) + Vec2{0.13f, -0.13f});
        // Start squares lie 13 apart on the ring, so seat 2 starts at ring index 26.
        EXPECT_EQ(NearestSeatColour(start), ColourOfSeat(seat)) << "start " << Describe(start);
        Color finalSquare = At(CentreOf(tables.homePathCells[seat][5]));
        EXPECT_EQ(NearestSeatColour(finalSquare), ColourOfSeat(seat)) << "final " << Describe(finalSquare);
    }
}

TEST_P(BoardPictureTest, YardSpotsAreWhiteAtTheTablePositionsAndColouredAroundThem) {
    for (int seat = 0; seat < board::kSeats; ++seat) {
        Vec2 yardCentre;
        for (const auto& spot : tables.playerInitialPositions[seat]) yardCentre = yardCentre + Flat(spot) * 0.25f;
        for (int token = 0; token < board::kTokensPerSeat; ++token) {
            SCOPED_TRACE("seat " + std::to_string(seat) + " token " + std::to_string(token));
            Vec2 spot = Flat(tables.playerInitialPositions[seat][token]);
            // Probes the middle and four points 0.08 units from it, so a spot that is too small or
            // shifted shows the yard's colour at one of them.
            for (Vec2 d : {Vec2{0, 0}, Vec2{0.08f, 0}, Vec2{-0.08f, 0}, Vec2{0, 0.08f}, Vec2{0, -0.08f}}) {
                EXPECT_TRUE(IsWhite(At(spot + d))) << Describe(At(spot + d));
            }
            // Between the spots the yard's colour shows, so a misplaced spot cannot hide.
            Vec2 outward{spot.x < yardCentre.x ? -0.27f : 0.27f, 0};
            // The probe moves sideways away from the yard's middle, so it cannot land on the
            // neighbouring spot of the same row.
            Color around = At(spot + outward);
            EXPECT_FALSE(IsWhite(around)) << Describe(around);
            EXPECT_EQ(NearestSeatColour(around), ColourOfSeat(seat)) << Describe(around);
        }
    }
}

// A cell is "marked" when something other than plain white shows well inside its borders.
bool CellIsMarked(const Image& image, board::Cell cell) {
    // Samples a square reaching 0.1 units each way from the cell's middle, in steps of 0.02, and
    // stops at the first pixel that is not white. Staying near the middle keeps the cell's border
    // lines from counting as marks.
    Vec2 c = CentreOf(cell);
    for (float dx = -0.1f; dx <= 0.1f; dx += 0.02f)
        for (float dy = -0.1f; dy <= 0.1f; dy += 0.02f)
            if (!IsWhite(PixelAtUnits(image, {art::kBoardUnits, art::kBoardUnits}, c + Vec2{dx, dy}))) return true;
    return false;
}

TEST_P(BoardPictureTest, OnlySafeStartAndEntrySquaresOfTheRingAreMarked) {
    // Squares start as unmarked. Start squares get no step of their own below, so the safe list
    // has to contain them for their marks to be expected.
    std::array<bool, board::kRingSquares> expectMark{};
    for (int square : tables.safePositionList) expectMark[square] = true;
    // The entry square lies two before the seat's start square, and the remainder wraps it round
    // the ring: seat 0 gives 50, seat 1 gives 63 % 52 = 11, seat 2 gives 24 and seat 3 gives 37.
    for (int seat = 0; seat < board::kSeats; ++seat)
        expectMark[(13 * seat + 50) % 52] = true;  // arrow into the home path
    // Comparing for equality catches both a missing mark and a stray one on a plain square.
    for (int square = 0; square < board::kRingSquares; ++square) {
        EXPECT_EQ(CellIsMarked(image(), tables.ringCells[square]), expectMark[square]) << "ring square " << square;
    }
}

TEST_P(BoardPictureTest, IsOpaqueInsideAndHasTheBoardSize) {
    auto sprite = art::BoardPicture(GetParam(), kTestBoardPixels);
    EXPECT_EQ(sprite->size(), size);
    EXPECT_EQ(image().width, kTestBoardPixels);
    EXPECT_EQ(image().height, kTestBoardPixels);
    for (Vec2 p : {Vec2{0, 0}, Vec2{2.5f, 0}, Vec2{-2.5f, 2.0f}, Vec2{0, -2.55f}}) EXPECT_GT(At(p).a, 0.99f);
}

// The TEST_P bodies above run only through this instantiation, once for each colour index that
// seat 0 can have.
INSTANTIATE_TEST_SUITE_P(EveryChosenColour, BoardPictureTest, ::testing::Values(0, 1, 2, 3));

// Dark, opaque pixels grouped by 4-neighbour contact.
int CountDarkBlobs(const Image& image) {
    // Holds 0 for a pixel not yet reached, otherwise the number of its blob. It serves as both the
    // visited mark and the grouping.
    std::vector<int> label(static_cast<size_t>(image.width) * image.height, 0);
    auto dark = [&](int x, int y) {
        Color c = PixelOf(image, x, y);
        // The alpha test comes first in meaning: clear pixels outside the die may be stored as
        // black and must not count as pips.
        return c.a > 0.8f && (c.r + c.g + c.b) / 3 < 0.35f;
    };
    int blobs = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!dark(x, y) || label[y * image.width + x]) continue;
            ++blobs;
            // Flood fill from the first unlabelled dark pixel. The explicit stack keeps large
            // blobs from causing deep recursion.
            std::vector<std::pair<int, int>> stack{{x, y}};
            // A pixel is labelled when it is pushed, not when it is popped, so no pixel enters the
            // stack twice.
            label[y * image.width + x] = blobs;
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                // Pixels that touch only at a corner stay in separate blobs.
                const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& s : steps) {
                    int nx = px + s[0], ny = py + s[1];
                    // This check has to come before the label lookup, which would index outside
                    // the array. PixelOf would not reveal the mistake, because it clamps to the
                    // edge.
                    if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
                    if (label[ny * image.width + nx] || !dark(nx, ny)) continue;
                    label[ny * image.width + nx] = blobs;
                    stack.push_back({nx, ny});
                }
            }
        }
    }
    return blobs;
}

TEST(DicePictures, EachFaceShowsAsManyPipsAsItsValue) {
    for (int value = 1; value <= 6; ++value) {
        const Image& face = art::DiceFace(value, 96)->pixels();
        // Pips that run together lower the count and stray dark specks raise it, so this checks
        // their separation as well as their number.
        EXPECT_EQ(CountDarkBlobs(face), value) << "face " << value;
        EXPECT_GT(PixelAtUnits(face, {art::kDiceUnits, art::kDiceUnits}, {0.6f, 0.0f}).a, 0.99f) << "face " << value;
    }
}

TEST(DicePictures, RollFramesAreVisibleAndEachDiffersFromTheNext) {
    std::vector<const Image*> frames;
    for (int i = 0; i < 8; ++i) frames.push_back(&art::DiceRollFrame(i, 64)->pixels());
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_GT(PixelOf(*frames[i], 32, 32).a, 0.9f);  // the die covers the middle
        // The remainder compares frame 7 with frame 0, so the roll also visibly changes where its
        // loop restarts.
        const Image& next = *frames[(i + 1) % 8];
        int differing = 0;
        // Counts bytes rather than pixels, so one pixel can add up to four. The bytes widen to int
        // before the subtraction, which lets the difference go negative before abs.
        for (size_t k = 0; k < next.rgba.size(); ++k) differing += std::abs(next.rgba[k] - frames[i]->rgba[k]) > 40;
        // A 64 by 64 frame has 16384 bytes, so just over one percent of them must change clearly.
        EXPECT_GT(differing, 200);
    }
}

TEST(Pictures, SameArgumentsGiveTheSameSpriteAndBadOnesGiveNone) {
    // These comparisons look at the returned sprites themselves, not at their pixels. Drawing an
    // identical picture a second time would therefore fail.
    EXPECT_EQ(art::DiceFace(3), art::DiceFace(3));
    EXPECT_NE(art::DiceFace(3), art::DiceFace(4));
    EXPECT_EQ(art::Star(true), art::Star(true));
    EXPECT_NE(art::Star(true), art::Star(false));
    EXPECT_EQ(art::BoardPicture(1, 64), art::BoardPicture(5, 64));  // colour indices wrap
    EXPECT_NE(art::BoardPicture(1, 64), art::BoardPicture(2, 64));
    EXPECT_EQ(art::Panel({300, 200}, {1, 0, 0, 1}, 20), art::Panel({300, 200}, {1, 0, 0, 1}, 20));
    EXPECT_NE(art::Panel({300, 200}, {1, 0, 0, 1}, 20), art::Panel({300, 200}, {1, 0, 0, 1}, 30));
    EXPECT_EQ(art::SeatColour(4), art::SeatColour(0));
    // Negative indices wrap as well. The C++ remainder alone would not do this, since -1 % 4 is -1
    // and not 3.
    EXPECT_EQ(art::SeatColour(-1), art::SeatColour(3));

    // The refused values sit just outside the accepted ranges, 1 to 6 for faces and 0 to 7 for
    // roll frames. Sizes of zero or less give no sprite either.
    EXPECT_EQ(art::DiceFace(0), nullptr);
    EXPECT_EQ(art::DiceFace(7), nullptr);
    EXPECT_EQ(art::DiceRollFrame(-1), nullptr);
    EXPECT_EQ(art::DiceRollFrame(8), nullptr);
    EXPECT_EQ(art::Panel({0, 100}, {1, 1, 1, 1}, 10), nullptr);
    EXPECT_EQ(art::ButtonPicture({100, -5}, {1, 1, 1, 1}), nullptr);
    EXPECT_EQ(art::BoardPicture(0, 0), nullptr);
}

// The gap of 0.4 is twice the 0.2 tolerance of the board tests, so no pixel can be within
// tolerance of two seat colours at once.
TEST(Pictures, SeatColoursAreClearlyDifferent) {
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_GT(Distance(art::SeatColour(a), art::SeatColour(b)), 0.4f) << a << " " << b;
}

TEST(TokenPictures, PartsAreCentredAndTheTintedPartsAreWhite) {
    const Vec2 size{art::kTokenUnits, art::kTokenUnits};
    EXPECT_EQ(art::TokenLocation()->size(), size);
    // The base and the dot are probed slightly off the middle, while the icon further down is
    // probed exactly there and only for opacity.
    Color base = PixelAtUnits(art::TokenLocation()->pixels(), size, {-0.02f, 0.03f});
    EXPECT_TRUE(IsWhite(base)) << Describe(base);
    Color dot = PixelAtUnits(art::TokenColorDot()->pixels(), size, {0.0f, 0.02f});
    EXPECT_TRUE(IsWhite(dot)) << "the seat tint must show as the seat colour: " << Describe(dot);
    EXPECT_GT(PixelAtUnits(art::TokenCenterIcon()->pixels(), size, {0, 0}).a, 0.5f);
    for (const auto& part :
         {art::TokenLocation(), art::TokenColorDot(), art::TokenCenterIcon(), art::TokenAnimChip()}) {
        EXPECT_EQ(PixelOf(part->pixels(), 0, 0).a, 0.0f) << part->name() << " must leave its corners clear";
    }
}

TEST(TokenPictures, AnimChipIsARingWithGapsSoItsSpinShows) {
    const Image& chip = art::TokenAnimChip(64)->pixels();
    // The chip's middle must be completely clear, which tells a ring from a disc.
    EXPECT_EQ(PixelOf(chip, 32, 32).a, 0.0f);
    // Walk the circle through the most opaque pixel: it must pass both dashes and gaps.
    int bestX = 0, bestY = 0;
    for (int y = 0; y < chip.height; ++y)
        for (int x = 0; x < chip.width; ++x)
            if (chip.At(x, y)[3] > chip.At(bestX, bestY)[3]) bestX = x, bestY = y;
    // The half pixel measures from the pixel's centre. A best pixel at (60, 32) gives a radius of
    // about 28.5.
    float radius = std::hypot(bestX + 0.5f - 32, bestY + 0.5f - 32);
    int solid = 0, clear = 0;
    // Takes one sample per degree. Samples with alpha from 0.2 to 0.8 lie on soft edges and count
    // as neither dash nor gap.
    for (int k = 0; k < 360; ++k) {
        float a = k * 3.14159265f / 180;
        float alpha =
            PixelOf(chip, static_cast<int>(32 + radius * std::cos(a)), static_cast<int>(32 + radius * std::sin(a))).a;
        solid += alpha > 0.8f;
        clear += alpha < 0.2f;
    }
    // More than a sixth of the circle must be solid and more than a sixth clear, so a full ring or
    // a few thin dashes would fail.
    EXPECT_GT(solid, 60);
    EXPECT_GT(clear, 60);
}

TEST(UiPictures, MadeAtTheirShownSizeWithRoundCornersAndTheirFill) {
    const Color fill{0.2f, 0.5f, 0.9f, 1};
    auto panel = art::Panel({300, 180}, fill, 40);
    // Stops the test here on a null sprite, because the lines below dereference it.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->size(), (Vec2{300, 180}));
    const Image& pixels = panel->pixels();
    EXPECT_EQ(pixels.width, 300);
    EXPECT_EQ(pixels.height, 180);
    // With a corner radius of 40 the rounding is centred at (40, 40). Pixel (1, 1) is about 54
    // away from there, so it lies outside the shape.
    EXPECT_LT(PixelOf(pixels, 1, 1).a, 0.05f);
    EXPECT_LT(Distance(PixelOf(pixels, 150, 90), fill), 0.1f) << Describe(PixelOf(pixels, 150, 90));

    auto button = art::ButtonPicture({400, 120}, fill);
    EXPECT_EQ(button->pixels().width, 400);
    EXPECT_EQ(button->pixels().height, 120);
    EXPECT_LT(PixelOf(button->pixels(), 0, 0).a, 0.05f);
    EXPECT_GT(PixelOf(button->pixels(), 200, 60).a, 0.99f);

    auto wide = art::Panel({5000, 100}, fill, 10);  // too big for one pixel per unit
    EXPECT_EQ(wide->size(), (Vec2{5000, 100}));
    EXPECT_EQ(wide->pixels().width, 2048);
    // The longer side is limited to 2048 and the shorter one keeps the proportion: 100 * 2048 /
    // 5000 = 40.96. The tolerance of 1 allows for either rounding.
    EXPECT_NEAR(wide->pixels().height, 41, 1);

    const Image& backdrop = art::Background({108, 192})->pixels();
    // Unlike panels and buttons, the backdrop must be opaque right into its corners; two opposite
    // ones and the middle are probed.
    for (auto [x, y] : {std::pair{0, 0}, {107, 191}, {54, 96}}) EXPECT_GT(PixelOf(backdrop, x, y).a, 0.99f);
}

TEST(UiPictures, EveryIconHasSomethingToShow) {
    for (const auto& sprite :
         {art::HomePathBlock(), art::TurnArrow(), art::Star(true), art::Star(false), art::WinMark(), art::LeftMark(),
          art::Particle(), art::Highlight(), art::DiceHolderBackground(2)}) {
        ASSERT_NE(sprite, nullptr);
        const Image& image = sprite->pixels();
        int opaque = 0;
        // Starts at byte 3 and steps by 4, so it reads only the alpha of each pixel.
        for (size_t k = 3; k < image.rgba.size(); k += 4) opaque += image.rgba[k] > 200;
        // More than two percent of the picture must be nearly opaque. For a 64 by 64 icon that
        // means more than 81 pixels.
        EXPECT_GT(opaque, image.width * image.height / 50) << sprite->name();
        EXPECT_LT(PixelOf(image, 0, 0).a, 0.05f) << sprite->name() << " must leave its corners clear";
    }
}

// ---- Sounds ---------------------------------------------------------------------------------

const std::vector<std::string> kClipNames = {"buttonClickSound",
                                             "rollDice",
                                             "tokenMove",
                                             "tokenKill",
                                             "tokenReachFinalPosition",
                                             "chatPopUp",
                                             "dailyBonus",
                                             "gameFinish",
                                             "gift",
                                             "matchingLoop",
                                             "matchDone",
                                             "notification",
                                             "timeOutLoop",
                                             "pathBlockImageDestroy",
                                             "Sound_Plus",
                                             "Sound_Minus",
                                             "Sound_Bomb",
                                             "Sound_Power"};

TEST(Sounds, EveryClipIsShortLoudEnoughBelowFullScaleAndStartsAndEndsSilent) {
    // A level of -1 dB is a factor of about 0.891, which makes the limit 29203 after the cast
    // drops the fraction.
    const int peakLimit = static_cast<int>(32767 * std::pow(10.0, -1.0 / 20));  // -1 dBFS
    for (const auto& name : kClipNames) {
        SCOPED_TRACE(name);
        auto clip = art::Clip(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), name);
        // A second request must return the same clip rather than a newly made one.
        EXPECT_EQ(art::Clip(name), clip);
        const auto& pcm = clip->samples().pcm;
        ASSERT_FALSE(pcm.empty());
        float seconds = static_cast<float>(pcm.size()) / engine::Samples::kRate;
        EXPECT_GE(seconds, 0.05f);
        EXPECT_LE(seconds, 1.5f);
        int peak = 0;
        // The cast to int matters for a sample of -32768, whose absolute value does not fit into
        // 16 bits.
        for (auto s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_LE(peak, peakLimit);
        // Integer division makes this 3276, so a clip needs a peak above roughly a tenth of full
        // scale.
        EXPECT_GT(peak, 32767 / 10);
        // No jump at either end: the first and last few samples rise from and fall to silence.
        for (size_t i = 0; i < 8; ++i) {
            // The allowed level grows by 400 per sample, from 200 at the very end to 3000 at the
            // eighth sample. A larger jump would be heard as a click.
            EXPECT_LT(std::abs(pcm[i]), 200 + 400 * static_cast<int>(i)) << "sample " << i;
            EXPECT_LT(std::abs(pcm[pcm.size() - 1 - i]), 200 + 400 * static_cast<int>(i)) << "sample -" << i + 1;
        }
    }
}

TEST(Sounds, KnowsExactlyTheGamesClipNames) {
    std::vector<std::string> expected = kClipNames, known = art::ClipNames();
    // Both lists are sorted because their order does not matter. A missing, extra or duplicated
    // name still makes them differ.
    std::sort(expected.begin(), expected.end());
    std::sort(known.begin(), known.end());
    EXPECT_EQ(known, expected);
    // Names must match exactly: different case, a near miss, a trailing space and the empty name
    // all give no clip.
    for (const char* unknown : {"", "rolldice", "Sound_Boom", "tokenMove "})
        EXPECT_EQ(art::Clip(unknown), nullptr) << unknown;
}

// ---- PNG files ------------------------------------------------------------------------------

class PngTest : public ::testing::Test {
protected:
    // The seed and the fixture's address go into the folder name to keep tests that run side by
    // side out of each other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("art_png_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    void SetUp() override { std::filesystem::create_directories(dir); }
    // Runs after a failed ASSERT in the test body too, so the folder does not stay behind.
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Red tells two pictures apart, while green and blue encode column and row, so swapped or
    // flipped pixels show up. Sides must stay at 26 pixels or fewer, because 25 * 10 = 250 is the
    // last step that fits a byte.
    static Image Filled(int w, int h, std::uint8_t red) {
        Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = image.At(x, y);
                p[0] = red, p[1] = static_cast<std::uint8_t>(x * 10), p[2] = static_cast<std::uint8_t>(y * 10),
                p[3] = 200;
            }
        return image;
    }
    static std::vector<std::uint8_t> Read(const std::filesystem::path& path, int& w, int& h) {
        int channels = 0;
        // The final 4 asks for RGBA whatever the file stores, so the result can be compared
        // directly with an Image's bytes.
        unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
        if (!data) return {};
        // Copies the pixels before the decoder's buffer is freed. A file that cannot be read gives
        // an empty vector instead.
        std::vector<std::uint8_t> pixels(data, data + static_cast<size_t>(w) * h * 4);
        stbi_image_free(data);
        return pixels;
    }
};

TEST_F(PngTest, WritesPixelsThatReadBackAndReplacesAnOldFileWholly) {
    auto path = dir / "picture.png";
    std::string error;
    ASSERT_TRUE(art::WritePng(Filled(7, 5, 10), path.string(), &error)) << error;
    // The second picture is smaller and has another red value, so anything left of the first one
    // would show in the size or the pixels.
    ASSERT_TRUE(art::WritePng(Filled(6, 4, 99), path.string(), &error)) << error;
    int w = 0, h = 0;
    auto pixels = Read(path, w, h);
    ASSERT_EQ(w, 6);
    ASSERT_EQ(h, 4);
    EXPECT_EQ(pixels, Filled(6, 4, 99).rgba);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
}

TEST_F(PngTest, FailsWithAReasonAndLeavesNothingBehind) {
    std::string error;
    auto missing = dir / "no_such_folder" / "picture.png";
    EXPECT_FALSE(art::WritePng(Filled(4, 4, 1), missing.string(), &error));
    // The message has to name the path that failed, not just report a failure.
    EXPECT_NE(error.find("no_such_folder"), std::string::npos) << error;

    auto path = dir / "empty.png";
    // Without clearing, the text from the first failure would satisfy the check below.
    error.clear();
    EXPECT_FALSE(art::WritePng(Image{}, path.string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(art::WritePng(Image{}, path.string(), nullptr));  // no error text wanted: still no crash
    // Covers temporary files as well as the picture itself, for all the failed writes above.
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// ---- The rasterizer -------------------------------------------------------------------------

float AlphaSum(const art::Canvas& canvas) {
    // A pixel's alpha stands for the share of it that is covered, so the sum is the painted area
    // in pixels when the paint is opaque.
    float sum = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) sum += canvas.PixelAt(x, y).a;
    return sum;
}

TEST(Canvas, FilledShapesCoverTheirAreaWithSoftEdges) {
    // The areas are worked out by hand: the circle is about 1256.6, the rounded rect 1120 minus
    // 30.9 for its corners, the capsule a 34 by 10 bar plus a full circle of radius 5, and the
    // arrow 1936 minus a notch of 528, which is 1408.
    const struct {
        const char* what;
        art::Shape shape;
        float area;
    } cases[] = {
        {"circle", art::Circle{{32, 32}, 20}, 3.14159265f * 400},
        {"rounded rect", art::RoundedRect{{10, 12}, {50, 40}, 6}, 40 * 28 - (4 - 3.14159265f) * 36},
        {"capsule", art::Capsule{{15, 32}, {49, 32}, 5}, 34 * 10 + 3.14159265f * 25},
        {"concave arrow", art::Polygon{{{10, 10}, {54, 10}, {54, 54}, {32, 30}, {10, 54}}}, 44 * 44 - 44 * 24 / 2.0f},
    };
    for (const auto& c : cases) {
        art::Canvas canvas(64, 64);
        canvas.Fill(c.shape, art::Paint(Color{1, 0, 0, 1}));
        EXPECT_NEAR(AlphaSum(canvas), c.area, c.area * 0.01f) << c.what;
        // Counts pixels that are neither clear nor solid. Hard edges could still come close to the
        // right area, so softness is checked separately.
        int partial = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) partial += canvas.PixelAt(x, y).a > 0.05f && canvas.PixelAt(x, y).a < 0.95f;
        EXPECT_GT(partial, 10) << c.what << " is not anti-aliased";
    }
    art::Canvas notch(64, 64);
    notch.Fill(art::Polygon{{{10, 10}, {54, 10}, {54, 54}, {32, 30}, {10, 54}}}, art::Paint(Color{1, 1, 1, 1}));
    EXPECT_EQ(notch.PixelAt(32, 45).a, 0.0f);  // inside the notch of the concave shape
    EXPECT_EQ(notch.PixelAt(32, 20).a, 1.0f);
}

TEST(Canvas, StrokeLeavesTheInsideClearAndArcsStopAtTheirEnds) {
    art::Canvas ring(64, 64);
    ring.Stroke(art::Circle{{32, 32}, 20}, 4, art::Paint(Color{1, 1, 1, 1}));
    EXPECT_EQ(ring.PixelAt(32, 32).a, 0.0f);
    // The stroke straddles the outline, covering radii 18 to 22, and this pixel lies at about
    // 20.5.
    EXPECT_EQ(ring.PixelAt(52, 32).a, 1.0f);
    // Circumference times width gives about 502.7, the same as the area between radii 18 and 22.
    EXPECT_NEAR(AlphaSum(ring), 2 * 3.14159265f * 20 * 4, 10);

    art::Canvas arc(64, 64);  // a quarter from angle 0 to 90 degrees (y grows downwards here)
    arc.Fill(art::Arc{{32, 32}, 20, 2, 0, 3.14159265f / 2}, art::Paint(Color{1, 1, 1, 1}));
    EXPECT_EQ(arc.PixelAt(52, 32).a, 1.0f);
    EXPECT_EQ(arc.PixelAt(32, 52).a, 1.0f);
    // These two points are at 180 and 270 degrees, outside the painted quarter.
    EXPECT_EQ(arc.PixelAt(12, 32).a, 0.0f);
    EXPECT_EQ(arc.PixelAt(32, 12).a, 0.0f);
}

TEST(Canvas, CompositesWithStraightAlphaOutput) {
    art::Canvas canvas(4, 1);
    // Black covers only the left two pixels, so the half-clear white that follows lands on an
    // opaque pixel at x = 0 and on an empty one at x = 3.
    canvas.Fill(art::RoundedRect{{0, 0}, {2, 1}, 0}, art::Paint(Color{0, 0, 0, 1}));
    canvas.Fill(art::RoundedRect{{0, 0}, {4, 1}, 0}, art::Paint(Color{1, 1, 1, 0.5f}));
    Color overBlack = canvas.PixelAt(0, 0), overNothing = canvas.PixelAt(3, 0);
    EXPECT_NEAR(overBlack.r, 0.5f, 0.01f);
    EXPECT_NEAR(overBlack.a, 1.0f, 0.01f);
    EXPECT_NEAR(overNothing.r, 1.0f, 0.01f);  // not darkened by the empty pixel below it
    EXPECT_NEAR(overNothing.a, 0.5f, 0.01f);
    Image image = canvas.ToImage();
    EXPECT_EQ(image.At(3, 0)[0], 255);
    // Half of 255 is 127.5, so both 127 and 128 are accepted.
    EXPECT_NEAR(image.At(3, 0)[3], 128, 1);

    art::Canvas top(8, 8), layered(8, 8);
    // The radius of 10 reaches past the corners of the 8 by 8 canvas, so both layers are fully
    // covered. Drawing green at a quarter over red then leaves 0.75 red and 0.25 green.
    top.Fill(art::Circle{{4, 4}, 10}, art::Paint(Color{0, 1, 0, 1}));
    layered.Fill(art::Circle{{4, 4}, 10}, art::Paint(Color{1, 0, 0, 1}));
    layered.Draw(top, 0.25f);
    EXPECT_NEAR(layered.PixelAt(4, 4).r, 0.75f, 0.01f);
    EXPECT_NEAR(layered.PixelAt(4, 4).g, 0.25f, 0.01f);
}

TEST(Canvas, GradientsRunFromTheirFirstToTheirLastColour) {
    art::Canvas canvas(100, 10);
    canvas.Fill(art::RoundedRect{{0, 0}, {100, 10}, 0},
                art::Paint::Linear({0, 0}, Color{1, 0, 0, 1}, {100, 0}, Color{0, 0, 1, 1}));
    EXPECT_NEAR(canvas.PixelAt(0, 5).r, 1.0f, 0.02f);
    EXPECT_NEAR(canvas.PixelAt(99, 5).b, 1.0f, 0.02f);
    // Colours are taken near pixel centres, so this one lies at 50.5 of 100 and its red is about
    // 0.495, within the tolerance.
    EXPECT_NEAR(canvas.PixelAt(50, 5).r, 0.5f, 0.02f);

    art::Canvas radial(40, 40);
    radial.Fill(art::Circle{{20, 20}, 20}, art::Paint::Radial({20, 20}, 20, Color{1, 1, 1, 1}, Color{0, 0, 0, 1}));
    EXPECT_GT(radial.PixelAt(20, 20).r, 0.95f);
    // The pixel's centre is about 18.5 from the middle of a gradient with radius 20, which leaves
    // roughly 0.075 of the white.
    EXPECT_LT(radial.PixelAt(38, 20).r, 0.15f);
}

TEST(Canvas, YUpTransformDrawsUpwardsAndShadowsFallWhereTheyAreCast) {
    art::Canvas canvas(20, 20);
    canvas.SetTransform(art::Transform2::Make({10, 10}, 2, 0, true));  // 2 px per unit, origin in the middle
    canvas.Fill(art::Circle{{0, 3}, 1}, art::Paint(Color{1, 1, 1, 1}));
    EXPECT_EQ(canvas.PixelAt(10, 4).a, 1.0f);  // 3 units up is 6 px above the middle
    // The circle would appear here if y were not flipped.
    EXPECT_EQ(canvas.PixelAt(10, 16).a, 0.0f);

    art::Canvas shadowed(40, 40);
    shadowed.Shadow(art::Circle{{20, 20}, 6}, {0, 8}, 2, Color{0, 0, 0, 0.5f});
    // The offset moves the shadow's centre to (20, 28). A blur of 2 softens the rim but leaves the
    // middle at the full 0.5.
    EXPECT_NEAR(shadowed.PixelAt(20, 28).a, 0.5f, 0.02f);
    EXPECT_EQ(shadowed.PixelAt(20, 12).a, 0.0f);
}

}  // namespace

namespace {

// What the backdrop paints: gradients across the whole canvas, a polygon, a soft disc.
void PaintSample(art::Canvas& canvas) {
    using art::Paint;
    // At 2 pixels per unit, the 96 by 200 canvas spans -24 to 24 across and -50 to 50 upwards,
    // which is exactly the rectangle filled first.
    canvas.SetTransform(art::Transform2::Make({48, 100}, 2.0f, 0, true));
    const art::RoundedRect all{{-24, -50}, {24, 50}, 0};
    canvas.Fill(all, Paint::Linear({0, 50}, {0, -50}, {{0, Color{0.4f, 0.2f, 0.8f, 1}}, {1, Color{0.1f, 0.5f, 0.9f, 1}}}));
    // The polygon's corners reach beyond the canvas, so clipping is part of the comparison too.
    canvas.Fill(art::Polygon{{{0, 10}, {30, 60}, {-20, 40}}}, Paint::Radial({0, 10}, 30, Color{1, 1, 1, 0.3f}, Color{1, 1, 1, 0}));
    canvas.Shadow(art::Circle{{-5, -20}, 9}, {0, 0}, 2.5f, Color{1, 1, 1, 0.2f});
    canvas.Stroke(art::Circle{{6, 12}, 14}, 1.5f, Paint(Color{0, 0, 0, 0.5f}));
}

TEST(CanvasBands, BandsPaintTheRowsOfTheWholeCanvasExactly) {
    art::Canvas whole(96, 200);
    PaintSample(whole);
    const Image expected = whole.ToImage();
    // Apart from 200, these heights do not divide the canvas evenly. With 16, the thirteenth band
    // starts at row 192 and only 8 of its rows exist; with 37, the last starts at 185.
    for (int rows : {16, 37, 128, 200}) {
        Image banded(96, 200);
        for (int y = 0; y < 200; y += rows) {
            art::Canvas band(96, 200, y, rows);
            // Each band is told the full canvas size and its first row, so the same drawing code
            // runs unchanged with whole-canvas coordinates.
            PaintSample(band);
            band.CopyRowsInto(banded);
        }
        // The match is exact, with no tolerance, because even a difference of one level could show
        // as a seam between bands.
        EXPECT_EQ(banded.rgba, expected.rgba) << "bands of " << rows << " rows";
    }
}

}  // namespace
