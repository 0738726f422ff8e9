#pragma once
// A small anti-aliased vector rasterizer. Shapes are signed distance functions, so coverage is
// analytic (one pixel wide edge ramp) and soft shadows come almost for free. Pixels are kept as
// premultiplied float RGBA and converted to straight RGBA8 at the end.
#include <variant>
#include <vector>

#include "engine/math.h"
#include "engine/sprite.h"

namespace art {

using engine::Color;
using engine::Vec2;

// ---- Colour helpers -------------------------------------------------------------------------

Color Rgb(int hex, float alpha = 1);  // 0xRRGGBB
Color Mix(Color a, Color b, float t);
Color Lighter(Color c, float amount);  // towards white, 0..1
Color Darker(Color c, float amount);   // towards black, 0..1
Color WithAlpha(Color c, float alpha);

// ---- Shapes, in drawing units ---------------------------------------------------------------

struct Circle {
    Vec2 centre;
    float radius = 0;
};
struct RoundedRect {
    Vec2 min, max;
    float radius = 0;
};
// A thick line with round ends.
struct Capsule {
    Vec2 a, b;
    float halfWidth = 0;
};
// Part of a thick circle between two angles (radians, counter-clockwise in drawing units), round ends.
struct Arc {
    Vec2 centre;
    float radius = 0, halfWidth = 0, startAngle = 0, endAngle = 0;
};
// Any simple polygon, convex or concave (even-odd rule).
struct Polygon {
    std::vector<Vec2> points;
};
using Shape = std::variant<Circle, RoundedRect, Capsule, Arc, Polygon>;

// Handy polygon builders.
Polygon StarPolygon(Vec2 centre, float outerRadius, float innerRadius, int points, float rotation = 0);
Polygon RegularPolygon(Vec2 centre, float radius, int sides, float rotation = 0);
Polygon Ellipse(Vec2 centre, float radiusX, float radiusY, int segments = 48);
// Rounds each corner of a polygon with `radius` (clamped to half of the shorter neighbouring edge).
Polygon RoundCorners(const Polygon& polygon, float radius, int segmentsPerCorner = 6);

// ---- Paint ----------------------------------------------------------------------------------

struct GradientStop {
    float at = 0;
    Color color;
};

class Paint {
public:
    Paint(Color solid = Color::White());  // implicit: a colour is a paint
    static Paint Linear(Vec2 from, Vec2 to, std::vector<GradientStop> stops);
    static Paint Linear(Vec2 from, Color a, Vec2 to, Color b);
    static Paint Radial(Vec2 centre, float radius, std::vector<GradientStop> stops);
    static Paint Radial(Vec2 centre, float radius, Color inner, Color outer);
    Color At(Vec2 p) const;
    // The gradient as a function of one position along it (0 at the first stop's place).
    float Position(Vec2 p) const;
    Color AtPosition(float t) const;
    float FirstPosition() const { return stops_.front().at; }
    float LastPosition() const { return stops_.back().at; }
    bool IsSolid() const { return kind_ == Kind::Solid || stops_.size() == 1; }

private:
    enum class Kind { Solid, Linear, Radial } kind_ = Kind::Solid;
    Vec2 from_, to_;
    float radius_ = 1;
    std::vector<GradientStop> stops_;
};

// ---- Transform: drawing units -> pixels -----------------------------------------------------

// A similarity (uniform scale, rotation, optional mirror, shift), so distances scale by `scale`.
struct Transform2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // px = (a x + b y + tx, c x + d y + ty)
    float scale = 1;
    float ia = 1, ib = 0, ic = 0, id = 1;  // the inverse of the linear part
    static Transform2 Identity() { return {}; }
    // Pixel = origin + R(radians) * (scale * p), with y flipped first when `yUp`.
    static Transform2 Make(Vec2 originPx, float scale, float radians = 0, bool yUp = false);
    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    Vec2 Invert(Vec2 px) const { return InvertVector({px.x - tx, px.y - ty}); }
    Vec2 InvertVector(Vec2 v) const { return {ia * v.x + ib * v.y, ic * v.x + id * v.y}; }
    void UpdateInverse();
};

// ---- Canvas ---------------------------------------------------------------------------------

class Canvas {
public:
    Canvas(int width, int height);
    // Only the rows from `firstRow` to `firstRow + rows` of a canvas of that size: drawing gives
    // those rows exactly as on the whole canvas, for a fraction of its memory (large pictures are
    // drawn band by band). Layers (Draw, ShadowOf, Accumulate) need whole canvases.
    Canvas(int width, int height, int firstRow, int rows);
    int width() const { return width_; }
    int height() const { return height_; }

    void SetTransform(const Transform2& t) { transform_ = t; }
    const Transform2& transform() const { return transform_; }

    void Fill(const Shape& shape, const Paint& paint);
    // Like Fill, but only where `clip` covers.
    void FillClipped(const Shape& shape, const Paint& paint, const Shape& clip);
    // A band of `width` centred on the outline.
    void Stroke(const Shape& shape, float width, const Paint& paint);
    // A soft copy of the shape moved by `offset`, edges blurred over `blur` (drawing units).
    void Shadow(const Shape& shape, Vec2 offset, float blur, Color color);
    // A soft dark band just inside the outline, as if the shape were sunk into the surface.
    void InnerShadow(const Shape& shape, Vec2 offset, float blur, Color color);

    // Layers of the same size: composite over this one, cast a blurred shadow of its alpha,
    // or add it in with a weight (for averaging motion-blur sub-frames).
    void Draw(const Canvas& layer, float opacity = 1);
    void ShadowOf(const Canvas& layer, Vec2 offsetPx, float blurPx, Color color);
    void Accumulate(const Canvas& layer, float weight);
    void Clear();

    Color PixelAt(int x, int y) const;  // straight alpha
    engine::Image ToImage() const;
    // Writes the rows this canvas holds into `image` (of the canvas' whole size), in place.
    void CopyRowsInto(engine::Image& image) const;

private:
    struct Box {
        int x0, y0, x1, y1;  // half open
        bool Empty() const { return x0 >= x1 || y0 >= y1; }
    };
    Box PixelBox(const Shape& shape, float growUnits) const;
    enum class Tile { Empty, Edge, Full };
    template <class Classify, class Coverage>
    void Cover(const Box& box, const Paint& paint, const Classify& classify, const Coverage& coverage);
    template <class Distance, class Ramp>
    void CoverByDistance(const Box& box, const Paint& paint, const Distance& distance, float fullBelow,
                         float emptyAbove, const Ramp& ramp);

    bool banded() const { return bandY0_ != 0 || bandY1_ != height_; }

    int width_, height_;
    int bandY0_, bandY1_;  // the rows held
    Transform2 transform_;
    std::vector<float> rgba_;  // premultiplied
};

}  // namespace art
