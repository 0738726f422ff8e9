// The four layers of a round token and the block over a closed home path.
#include <cmath>
#include <string>

#include "art/canvas.h"
#include "art/pictures.h"
#include "art/sprite_cache.h"

namespace art {
namespace {

// Radii are in the sprite's units, not pixels. The dot (0.1) leaves a ring of the base (0.13)
// uncovered, and the dashes run on a circle (0.141) just outside the base.
constexpr float kPi = 3.14159265358979f;
constexpr float kBaseRadius = 0.13f;
constexpr float kDotRadius = 0.1f;
constexpr float kChipRadius = 0.141f;

// Checked before a cache key is built, so a refused size adds no entry to the sprite cache.
bool ValidPixels(int pixels) { return pixels >= 8 && pixels <= 1024; }

// All four token layers use the same kTokenUnits square, so they line up when stacked, even if
// made at different pixel counts.
engine::Image DrawLocation(int pixels) {
    Canvas canvas = SpriteCanvas(pixels, pixels, {kTokenUnits, kTokenUnits});
    Circle base{{0, 0.004f}, kBaseRadius};
    Circle rim{{0, -0.008f}, kBaseRadius};  // the base's edge, seen below its top
    canvas.Shadow(rim, {0.004f, -0.01f}, 0.016f, Rgb(0x000000, 0.5f));
    // Painted before the base, which sits 0.012 higher and covers all but a thin crescent at the
    // bottom, giving the disc its thickness.
    canvas.Fill(rim, Paint::Linear({0, -kBaseRadius}, Rgb(0x9AA2B6), {0, kBaseRadius}, Rgb(0xD3D8E3)));
    canvas.Fill(base, Paint::Radial({-0.04f, 0.05f}, 0.2f, Rgb(0xFFFFFF), Rgb(0xDDE1EA)));
    // Runs at radius 0.124, just inside the base's edge.
    canvas.Stroke(Circle{base.centre, kBaseRadius - 0.006f}, 0.004f, Rgb(0xFFFFFF, 0.9f));
    return canvas.ToImage();
}

engine::Image DrawColorDot(int pixels) {
    // White with a grey edge: tinted by the seat colour it reads as a domed, shaded disc.
    Canvas canvas = SpriteCanvas(pixels, pixels, {kTokenUnits, kTokenUnits});
    // Same centre as the base's top in DrawLocation; move both together.
    Circle dot{{0, 0.004f}, kDotRadius};
    canvas.Fill(
        dot, Paint::Radial({-0.025f, 0.035f}, 0.13f, {{0, Rgb(0xFFFFFF)}, {0.55f, Rgb(0xF2F2F2)}, {1, Rgb(0xB4B4B4)}}));
    canvas.Stroke(Circle{dot.centre, kDotRadius - 0.004f}, 0.005f, Rgb(0x8C8C8C, 0.6f));
    return canvas.ToImage();
}

engine::Image DrawAnimChip(int pixels) {
    Canvas canvas = SpriteCanvas(pixels, pixels, {kTokenUnits, kTokenUnits});
    // Bold dashes, white inside a dark edge: tinted with the seat colour they stand out on white
    // yard circles and on squares of the seat's own colour alike.
    constexpr int kDashes = 6;
    for (int i = 0; i < kDashes; ++i) {
        // Each dash has a slot of 60 degrees and fills 36% of it, 21.6 degrees: dash 1 runs from
        // 60 to 81.6.
        float start = 2 * kPi * i / kDashes;
        float end = start + 2 * kPi / kDashes * 0.36f;
        Arc edge{{0, 0}, kChipRadius, 0.036f, start, end};
        canvas.Shadow(edge, {0, -0.003f}, 0.005f, Rgb(0x000000, 0.3f));
        canvas.Fill(edge, Rgb(0x1A1030, 0.9f));
        // Thinner than the dark arc and 0.03 radians shorter at each end, so the dark edge shows
        // all round.
        canvas.Fill(Arc{{0, 0}, kChipRadius, 0.022f, start + 0.03f, end - 0.03f}, Rgb(0xFFFFFF));
    }
    return canvas.ToImage();
}

engine::Image DrawCenterIcon(int pixels) {
    Canvas canvas = SpriteCanvas(pixels, pixels, {kTokenUnits, kTokenUnits});
    // This circle is not painted here. It matches the one in DrawColorDot and only clips the
    // gloss, which would otherwise spill over the dot's edge.
    Circle dot{{0, 0.004f}, kDotRadius};
    // Gloss on the upper left of the dome, and a small bright bead in the middle.
    canvas.FillClipped(Ellipse({-0.022f, 0.05f}, 0.062f, 0.036f), Rgb(0xFFFFFF, 0.55f), dot);
    Circle bead{{0, 0.004f}, 0.026f};
    canvas.Shadow(bead, {0, -0.004f}, 0.008f, Rgb(0x000000, 0.3f));
    canvas.Fill(bead, Paint::Radial({-0.008f, 0.012f}, 0.035f, Rgb(0xFFFFFF), Rgb(0xE2E6EE)));
    return canvas.ToImage();
}

engine::Image DrawHomePathBlock(int pixels) {
    Canvas canvas = SpriteCanvas(pixels, pixels, {kHomePathBlockUnits, kHomePathBlockUnits});
    // Eight points lie 45 degrees apart; the turn of pi / 8 is half that spacing.
    Polygon blade = RoundCorners(StarPolygon({0, 0}, 0.158f, 0.1f, 8, kPi / 8), 0.014f, 3);
    canvas.Shadow(blade, {0.004f, -0.01f}, 0.012f, Rgb(0x000000, 0.45f));
    canvas.Fill(blade, Paint::Linear({-0.15f, 0.15f}, Rgb(0xEEF1F6), {0.15f, -0.15f}, Rgb(0x7B8396)));
    canvas.Stroke(blade, 0.008f, Rgb(0x353B4E));
    Circle hub{{0, 0}, 0.068f};
    canvas.Fill(hub, Paint::Radial({-0.02f, 0.025f}, 0.09f, Rgb(0xFF6B63), Rgb(0xC62828)));
    canvas.Stroke(hub, 0.008f, Rgb(0xFFFFFF));
    // The bar is 0.084 by 0.024, well within the hub's radius of 0.068.
    canvas.Fill(RoundedRect{{-0.042f, -0.012f}, {0.042f, 0.012f}, 0.008f}, Rgb(0xFFFFFF));
    return canvas.ToImage();
}

}  // namespace

// The pixel count is part of the key because CachedSprite returns whatever was first stored under
// a key and ignores later makers. The lambda copies pixels, since the sprite may run it after this
// call has returned. The three functions below work the same way.
engine::SpritePtr TokenLocation(int pixels) {
    if (!ValidPixels(pixels)) return nullptr;
    return CachedSprite("token_location_" + std::to_string(pixels), {kTokenUnits, kTokenUnits},
                        [pixels] { return DrawLocation(pixels); });
}

engine::SpritePtr TokenColorDot(int pixels) {
    if (!ValidPixels(pixels)) return nullptr;
    return CachedSprite("token_color_dot_" + std::to_string(pixels), {kTokenUnits, kTokenUnits},
                        [pixels] { return DrawColorDot(pixels); });
}

engine::SpritePtr TokenAnimChip(int pixels) {
    if (!ValidPixels(pixels)) return nullptr;
    return CachedSprite("token_anim_chip_" + std::to_string(pixels), {kTokenUnits, kTokenUnits},
                        [pixels] { return DrawAnimChip(pixels); });
}

engine::SpritePtr TokenCenterIcon(int pixels) {
    if (!ValidPixels(pixels)) return nullptr;
    return CachedSprite("token_center_icon_" + std::to_string(pixels), {kTokenUnits, kTokenUnits},
                        [pixels] { return DrawCenterIcon(pixels); });
}

// One fixed resolution, so a constant key is enough and there is no size to check.
engine::SpritePtr HomePathBlock() {
    return CachedSprite("home_path_block", {kHomePathBlockUnits, kHomePathBlockUnits},
                        [] { return DrawHomePathBlock(112); });
}

}  // namespace art
