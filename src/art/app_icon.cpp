#include "art/app_icon.h"

#include <algorithm>

#include "art/canvas.h"
#include "art/pictures.h"

namespace art {

engine::Image AppIcon(int pixels, bool maskable) {
    if (pixels < 16 || pixels > 2048) return {};
    const float s = static_cast<float>(pixels);
    Canvas canvas(pixels, pixels);
    // Flat colours only: the icon stays a few kilobytes as a PNG.
    canvas.Fill(RoundedRect{{0, 0}, {s, s}, maskable ? 0 : s * 0.18f}, Rgb(0x3B56D9));
    // The four yards around the middle, inside the 80 % circle a launcher may cut a maskable icon to.
    const float half = maskable ? s * 0.27f : s * 0.36f;
    const float gap = s * 0.025f;
    const Vec2 centre{s / 2, s / 2};
    const float yard = half - gap / 2;
    const struct {
        int colour;
        float x, y;  // the corner's direction
    } yards[] = {{0, -1, 1}, {1, -1, -1}, {2, 1, -1}, {3, 1, 1}};  // red bottom-left, then clockwise
    for (const auto& y : yards) {
        Vec2 inner = centre + Vec2{y.x, y.y} * (gap / 2);
        Vec2 outer = inner + Vec2{y.x, y.y} * yard;
        Vec2 lo{std::min(inner.x, outer.x), std::min(inner.y, outer.y)};
        Vec2 hi{std::max(inner.x, outer.x), std::max(inner.y, outer.y)};
        canvas.Fill(RoundedRect{lo, hi, yard * 0.16f}, SeatColour(y.colour));
        Vec2 mid = (lo + hi) * 0.5f;
        float plate = yard * 0.33f;
        canvas.Fill(RoundedRect{mid - Vec2{plate, plate}, mid + Vec2{plate, plate}, plate * 0.3f}, Color::White());
        for (float dx : {-1.0f, 1.0f})
            for (float dy : {-1.0f, 1.0f})
                canvas.Fill(Circle{mid + Vec2{dx, dy} * (plate * 0.48f), plate * 0.3f}, SeatColour(y.colour));
    }
    // The finish in the middle: a white diamond over the yards' inner corners.
    const float d = s * (maskable ? 0.085f : 0.11f);
    canvas.Fill(Polygon{{centre + Vec2{0, -d}, centre + Vec2{d, 0}, centre + Vec2{0, d}, centre + Vec2{-d, 0}}}, Color::White());
    return canvas.ToImage();
}

}  // namespace art
