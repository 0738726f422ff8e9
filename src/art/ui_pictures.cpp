// Icons and user-interface pieces. Icons use one pixel per canvas unit; panels, buttons and the
// backdrop are made at the exact size they are shown at so their corners stay crisp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "art/canvas.h"
#include "art/pictures.h"
#include "art/sprite_cache.h"

namespace art {
namespace {

constexpr float kPi = 3.14159265358979f;
// Cap on the longer side of panels and buttons, in pixels.
constexpr int kMaxPixels = 2048;

const Color kDropShadow = Rgb(0x000000, 0.35f);

// Points down: y runs upwards and the tip is at y = -50. The wide outline goes down before the
// fill, which then covers its inner part and leaves the arrow's full shape in colour.
engine::Image DrawTurnArrow() {
    Canvas canvas = SpriteCanvas(90, 110, {90, 110});
    Polygon arrow =
        RoundCorners(Polygon{{{0, -50}, {40, -6}, {17, -6}, {17, 46}, {-17, 46}, {-17, -6}, {-40, -6}}}, 6, 5);
    canvas.Shadow(arrow, {0, -4}, 4, kDropShadow);
    canvas.Stroke(arrow, 8, Rgb(0xFFFFFF));
    canvas.Fill(arrow, Paint::Linear({0, 46}, Rgb(0xFFE36E), {0, -50}, Rgb(0xFF8F1F)));
    // A pale strip over the left half only, clipped to the arrow, suggests a fold along the
    // middle.
    canvas.FillClipped(Polygon{{{-40, 60}, {0, 60}, {0, -60}, {-40, -60}}}, Rgb(0xFFFFFF, 0.22f), arrow);
    return canvas.ToImage();
}

// Both states share one outline and differ only in colours and facet strength, so swapping one for
// the other does not shift the star.
engine::Image DrawStar(bool filled) {
    Canvas canvas = SpriteCanvas(160, 160, {160, 160});
    Polygon star = RoundCorners(StarPolygon({0, 2}, 70, 33, 5), 9, 6);
    Color light = filled ? Rgb(0xFFE97A) : Rgb(0xD5D9E2);
    Color dark = filled ? Rgb(0xFFA600) : Rgb(0x9CA3B3);
    Color outline = filled ? Rgb(0xD9790A) : Rgb(0x7B8293);
    canvas.Shadow(star, {0, -5}, 5, kDropShadow);
    canvas.Stroke(star, 10, outline);
    canvas.Fill(star, Paint::Linear({0, 70}, light, {0, -60}, dark));
    // A facet on the left half and a gloss spot give the star some depth.
    canvas.FillClipped(Polygon{{{0, 2}, {0, 80}, {-80, 80}, {-80, -80}, {0, -80}}},
                       Rgb(0xFFFFFF, filled ? 0.18f : 0.12f), star);
    canvas.FillClipped(Ellipse({-18, 34}, 14, 8), Rgb(0xFFFFFF, 0.6f), star);
    return canvas.ToImage();
}

engine::Image DrawCrown() {
    Canvas canvas = SpriteCanvas(160, 160, {160, 160});
    Polygon body =
        RoundCorners(Polygon{{{-58, -26}, {-64, 36}, {-30, 6}, {0, 50}, {30, 6}, {64, 36}, {58, -26}}}, 5, 4);
    RoundedRect band{{-62, -52}, {62, -22}, 7};
    Paint gold = Paint::Linear({0, 50}, Rgb(0xFFE680), {0, -52}, Rgb(0xF29A00));
    Color outline = Rgb(0xB86B00);
    // Both shadows come first, so that the band's shadow does not fall on the body.
    for (const Shape& part : {Shape{body}, Shape{band}}) canvas.Shadow(part, {0, -5}, 5, kDropShadow);
    canvas.Stroke(body, 7, outline);
    canvas.Fill(body, gold);
    canvas.FillClipped(Polygon{{{-70, 60}, {0, 60}, {0, -30}, {-70, -30}}}, Rgb(0xFFFFFF, 0.2f), body);
    // These are the body's three upper corners; a change to the polygon above must be repeated
    // here. The balls also hide the rounding of those corners.
    for (Vec2 tip : {Vec2{-64, 36}, Vec2{0, 50}, Vec2{64, 36}}) {
        Circle ball{tip, 9};
        canvas.Stroke(ball, 6, outline);
        canvas.Fill(ball, Paint::Radial(tip + Vec2{-3, 3}, 10, Rgb(0xFFF6C2), Rgb(0xF7B500)));
    }
    // Painted after the body because the two overlap: the band's top is at -22 and the body's
    // lower edge at -26.
    canvas.Stroke(band, 7, outline);
    canvas.Fill(band, Paint::Linear({0, -22}, Rgb(0xFFD54F), {0, -52}, Rgb(0xE08600)));
    const Color gems[3] = {Rgb(0x2D8CEB), Rgb(0xE8413C), Rgb(0x2FB45A)};
    for (int i = 0; i < 3; ++i) {
        // Centres fall at x = -34, 0 and 34, and y = -37 is the middle of the band (-52 to -22).
        Vec2 c{-34.0f + 34.0f * i, -37};
        Polygon gem = RegularPolygon(c, i == 1 ? 11.0f : 8.5f, 4);
        canvas.Fill(gem, Paint::Radial(c + Vec2{-2, 3}, 11, Lighter(gems[i], 0.45f), gems[i]));
        canvas.Stroke(gem, 2, Darker(gems[i], 0.35f));
    }
    return canvas.ToImage();
}

engine::Image DrawLeftMark() {
    Canvas canvas = SpriteCanvas(160, 160, {160, 160});
    Circle badge{{0, 2}, 64};
    canvas.Shadow(badge, {0, -5}, 5, kDropShadow);
    // Radius 70 under the badge's 64 leaves a white rim 6 units wide.
    canvas.Fill(Circle{{0, 2}, 70}, Rgb(0xFFFFFF));
    canvas.Fill(badge, Paint::Linear({0, 66}, Rgb(0xFF6F61), {0, -62}, Rgb(0xC62828)));
    canvas.FillClipped(Ellipse({0, 40}, 46, 24), Rgb(0xFFFFFF, 0.18f), badge);
    // Shadows of both bars are laid before either bar is filled; otherwise the second bar's shadow
    // would darken the first where they cross. The bars cross at (0, 2), the centre of the badge.
    for (Capsule bar : {Capsule{{-25, -23}, {25, 27}, 10}, Capsule{{-25, 27}, {25, -23}, 10}}) {
        canvas.Shadow(bar, {0, -3}, 3, Rgb(0x000000, 0.3f));
    }
    canvas.Fill(Capsule{{-25, -23}, {25, 27}, 10}, Rgb(0xFFFFFF));
    canvas.Fill(Capsule{{-25, 27}, {25, -23}, 10}, Rgb(0xFFFFFF));
    return canvas.ToImage();
}

engine::Image DrawParticle() {
    Canvas canvas = SpriteCanvas(64, 64, {kParticleUnits, kParticleUnits});
    // The glow reaches zero alpha exactly at this radius, the edge of the sprite, so no rim shows.
    const float r = kParticleUnits / 2;
    canvas.Fill(Circle{{0, 0}, r}, Paint::Radial({0, 0}, r,
                                                 {{0, Rgb(0xFFFFFF, 1)},
                                                  {0.18f, Rgb(0xFFFFFF, 0.95f)},
                                                  {0.45f, Rgb(0xFFFFFF, 0.35f)},
                                                  {1, Rgb(0xFFFFFF, 0)}}));
    return canvas.ToImage();
}

engine::Image DrawHighlight() {
    Canvas canvas = SpriteCanvas(256, 256, {256, 256});
    Arc ring{{0, 0}, 100, 5, 0, 2 * kPi};
    // With no offset the shadow becomes an even glow on both sides of the ring. The ring's radius
    // of 100 leaves 28 units to the canvas edge for it.
    canvas.Shadow(ring, {0, 0}, 16, Rgb(0xFFFFFF, 0.75f));
    canvas.Fill(ring, Rgb(0xFFFFFF));
    return canvas.ToImage();
}

// Pixel size for a picture shown at `size` canvas units: one pixel per unit, capped, times
// `made` (a picture made smaller than full size).
void PixelSize(Vec2 size, int& width, int& height, float made = 1) {
    // The longer side sets one scale for both, which keeps the proportions: 4096 x 1024 becomes
    // 2048 x 512, or 1024 x 256 when `made` is 0.5. The size must be positive, which ValidSize
    // checks for the public functions.
    float scale = std::min(1.0f, kMaxPixels / std::max(size.x, size.y)) * made;
    // At least one pixel each way: 10000 x 1 scales to a height of 0.2, which would round to none.
    width = std::max(1, static_cast<int>(std::lround(size.x * scale)));
    height = std::max(1, static_cast<int>(std::lround(size.y * scale)));
}

std::string Key(const char* kind, Vec2 size, Color c, float extra = 0) {
    char key[160];
    std::snprintf(key, sizeof key, "%s_%.1fx%.1f_%.3f,%.3f,%.3f,%.3f_%.2f", kind, size.x, size.y, c.r, c.g, c.b, c.a,
                  extra);
    return key;
}

// A NaN fails these comparisons and is refused too.
bool ValidSize(Vec2 size) { return size.x >= 1 && size.y >= 1 && size.x <= 100000 && size.y <= 100000; }

// `scale`: of the full picture's pixels (1 = one pixel per canvas unit, capped).
engine::Image DrawPanel(Vec2 size, Color fill, float radius, float scale) {
    int w, h;
    PixelSize(size, w, h, scale);
    // The canvas keeps the full size as its drawing units whatever the scale, so all measures
    // below stay in canvas units and only the pixel count changes.
    Canvas canvas = SpriteCanvas(w, h, size);
    Vec2 half = size * 0.5f;
    // No more than half the shorter side: a 200 x 60 panel asked for radius 50 gets 30 and has
    // fully round ends.
    float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    RoundedRect body{half * -1, half, r};
    canvas.Fill(body, Paint::Linear({0, half.y}, Lighter(fill, 0.1f), {0, -half.y}, Darker(fill, 0.06f)));
    // 1.2% of the shorter side within limits: 200 gives 2.4, anything under 125 gives 1.5.
    float border = std::clamp(std::min(size.x, size.y) * 0.012f, 1.5f, 5.0f);
    // Inset by half its width so that the line is not cut off at the picture's edge; the radius
    // shrinks by the same amount to keep the corners concentric.
    canvas.Stroke(RoundedRect{body.min + Vec2{border / 2, border / 2}, body.max - Vec2{border / 2, border / 2},
                              std::max(0.0f, r - border / 2)},
                  border, WithAlpha(Darker(fill, 0.25f), fill.a));
    // A fine light line inside the border. Its alpha follows the fill's, so it fades along with a
    // translucent panel.
    canvas.Stroke(RoundedRect{body.min + Vec2{border * 1.6f, border * 1.6f},
                              body.max - Vec2{border * 1.6f, border * 1.6f}, std::max(0.0f, r - border * 1.6f)},
                  border * 0.6f, Rgb(0xFFFFFF, 0.22f * fill.a));
    return canvas.ToImage();
}

engine::Image DrawButton(Vec2 size, Color fill, float scale) {
    int w, h;
    PixelSize(size, w, h, scale);
    Canvas canvas = SpriteCanvas(w, h, size);
    Vec2 half = size * 0.5f;
    float margin = std::clamp(std::min(size.x, size.y) * 0.07f, 2.0f, 10.0f);  // room for the shadow
    float lip = std::clamp(size.y * 0.07f, 2.0f, 12.0f);                       // the button's front edge
    // For a 300 x 100 button the margin and lip are both 7, and the radius is the smaller of 43
    // and 28.
    float r = std::min(half.y - margin, std::min(size.x, size.y) * 0.28f);
    RoundedRect base{{-half.x + margin, -half.y + margin}, {half.x - margin, half.y - margin}, r};
    // The same shape with its bottom raised by the lip, so a strip of the darker base stays
    // visible below and reads as thickness.
    RoundedRect face{base.min + Vec2{0, lip}, base.max, r};
    // Offset and blur are shares of the margin, 0.9 of it together, so the shadow grows with the
    // room left for it.
    canvas.Shadow(base, {0, -margin * 0.35f}, margin * 0.55f, kDropShadow);
    canvas.Fill(base, Darker(fill, 0.32f));
    canvas.Fill(face, Paint::Linear({0, face.max.y}, Lighter(fill, 0.22f), {0, face.min.y}, Darker(fill, 0.04f)));
    // Glossy upper half, a little inset from the edges.
    float inset = std::max(2.0f, margin * 0.5f);
    RoundedRect gloss{
        {face.min.x + inset, (face.min.y + face.max.y) / 2}, face.max - Vec2{inset, inset}, std::max(0.0f, r - inset)};
    canvas.FillClipped(
        gloss, Paint::Linear({0, face.max.y}, Rgb(0xFFFFFF, 0.32f), {0, gloss.min.y}, Rgb(0xFFFFFF, 0.04f)), face);
    canvas.Stroke(face, std::max(1.5f, margin * 0.3f), Rgb(0xFFFFFF, 0.25f));
    return canvas.ToImage();
}

// Nothing in the backdrop is sharp, so a smaller picture scaled up looks the same.
constexpr float kMaxBackdropPixels = 1280;
// Never enlarges: 1920 x 1080 becomes 1280 x 720, while 800 x 600 stays as it is.
Vec2 BackdropPixels(Vec2 size) { return size * std::min(1.0f, kMaxBackdropPixels / std::max(size.x, size.y)); }

// Runs once for every band of the backdrop. All positions come from `size` alone, never from the
// band, so that neighbouring bands meet without a seam.
void PaintBackground(Canvas& canvas, Vec2 size) {
    Vec2 half = size * 0.5f;
    RoundedRect all{half * -1, half, 0};
    canvas.Fill(all, Paint::Linear({0, half.y}, {0, -half.y},
                                   {{0, Rgb(0x6A3FD8)}, {0.55f, Rgb(0x3B56D9)}, {1, Rgb(0x1F86E0)}}));
    // Soft rays from above the middle and a few blurred light discs: depth without distraction.
    Vec2 focus{0, half.y * 0.35f};
    // Long enough for each ray's straight far edge to lie outside the picture from any focus on
    // its upper middle line.
    float reach = std::max(size.x, size.y) * 1.5f;
    constexpr int kRays = 18;
    // Every other slot of 20 degrees is filled, giving nine rays with equal gaps.
    for (int i = 0; i < kRays; i += 2) {
        float a0 = 2 * kPi * i / kRays, a1 = 2 * kPi * (i + 1) / kRays;
        Polygon ray{{focus, focus + Vec2{std::cos(a0), std::sin(a0)} * reach,
                     focus + Vec2{std::cos(a1), std::sin(a1)} * reach}};
        // Fades out at 0.4 of the reach, which is 0.6 of the longer side.
        canvas.Fill(ray, Paint::Radial(focus, reach * 0.4f, Rgb(0xFFFFFF, 0.07f), Rgb(0xFFFFFF, 0.0f)));
    }
    canvas.Fill(all, Paint::Radial(focus, std::min(size.x, size.y) * 0.7f, Rgb(0xFFFFFF, 0.16f), Rgb(0xFFFFFF, 0)));
    // x and y are offsets from the centre as fractions of the width and height, r is a fraction of
    // the shorter side, and a is the alpha.
    const struct {
        float x, y, r, a;
    } discs[] = {{-0.38f, 0.42f, 0.16f, 0.06f},
                 {0.42f, 0.3f, 0.1f, 0.05f},
                 {-0.3f, -0.35f, 0.22f, 0.05f},
                 {0.35f, -0.42f, 0.13f, 0.06f},
                 {0.05f, -0.1f, 0.08f, 0.04f}};
    float unit = std::min(size.x, size.y);
    for (const auto& d : discs) {
        Circle disc{{d.x * size.x, d.y * size.y}, d.r * unit};
        // Only the blurred shadow is drawn, without a disc on top, which gives a light spot with
        // soft edges.
        canvas.Shadow(disc, {0, 0}, disc.radius * 0.25f, Rgb(0xFFFFFF, d.a));
    }
    // Darker edges pull the eye to the middle.
    canvas.Fill(all, Paint::Radial({0, 0}, std::hypot(half.x, half.y),
                                   {{0, Rgb(0x000000, 0)}, {0.6f, Rgb(0x000000, 0)}, {1, Rgb(0x000000, 0.28f)}}));
}

// The full-screen backdrop is the largest picture: painted in bands, it never holds a float
// canvas of its whole size (12 MB on a phone-sized window).
engine::Image DrawBackground(Vec2 size, float scale) {
    int w, h;
    PixelSize(BackdropPixels(size), w, h, scale);
    engine::Image image(w, h);
    constexpr int kBandRows = 128;
    for (int y = 0; y < h; y += kBandRows) {
        // Takes the whole picture's w and h plus the band's first row, so every band gets the same
        // transform and shows its own slice. At h = 720 the bands start at rows 0, 128 and so on
        // up to 640.
        Canvas band = SpriteCanvasBand(w, h, size, y, kBandRows);
        PaintBackground(band, size);
        band.CopyRowsInto(image);
    }
    return image;
}

}  // namespace

engine::SpritePtr TurnArrow() { return CachedSprite("turn_arrow", {90, 110}, DrawTurnArrow); }

// Each state needs its own key, or whichever was asked for first would serve for both.
engine::SpritePtr Star(bool filled) {
    return CachedSprite(filled ? "star_filled" : "star_empty", {160, 160}, [filled] { return DrawStar(filled); });
}

engine::SpritePtr WinMark() { return CachedSprite("win_mark", {160, 160}, DrawCrown); }
engine::SpritePtr LeftMark() { return CachedSprite("left_mark", {160, 160}, DrawLeftMark); }
engine::SpritePtr Particle() { return CachedSprite("particle", {kParticleUnits, kParticleUnits}, DrawParticle); }
engine::SpritePtr Highlight() { return CachedSprite("highlight", {256, 256}, DrawHighlight); }

// These are drawn at the screen's scale of the canvas (half size in the default window): the
// renderer asks for them at the size it draws.
engine::SpritePtr Panel(Vec2 size, Color fill, float radius) {
    if (!ValidSize(size)) return nullptr;
    int w, h;
    PixelSize(size, w, h);
    // The sprite gets the full pixel size now, and the lambda receives the scale when pixels are
    // made. It captures by value because the arguments are gone by then. The radius goes into the
    // key since it changes the drawing.
    return CachedScalableSprite(Key("panel", size, fill, radius), size, w, h,
                                [=](float scale) { return DrawPanel(size, fill, radius, scale); });
}

engine::SpritePtr ButtonPicture(Vec2 size, Color fill) {
    if (!ValidSize(size)) return nullptr;
    int w, h;
    PixelSize(size, w, h);
    // No radius in the key: DrawButton derives its corners from the size.
    return CachedScalableSprite(Key("button", size, fill), size, w, h, [=](float scale) { return DrawButton(size, fill, scale); });
}

engine::SpritePtr Background(Vec2 size) {
    if (!ValidSize(size)) return nullptr;
    int w, h;
    // The pixels come from the reduced size while the sprite keeps the full `size` in units, so it
    // covers the whole screen with fewer pixels. The 1280 limit is below kMaxPixels, so the cap in
    // PixelSize has no effect here.
    PixelSize(BackdropPixels(size), w, h);
    // The backdrop's colours are fixed; white merely fills the key's colour field.
    return CachedScalableSprite(Key("background", size, Color::White()), size, w, h,
                                [=](float scale) { return DrawBackground(size, scale); });
}

}  // namespace art
