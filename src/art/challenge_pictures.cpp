// The pictures of the challenge levels: board elements, the lit path, level tiles and badges.
#include <cmath>
#include <string>

#include "art/canvas.h"
#include "art/pictures.h"
#include "art/sprite_cache.h"
#include "board/board_tables.h"

namespace art {
namespace {

constexpr float kPi = 3.14159265358979f;
const Color kShadow = Rgb(0x000000, 0.4f);
// Elements are laid out around (0, 0), so this is the distance from the middle to the edge, and
// radii given as a share of it follow the element's size.
constexpr float kE = kElementUnits / 2;  // half the element's size

Canvas ElementCanvas() { return SpriteCanvas(kElementPixels, kElementPixels, {kElementUnits, kElementUnits}); }

// A round badge that every element sits on, so elements read as pieces on the board.
void Badge(Canvas& canvas, Color light, Color dark) {
    // The order matters because each call paints over the last: shadow, disc, then the pale ring.
    // The gradient's centre sits up and to the left, which puts the highlight there.
    Circle disc{{0, 0}, kE * 0.88f};
    canvas.Shadow(disc, {0.01f, -0.025f}, 0.03f, kShadow);
    canvas.Fill(disc, Paint::Radial({-0.07f, 0.09f}, kE * 1.5f, light, dark));
    canvas.Stroke(Circle{{0, 0}, kE * 0.82f}, 0.018f, Rgb(0xFFFFFF, 0.85f));
}

engine::Image DrawBomb() {
    Canvas canvas = ElementCanvas();
    // The ball sits a little left of and below the middle, leaving the upper right for the cap,
    // fuse and spark.
    Circle ball{{-0.015f, -0.03f}, kE * 0.66f};
    canvas.Shadow(ball, {0.01f, -0.025f}, 0.03f, kShadow);
    canvas.Fill(ball, Paint::Radial({-0.08f, 0.04f}, kE * 0.9f, Rgb(0x5A5F73), Rgb(0x14161F)));
    canvas.Fill(Ellipse({-0.08f, 0.03f}, 0.04f, 0.025f), Rgb(0xFFFFFF, 0.45f));
    // The cap and the fuse with its spark.
    canvas.Fill(RoundedRect{{0.07f, 0.1f}, {0.15f, 0.16f}, 0.015f}, Rgb(0x3A3E4E));
    // The fuse runs from about (0.198, 0.21), close to the spark's centre, to about (0.13, 0.143),
    // which lies on the cap. Moving the cap or the spark means adjusting the centre or the angles
    // too.
    canvas.Fill(Arc{{0.2f, 0.14f}, 0.07f, 0.012f, 1.6f, 3.1f}, Rgb(0xC8A36A));
    canvas.Fill(StarPolygon({0.2f, 0.215f}, 0.06f, 0.025f, 8), Rgb(0xFFB02E));
    canvas.Fill(StarPolygon({0.2f, 0.215f}, 0.03f, 0.012f, 8), Rgb(0xFFF3B0));
    return canvas.ToImage();
}

engine::Image DrawPowerUp() {
    Canvas canvas = ElementCanvas();
    Badge(canvas, Rgb(0xB98CFF), Rgb(0x5B2FC9));
    // A concave outline of six points; the distance code handles that, so the bolt needs no
    // splitting. The gradient below runs from its top point at 0.19 to its bottom one at -0.19.
    Polygon bolt{{{0.03f, 0.19f}, {-0.1f, -0.01f}, {-0.01f, -0.01f}, {-0.04f, -0.19f}, {0.1f, 0.03f}, {0.01f, 0.03f}}};
    canvas.Shadow(bolt, {0.005f, -0.015f}, 0.015f, kShadow);
    canvas.Fill(RoundCorners(bolt, 0.008f, 3), Paint::Linear({0, 0.19f}, Rgb(0xFFF08A), {0, -0.19f}, Rgb(0xFFA51F)));
    return canvas.ToImage();
}

// Draws `value` pips by looking up positions in `spots`. The value must lie in 0..6, because it
// indexes the table unchecked.
void DicePips(Canvas& canvas, Vec2 centre, float half, int value, Color pip) {
    const float d = half * 0.5f, r = half * 0.17f;
    const Vec2 spots[7] = {{0, 0}, {-d, d}, {d, -d}, {-d, -d}, {d, d}, {-d, 0}, {d, 0}};
    // Each row lists the spots for one value, and the loop stops before the zero-filled rest of
    // the row. A 3 uses spots 0, 1 and 2: the middle and two opposite corners.
    static const int use[7][6] = {{}, {0}, {1, 2}, {0, 1, 2}, {1, 2, 3, 4}, {0, 1, 2, 3, 4}, {1, 2, 3, 4, 5, 6}};
    for (int i = 0; i < value; ++i) canvas.Fill(Circle{centre + spots[use[value][i]], r}, pip);
}

engine::Image DrawExtraDice() {
    Canvas canvas = ElementCanvas();
    Badge(canvas, Rgb(0x7FE0A8), Rgb(0x1E9B5A));
    const float h = kE * 0.42f;
    // The die is shifted by -0.02 on both axes to make room for the plus badge; the pips below get
    // the same shift as their centre and must move with it.
    RoundedRect die{{-h - 0.02f, -h - 0.02f}, {h - 0.02f, h - 0.02f}, 0.035f};
    canvas.Shadow(die, {0.006f, -0.015f}, 0.015f, kShadow);
    canvas.Fill(die, Paint::Linear({0, h}, Rgb(0xFFFFFF), {0, -h}, Rgb(0xE2E6EE)));
    DicePips(canvas, {-0.02f, -0.02f}, h, 5, Rgb(0x2B2250));
    // A plus badge in the corner: this square gives throws.
    Circle plus{{0.12f, 0.12f}, 0.07f};
    canvas.Fill(plus, Rgb(0xFFC83D));
    canvas.Stroke(plus, 0.012f, Rgb(0xFFFFFF));
    // Two capsules crossing at (0.12, 0.12), the centre of the badge, form the plus sign.
    canvas.Fill(Capsule{{0.085f, 0.12f}, {0.155f, 0.12f}, 0.013f}, Rgb(0x2B2250));
    canvas.Fill(Capsule{{0.12f, 0.085f}, {0.12f, 0.155f}, 0.013f}, Rgb(0x2B2250));
    return canvas.ToImage();
}

// An arrow along the path's direction: up for plus, down for minus; the value is drawn above it.
engine::Image DrawPlusMinus(bool plus) {
    Canvas canvas = ElementCanvas();
    Badge(canvas, plus ? Rgb(0x6FD3FF) : Rgb(0xFF8A8A), plus ? Rgb(0x1A7FD6) : Rgb(0xC62F3B));
    // Mirrors the arrow vertically for minus. This also reverses the winding of the points, which
    // neither the fill nor RoundCorners depends on.
    const float s = plus ? 1.0f : -1.0f;
    Polygon arrow{{{0, s * 0.17f}, {0.12f, s * 0.02f}, {0.05f, s * 0.02f}, {0.05f, -s * 0.15f}, {-0.05f, -s * 0.15f},
                   {-0.05f, s * 0.02f}, {-0.12f, s * 0.02f}}};
    canvas.Fill(RoundCorners(arrow, 0.012f, 3), Rgb(0xFFFFFF, 0.35f));
    return canvas.ToImage();
}

engine::Image DrawPath() {
    // Built once, on the first call, and kept for later ones.
    static const board::BoardTables tables;
    const int pixels = 512;
    Canvas canvas = SpriteCanvas(pixels, pixels, {kBoardUnits, kBoardUnits});
    const Color seat = SeatColour(0);
    for (int p = 0; p < board::kPathLength; ++p) {
        const engine::Vec3 c = tables.playersPathPositions[0][static_cast<size_t>(p)];
        // The outline's centre line lies 0.03 inside the cell and half its 0.02 width goes
        // outwards, so 0.02 stays free at each side and neighbouring squares do not merge.
        const float h = board::kCellSize / 2 - 0.03f;
        canvas.Stroke(RoundedRect{{c.x - h, c.y - h}, {c.x + h, c.y + h}, 0.05f}, 0.02f, WithAlpha(seat, 0.55f));
    }
    // The start square and the final square stand out.
    const engine::Vec3 start = tables.playersPathPositions[0][0];
    canvas.Fill(Circle{{start.x, start.y}, 0.06f}, WithAlpha(seat, 0.8f));
    return canvas.ToImage();
}

engine::Image DrawBackdrop() {
    Canvas canvas = SpriteCanvas(90, 160, kBackdropUnits);
    // A plain rectangle over the whole picture. Beyond the gradient's radius the last colour
    // simply continues, so the corners are covered as well.
    canvas.Fill(RoundedRect{{-kBackdropUnits.x / 2, -kBackdropUnits.y / 2}, {kBackdropUnits.x / 2, kBackdropUnits.y / 2}, 0},
                Paint::Radial({0, 0.4f}, kBackdropUnits.y * 0.55f, Rgb(0xFFFFFF, 0.16f), Rgb(0x120A2A, 0.3f)));
    return canvas.ToImage();
}

engine::Image DrawHintMark() {
    const float units = kTokenUnits * 1.6f;
    Canvas canvas = SpriteCanvas(128, 128, {units, units});
    // The ring's radius is 0.62 of the token size and the canvas reaches 0.8 from the middle,
    // which leaves 0.18 for the glow and the outer half of the stroke.
    const float r = kTokenUnits * 0.62f;
    // A shadow in a light colour without offset acts as a glow on both sides of the outline; the
    // ring is drawn on top of it.
    canvas.Shadow(Circle{{0, 0}, r}, {0, 0}, 0.05f, Rgb(0xFFD54F, 0.9f));
    canvas.Stroke(Circle{{0, 0}, r}, 0.035f, Rgb(0xFFF3B0));
    return canvas.ToImage();
}

engine::Image DrawFlyingDice() {
    // One drawing unit is one pixel in this picture. The die reaches 44 from the middle and its
    // shadow 44 + 5 + 6 = 55 downwards, within the 60 available.
    Canvas canvas = SpriteCanvas(120, 120, {120, 120});
    RoundedRect die{{-44, -44}, {44, 44}, 16};
    canvas.Shadow(die, {0, -5}, 6, kShadow);
    canvas.Fill(die, Paint::Linear({0, 44}, Rgb(0xFFFFFF), {0, -44}, Rgb(0xDDE2EC)));
    canvas.Stroke(die, 4, Rgb(0x1E9B5A));
    DicePips(canvas, {0, 0}, 44, 6, Rgb(0x2B2250));
    return canvas.ToImage();
}

engine::Image DrawTileFace(int look) {
    const Vec2 size = kTileSize;
    Canvas canvas = SpriteCanvas(static_cast<int>(size.x), static_cast<int>(size.y), size);
    // The face spans -95 to 105 vertically, so it sits 5 units high and leaves more room below for
    // the shadow, which is moved down by 8.
    RoundedRect face{{-95, -95}, {95, 105}, 34};
    // Looks 0 and 1 have their own colours, and other values fall through to the third pair;
    // LevelTileFace lets only 0 to 2 through.
    const Color light = look == 0 ? Rgb(0xB9B4CF) : look == 1 ? Rgb(0x7C5CFF) : Rgb(0xFFD75E);
    const Color dark = look == 0 ? Rgb(0x8A84A6) : look == 1 ? Rgb(0x4B2FC0) : Rgb(0xFF9F1C);
    canvas.Shadow(face, {0, -8}, 8, kShadow);
    canvas.Fill(face, Paint::Linear({0, 105}, light, {0, -95}, dark));
    canvas.Stroke(RoundedRect{{-87, -87}, {87, 97}, 28}, 5, Rgb(0xFFFFFF, look == 0 ? 0.35f : 0.6f));
    // A flat pale ellipse as gloss. The clip confines it to the rounded face even if one of them
    // is moved or resized.
    canvas.FillClipped(Ellipse({-30, 70}, 60, 22), Rgb(0xFFFFFF, 0.18f), face);
    return canvas.ToImage();
}

engine::Image DrawPadlock() {
    Canvas canvas = SpriteCanvas(60, 70, {60, 70});
    // The arc has no thickness of its own; the stroke adds 4 on each side and rounds the ends.
    // Angles 0 to pi give the upper half of the ring.
    canvas.Stroke(Arc{{0, 8}, 16, 0, 0, kPi}, 8, Rgb(0xFFFFFF, 0.9f));
    RoundedRect body{{-24, -32}, {24, 8}, 8};
    // Drawn after the shackle so that the body, whose top is level with the arc's ends at y = 8,
    // covers their round caps.
    canvas.Fill(body, Rgb(0xFFFFFF, 0.95f));
    canvas.Fill(Circle{{0, -10}, 6}, Rgb(0x8A84A6));
    return canvas.ToImage();
}

engine::Image DrawBudgetBadge() {
    Canvas canvas = SpriteCanvas(150, 150, {150, 150});
    Circle disc{{0, 0}, 64};
    canvas.Shadow(disc, {0, -6}, 8, kShadow);
    canvas.Fill(disc, Paint::Radial({-20, 24}, 90, Rgb(0xFFE36E), Rgb(0xFF8F1F)));
    // The ring covers radii 55 to 61, so 3 units of the disc remain visible outside it.
    canvas.Stroke(Circle{{0, 0}, 58}, 6, Rgb(0xFFFFFF, 0.9f));
    return canvas.ToImage();
}

// Ties a cache key to a drawing function at the common element size, so the sprite's size agrees
// with the one ElementCanvas draws at.
engine::SpritePtr Element(const char* key, engine::Image (*draw)()) {
    return CachedSprite(key, {kElementUnits, kElementUnits}, draw);
}

}  // namespace

engine::SpritePtr BombPicture() { return Element("element_bomb", DrawBomb); }
engine::SpritePtr PowerUpPicture() { return Element("element_power", DrawPowerUp); }
engine::SpritePtr ExtraDicePicture() { return Element("element_dice", DrawExtraDice); }
engine::SpritePtr PlusPicture() {
    return CachedSprite("element_plus", {kElementUnits, kElementUnits}, [] { return DrawPlusMinus(true); });
}
engine::SpritePtr MinusPicture() {
    return CachedSprite("element_minus", {kElementUnits, kElementUnits}, [] { return DrawPlusMinus(false); });
}
engine::SpritePtr ChallengePathPicture() { return CachedSprite("challenge_path", {kBoardUnits, kBoardUnits}, DrawPath); }
engine::SpritePtr ChallengeBackdrop() { return CachedSprite("challenge_backdrop", kBackdropUnits, DrawBackdrop); }
engine::SpritePtr HintMarkPicture() {
    // The size repeats the 1.6 token sizes used in DrawHintMark; change both together, or the mark
    // appears at the wrong scale.
    return CachedSprite("hint_mark", {kTokenUnits * 1.6f, kTokenUnits * 1.6f}, DrawHintMark);
}
engine::SpritePtr FlyingDicePicture() { return CachedSprite("flying_dice", {120, 120}, DrawFlyingDice); }

// Returns null for a look outside 0..2, so callers passing other values have to handle that. Each
// look gets its own key, such as level_tile_1, and the drawing function holds its own copy of
// `look`.
engine::SpritePtr LevelTileFace(int look) {
    if (look < 0 || look > 2) return nullptr;
    return CachedSprite("level_tile_" + std::to_string(look), kTileSize, [look] { return DrawTileFace(look); });
}
engine::SpritePtr Padlock() { return CachedSprite("padlock", {60, 70}, DrawPadlock); }
engine::SpritePtr BudgetBadge() { return CachedSprite("budget_badge", {150, 150}, DrawBudgetBadge); }

}  // namespace art
