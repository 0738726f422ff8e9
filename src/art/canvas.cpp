/*
 * Rasterizes shapes into a premultiplied float RGBA buffer by evaluating a signed distance,
 * negative inside, in drawing units. A drawing call gets a pixel box from PixelBox, binds the
 * shape's Distance through WithDistance and hands both to Cover, which sorts tiles into empty,
 * full and edge and blends the result with BlendOver. The current transform links the two spaces:
 * pixel centres go back through its inverse, and its scale turns distances into pixel ramps, so
 * SetTransform has to come before the drawing it should affect. Draw, ShadowOf and Accumulate
 * combine whole buffers instead and ignore the transform. CopyRowsInto finally divides alpha out
 * again and rounds to bytes.
 */
#include "art/canvas.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

constexpr float kPi = 3.14159265358979f;

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Length(Vec2 v) { return std::sqrt(Dot(v, v)); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float t) { return t * t * (3 - 2 * t); }

float Distance(const Circle& s, Vec2 p) { return Length(p - s.centre) - s.radius; }

// Shrinks the box by the corner radius, measures the distance to that inner box, then subtracts
// the radius again. The radius is capped at the half extents, so an oversized one gives a pill.
// With min (0,0), max (4,2) and radius 5, r becomes 1; for p (5,1), qx is 2 and qy is 0, so the
// result is 2 - 1 = 1, the gap to the right edge at x = 4.
float Distance(const RoundedRect& s, Vec2 p) {
    Vec2 centre = (s.min + s.max) * 0.5f;
    Vec2 half = (s.max - s.min) * 0.5f;
    float r = std::min({s.radius, half.x, half.y});
    float qx = std::fabs(p.x - centre.x) - half.x + r;
    float qy = std::fabs(p.y - centre.y) - half.y + r;
    float outside = Length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
    // The second term only counts inside the inner box, where both q values are negative and
    // outside is 0; without it the distance would stop at -r and deep interior tiles could not be
    // recognised as full.
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float SegmentDistance(Vec2 a, Vec2 b, Vec2 p) {
    Vec2 ab = b - a, ap = p - a;
    float len2 = Dot(ab, ab);
    // A segment of zero length keeps t at 0, so a capsule whose ends coincide acts as a circle.
    float t = len2 > 0 ? Clamp01(Dot(ap, ab) / len2) : 0;
    return Length(ap - ab * t);
}

float Distance(const Capsule& s, Vec2 p) { return SegmentDistance(s.a, s.b, p) - s.halfWidth; }

// Measures to the centre line of the arc and subtracts halfWidth. Inside the angular span the
// nearest point lies straight along the radius; elsewhere it is the nearer end point, which is
// what makes the ends round.
float Distance(const Arc& s, Vec2 p) {
    Vec2 v = p - s.centre;
    float span = s.endAngle - s.startAngle;
    if (span >= 2 * kPi) return std::fabs(Length(v) - s.radius) - s.halfWidth;
    float angle = std::atan2(v.y, v.x) - s.startAngle;
    // Wrapping makes the angle comparable with span whatever angle the arc starts at. With a start
    // of 0 and a point at -pi/2, floor gives -1 and the angle becomes 3pi/2, outside a half
    // circle's span of pi.
    angle -= 2 * kPi * std::floor(angle / (2 * kPi));  // 0..2pi from the start
    if (angle <= span) return std::fabs(Length(v) - s.radius) - s.halfWidth;
    Vec2 startPoint = s.centre + Vec2{std::cos(s.startAngle), std::sin(s.startAngle)} * s.radius;
    Vec2 endPoint = s.centre + Vec2{std::cos(s.endAngle), std::sin(s.endAngle)} * s.radius;
    return std::min(Length(p - startPoint), Length(p - endPoint)) - s.halfWidth;
}

// Finds the nearest edge and counts edge crossings in the same loop. Squared distances are
// compared so that a single square root is enough, and the crossing parity sets the sign, so the
// winding direction of the points does not matter.
float Distance(const Polygon& s, Vec2 p) {
    const auto& v = s.points;
    size_t n = v.size();
    // Fewer than three points enclose nothing; the huge distance makes the tiles classify as
    // empty, and the early return also keeps v[0] from being read on an empty list.
    if (n < 3) return 1e9f;
    float best = Dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        float len2 = Dot(e, e);
        float t = len2 > 0 ? Clamp01(Dot(w, e) / len2) : 0;
        Vec2 b = w - e * t;
        best = std::min(best, Dot(b, b));
        // Half-open test on y: an edge counts when p.y lies at or above one end and below the
        // other. A vertex shared by two edges is therefore not counted twice on the way past, and
        // a horizontal edge never toggles. The side test picks crossings on one side of p for both
        // rising and falling edges.
        bool above = p.y >= v[i].y, below = p.y<v[j].y, left = e.x * w.y> e.y * w.x;
        if ((above && below && left) || (!above && !below && !left)) inside = !inside;
    }
    float d = std::sqrt(best);
    return inside ? -d : d;
}

// Calls `use(distance)` with a distance function bound to the concrete shape type, so the
// per-pixel loops are compiled per shape instead of dispatching on every pixel.
template <class Use>
void WithDistance(const Shape& shape, const Use& use) {
    // The function passed to `use` holds a reference into `shape`, so it must not be kept after
    // the shape is gone.
    std::visit([&](const auto& s) { use([&s](Vec2 p) { return Distance(s, p); }); }, shape);
}

struct Bounds {
    Vec2 min, max;
};

struct Premultiplied {
    float r, g, b, a;
};

// Clamping comes before the multiplication, so no colour channel exceeds alpha. For example {1,
// 0.5, 0, 0.5} becomes {0.5, 0.25, 0, 0.5}.
Premultiplied Premultiply(Color c) {
    float a = Clamp01(c.a);
    return {Clamp01(c.r) * a, Clamp01(c.g) * a, Clamp01(c.b) * a, a};
}

// Source-over onto a premultiplied pixel.
inline void BlendOver(float* px, const Premultiplied& c, float coverage) {
    // Coverage scales colour and alpha alike, which is only correct because c is premultiplied.
    // Alpha 0.5 at coverage 0.5 keeps 0.75 of the old pixel, and an opaque pixel stays at 0.25 +
    // 0.75 = 1.
    float keep = 1 - c.a * coverage;
    px[0] = c.r * coverage + px[0] * keep;
    px[1] = c.g * coverage + px[1] * keep;
    px[2] = c.b * coverage + px[2] * keep;
    px[3] = c.a * coverage + px[3] * keep;
}

// Gives a box in drawing units that contains the shape, not necessarily the tightest: an arc gets
// the box of its full ring whatever its angles. An empty polygon gets a zero-size box at the
// origin, and its distance keeps that from painting.
Bounds BoundsOf(const Shape& shape) {
    struct Visitor {
        Bounds operator()(const Circle& s) const {
            return {s.centre - Vec2{s.radius, s.radius}, s.centre + Vec2{s.radius, s.radius}};
        }
        Bounds operator()(const RoundedRect& s) const { return {s.min, s.max}; }
        Bounds operator()(const Capsule& s) const {
            Vec2 lo{std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y)};
            Vec2 hi{std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y)};
            Vec2 h{s.halfWidth, s.halfWidth};
            return {lo - h, hi + h};
        }
        Bounds operator()(const Arc& s) const {
            float r = s.radius + s.halfWidth;
            return {s.centre - Vec2{r, r}, s.centre + Vec2{r, r}};
        }
        Bounds operator()(const Polygon& s) const {
            if (s.points.empty()) return {{0, 0}, {0, 0}};
            Bounds b{s.points[0], s.points[0]};
            for (Vec2 q : s.points) {
                b.min = {std::min(b.min.x, q.x), std::min(b.min.y, q.y)};
                b.max = {std::max(b.max.x, q.x), std::max(b.max.y, q.y)};
            }
            return b;
        }
    };
    return std::visit(Visitor{}, shape);
}

// Three box passes approximate a Gaussian of the given sigma (pixels) over a single channel.
void BoxBlur(std::vector<float>& data, int width, int height, float sigma) {
    // A box of width w has variance (w * w - 1) / 12, so three passes add up to (w * w - 1) / 4;
    // solving that for sigma gives w, and the radius is (w - 1) / 2. Sigma 2 gives 1.56, rounded
    // to 2, a box five wide. Below a sigma of about 0.87 the radius rounds to 0 and the data stays
    // as it is.
    int radius = static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    if (radius < 1) return;
    std::vector<float> line(static_cast<size_t>(std::max(width, height)));
    const float norm = 1.0f / (2 * radius + 1);
    // One pass along `count` lines of `length` values, `stride` apart within a line.
    auto pass = [&](int count, int length, size_t lineStep, size_t stride) {
        for (int k = 0; k < count; ++k) {
            float* values = &data[k * lineStep];
            // The line is copied first because the results overwrite the values that later sums
            // still have to read. The buffer has the longer side's length, so it serves rows and
            // columns.
            for (int i = 0; i < length; ++i) line[i] = values[i * stride];
            // Samples beyond the ends count as 0, so the blur fades towards the canvas border.
            auto at = [&](int i) { return (i < 0 || i >= length) ? 0.0f : line[i]; };
            float sum = 0;
            for (int i = -radius; i <= radius; ++i) sum += at(i);
            for (int i = 0; i < length; ++i) {
                values[i * stride] = sum * norm;
                // Slides the window by one: the next value enters and the oldest leaves, so the
                // cost per value does not depend on the radius.
                sum += at(i + radius + 1) - at(i - radius);
            }
        }
    };
    for (int iteration = 0; iteration < 3; ++iteration) {
        pass(height, width, static_cast<size_t>(width), 1);
        pass(width, height, 1, static_cast<size_t>(width));
    }
}

}  // namespace

// ---- Colour helpers -------------------------------------------------------------------------

Color Rgb(int hex, float alpha) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, alpha};
}
// t is not limited to 0..1; values outside extrapolate, and Premultiply later clamps what gets
// painted.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The target carries the alpha of c, so only the colour moves and transparency is kept.
Color Lighter(Color c, float amount) { return Mix(c, {1, 1, 1, c.a}, amount); }
Color Darker(Color c, float amount) { return Mix(c, {0, 0, 0, c.a}, amount); }
Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// ---- Shapes ---------------------------------------------------------------------------------

Polygon StarPolygon(Vec2 centre, float outerRadius, float innerRadius, int points, float rotation) {
    // Alternates outer and inner vertices, beginning with an outer one at a quarter turn, which
    // points up in y-up drawing. Five points give ten vertices 36 degrees apart. A count of zero
    // gives an empty polygon.
    Polygon star;
    for (int i = 0; i < points * 2; ++i) {
        float angle = kPi / 2 + rotation + kPi * i / points;
        float r = (i % 2 == 0) ? outerRadius : innerRadius;
        star.points.push_back(centre + Vec2{std::cos(angle), std::sin(angle)} * r);
    }
    return star;
}

Polygon RegularPolygon(Vec2 centre, float radius, int sides, float rotation) {
    Polygon polygon;
    for (int i = 0; i < sides; ++i) {
        float angle = kPi / 2 + rotation + 2 * kPi * i / sides;
        polygon.points.push_back(centre + Vec2{std::cos(angle), std::sin(angle)} * radius);
    }
    return polygon;
}

// The ellipse is a polygon with `segments` corners, so a large one needs more segments to look
// smooth.
Polygon Ellipse(Vec2 centre, float radiusX, float radiusY, int segments) {
    Polygon ellipse;
    for (int i = 0; i < segments; ++i) {
        float angle = 2 * kPi * i / segments;
        ellipse.points.push_back(centre + Vec2{std::cos(angle) * radiusX, std::sin(angle) * radiusY});
    }
    return ellipse;
}

Polygon RoundCorners(const Polygon& polygon, float radius, int segmentsPerCorner) {
    const auto& v = polygon.points;
    size_t n = v.size();
    if (n < 3 || radius <= 0) return polygon;
    Polygon rounded;
    for (size_t i = 0; i < n; ++i) {
        Vec2 prev = v[(i + n - 1) % n], here = v[i], next = v[(i + 1) % n];
        float inLength = Length(here - prev), outLength = Length(next - here);
        if (inLength <= 0 || outLength <= 0) continue;
        // Taking at most half of each edge keeps the cuts of neighbouring corners from
        // overlapping. With edges of 10 and 4 and radius 3, the cut is 2.
        float cut = std::min({radius, inLength / 2, outLength / 2});
        Vec2 from = here + (prev - here) * (cut / inLength);
        Vec2 to = here + (next - here) * (cut / outLength);
        // Quadratic Bezier through the corner: close enough to a circular fillet.
        for (int k = 0; k <= segmentsPerCorner; ++k) {
            float t = static_cast<float>(k) / segmentsPerCorner;
            float u = 1 - t;
            rounded.points.push_back(from * (u * u) + here * (2 * u * t) + to * (t * t));
        }
    }
    return rounded;
}

// ---- Paint ----------------------------------------------------------------------------------

Paint::Paint(Color solid) : stops_{{0, solid}} {}

// The stops must not be empty and must be in ascending order of `at`: lookups read the front and
// back without a check and search forwards.
Paint Paint::Linear(Vec2 from, Vec2 to, std::vector<GradientStop> stops) {
    Paint p;
    p.kind_ = Kind::Linear;
    p.from_ = from;
    p.to_ = to;
    p.stops_ = std::move(stops);
    return p;
}
Paint Paint::Linear(Vec2 from, Color a, Vec2 to, Color b) { return Linear(from, to, {{0, a}, {1, b}}); }

Paint Paint::Radial(Vec2 centre, float radius, std::vector<GradientStop> stops) {
    Paint p;
    p.kind_ = Kind::Radial;
    p.from_ = centre;
    // Position divides by the radius, so one that is zero or negative is replaced by 1.
    p.radius_ = radius > 0 ? radius : 1;
    p.stops_ = std::move(stops);
    return p;
}
Paint Paint::Radial(Vec2 centre, float radius, Color inner, Color outer) {
    return Radial(centre, radius, {{0, inner}, {1, outer}});
}

// Linear gradients project p onto the axis, giving 0 at from_ and 1 at to_; radial ones divide the
// distance from the centre by the radius. The result is not clamped. With an axis from (0,0) to
// (4,0), the point (1,7) gives 4 / 16 = 0.25.
float Paint::Position(Vec2 p) const {
    if (kind_ == Kind::Linear) {
        Vec2 axis = to_ - from_;
        float len2 = Dot(axis, axis);
        return len2 > 0 ? Dot(p - from_, axis) / len2 : 0;
    }
    if (kind_ == Kind::Radial) return Length(p - from_) / radius_;
    return 0;
}

Color Paint::At(Vec2 p) const { return AtPosition(Position(p)); }

// Positions before the first stop or after the last take that stop's colour. Two stops at the same
// place make a hard step: that exact place shows the earlier colour, and beyond it the mix starts
// from the later one.
Color Paint::AtPosition(float t) const {
    if (IsSolid() || t <= stops_.front().at) return stops_.front().color;
    for (size_t i = 1; i < stops_.size(); ++i) {
        if (t <= stops_[i].at) {
            float span = stops_[i].at - stops_[i - 1].at;
            return Mix(stops_[i - 1].color, stops_[i].color, span > 0 ? (t - stops_[i - 1].at) / span : 1);
        }
    }
    return stops_.back().color;
}

// ---- Transform ------------------------------------------------------------------------------

Transform2 Transform2::Make(Vec2 originPx, float scale, float radians, bool yUp) {
    float cs = std::cos(radians) * scale, sn = std::sin(radians) * scale;
    Transform2 t;
    float flip = yUp ? -1.0f : 1.0f;
    // y-up drawing: rotate counter-clockwise in drawing units, then flip y into pixel rows.
    t.a = cs;
    t.b = -sn;
    t.c = sn * flip;
    t.d = cs * flip;
    t.tx = originPx.x;
    t.ty = originPx.y;
    t.scale = scale;
    // Must come after a to d are set, since Invert reads only the stored inverse. Code that
    // changes those fields directly has to call this as well.
    t.UpdateInverse();
    return t;
}

void Transform2::UpdateInverse() {
    float det = a * d - b * c;
    // A singular matrix gets an all-zero inverse instead of infinities.
    float inv = det != 0 ? 1 / det : 0;
    ia = d * inv;
    ib = -b * inv;
    ic = -c * inv;
    id = a * inv;
}

// ---- Canvas ---------------------------------------------------------------------------------

Canvas::Canvas(int width, int height) : Canvas(width, height, 0, std::max(height, 1)) {}

// Sizes are raised to at least 1 and the band is cut to the canvas: height 100 with firstRow 90
// and 20 rows holds rows 90 to 99. Each initializer uses earlier ones, so the declaration order of
// the members matters. The buffer starts fully transparent.
Canvas::Canvas(int width, int height, int firstRow, int rows)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      bandY0_(std::clamp(firstRow, 0, height_)),
      bandY1_(std::clamp(firstRow + std::max(rows, 0), bandY0_, height_)),
      rgba_(static_cast<size_t>(width_) * (bandY1_ - bandY0_) * 4, 0.0f) {}

// All four corners are transformed because a rotation can make any of them the extreme one.
// Callers pass a growUnits that covers what they paint beyond the outline; anything outside the
// box is never visited.
Canvas::Box Canvas::PixelBox(const Shape& shape, float growUnits) const {
    Bounds b = BoundsOf(shape);
    b.min = b.min - Vec2{growUnits, growUnits};
    b.max = b.max + Vec2{growUnits, growUnits};
    Vec2 corners[4] = {transform_.Apply(b.min), transform_.Apply({b.max.x, b.min.y}), transform_.Apply(b.max),
                       transform_.Apply({b.min.x, b.max.y})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    Box box{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
            static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
    // The clamp uses the whole canvas, not the band, so tiles start at the same pixels in every
    // band. A shape off the canvas leaves an empty box, over which the loops do nothing.
    box.x0 = std::max(box.x0, 0);
    box.y0 = std::max(box.y0, 0);
    box.x1 = std::min(box.x1, width_);
    box.y1 = std::min(box.y1, height_);
    return box;
}

// Pictures are mostly large flat areas: test each 16 x 16 tile once at its centre and only work
// per pixel where an edge may pass. Valid because every distance here grows by at most one unit
// per unit moved.
template <class Classify, class Coverage>
void Canvas::Cover(const Box& box, const Paint& paint, const Classify& classify, const Coverage& coverage) {
    constexpr int kTile = 16;
    // The factor is half the square root of two rounded up, so the reach is never too short: 16
    // pixels give about 11.3. A shorter reach could call a tile full or empty although an edge
    // crosses its corner.
    const float reach = kTile * 0.7072f / transform_.scale;  // tile centre to corner, drawing units
    const Vec2 stepX = transform_.InvertVector({1, 0});      // one pixel to the right, in drawing units
    const bool solid = paint.IsSolid();
    const Premultiplied solidColour = Premultiply(paint.At({0, 0}));
    // Gradients are looked up in a table instead of being mixed per pixel.
    constexpr int kSteps = 1024;
    std::vector<Premultiplied> table;
    float first = 0, perStep = 0;
    if (!solid) {
        first = paint.FirstPosition();
        // The lower limit avoids dividing by zero when the first and last stop share a place.
        float span = std::max(paint.LastPosition() - first, 1e-6f);
        perStep = (kSteps - 1) / span;
        table.resize(kSteps);
        for (int i = 0; i < kSteps; ++i) table[i] = Premultiply(paint.AtPosition(first + i / perStep));
    }
    auto colourAt = [&](Vec2 local) -> const Premultiplied& {
        if (solid) return solidColour;
        // Rounds to the nearest entry, and the clamp extends the end colours. For stops from 0 to
        // 1, position 0.25 gives 255.75 and picks entry 256.
        float index = (paint.Position(local) - first) * perStep;
        return table[static_cast<size_t>(std::clamp(index + 0.5f, 0.0f, kSteps - 1.0f))];
    };
    auto span = [&](int x0, int x1, int y0, int y1, Tile kind) {
        for (int y = std::max(y0, bandY0_); y < std::min(y1, bandY1_); ++y) {
            // Rows are stored relative to the band's first row, so the loop limits above must have
            // cut y to the band before this index is formed.
            float* px = &rgba_[(static_cast<size_t>(y - bandY0_) * width_ + x0) * 4];
            // Samples at the pixel centre, hence the 0.5; further pixels in the row only add stepX
            // instead of inverting again.
            Vec2 local = transform_.Invert({x0 + 0.5f, y + 0.5f});
            for (int x = x0; x < x1; ++x, px += 4, local = local + stepX) {
                float cov = kind == Tile::Full ? 1.0f : coverage(local);
                if (cov <= 0) continue;
                BlendOver(px, colourAt(local), std::min(cov, 1.0f));
            }
        }
    };
    // Edge tiles are split once more, so exact coverage is only worked out near the outline.
    constexpr int kSub = 4;
    const float subReach = kSub * 0.7072f / transform_.scale;
    // The tiles stay where they are on the whole canvas; a band skips the rows it does not hold.
    for (int ty = box.y0; ty < box.y1; ty += kTile) {
        if (std::min(ty + kTile, box.y1) <= bandY0_ || ty >= bandY1_) continue;
        for (int tx = box.x0; tx < box.x1; tx += kTile) {
            int x1 = std::min(tx + kTile, box.x1), y1 = std::min(ty + kTile, box.y1);
            // Classifies the full 16 x 16 square even where the box cuts the tile short; that can
            // only lead to more edge work, not to a wrong full or empty.
            Tile kind = classify(transform_.Invert({tx + kTile * 0.5f, ty + kTile * 0.5f}), reach);
            if (kind != Tile::Edge) {
                if (kind == Tile::Full) span(tx, x1, ty, y1, kind);
                continue;
            }
            for (int sy = ty; sy < y1; sy += kSub) {
                for (int sx = tx; sx < x1; sx += kSub) {
                    Tile sub = classify(transform_.Invert({sx + kSub * 0.5f, sy + kSub * 0.5f}), subReach);
                    if (sub != Tile::Empty) span(sx, std::min(sx + kSub, x1), sy, std::min(sy + kSub, y1), sub);
                }
            }
        }
    }
}

// Turns one distance function into tile classes and pixel coverage. The ramp has to reach 1 at
// fullBelow and 0 at emptyAbove, or tile borders would show. At scale 100 a tile's reach is about
// 0.113, so a centre at distance -0.2 has nothing above -0.087 and the tile is full under Fill's
// limit of -0.005.
template <class Distance, class Ramp>
void Canvas::CoverByDistance(const Box& box, const Paint& paint, const Distance& distance, float fullBelow,
                             float emptyAbove, const Ramp& ramp) {
    Cover(
        box, paint,
        [&](Vec2 centre, float reach) {
            float d = distance(centre);
            if (d - reach >= emptyAbove) return Tile::Empty;
            if (d + reach <= fullBelow) return Tile::Full;
            return Tile::Edge;
        },
        [&](Vec2 p) { return ramp(distance(p)); });
}

// The ramp is one pixel wide and centred on the outline: coverage is 1 half a pixel inside, 0.5 on
// the outline and 0 half a pixel outside. The box grows by a pixel so the outer half is not cut
// off.
void Canvas::Fill(const Shape& shape, const Paint& paint) {
    const float pixel = 1 / transform_.scale, scale = transform_.scale;
    Box box = PixelBox(shape, pixel);
    WithDistance(shape, [&](const auto& distance) {
        CoverByDistance(box, paint, distance, -0.5f * pixel, 0.5f * pixel,
                        [scale](float d) { return Clamp01(0.5f - d * scale); });
    });
}

void Canvas::FillClipped(const Shape& shape, const Paint& paint, const Shape& clip) {
    const float pixel = 1 / transform_.scale, scale = transform_.scale;
    Box a = PixelBox(shape, pixel), b = PixelBox(clip, pixel);
    Box box{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    if (box.Empty()) return;
    // The larger of two distances is a (conservative) distance to the intersection.
    WithDistance(shape, [&](const auto& inShape) {
        WithDistance(clip, [&](const auto& inClip) {
            CoverByDistance(
                box, paint, [&](Vec2 p) { return std::max(inShape(p), inClip(p)); }, -0.5f * pixel, 0.5f * pixel,
                [scale](float d) { return Clamp01(0.5f - d * scale); });
        });
    });
}

// Taking the absolute distance minus half the width makes a new shape out of the outline. With
// width 4, a point 1 unit inside or outside gives 1 - 2 = -1 and is painted.
void Canvas::Stroke(const Shape& shape, float width, const Paint& paint) {
    const float half = width / 2, pixel = 1 / transform_.scale, scale = transform_.scale;
    Box box = PixelBox(shape, half + pixel);
    WithDistance(shape, [&](const auto& distance) {
        CoverByDistance(
            box, paint, [&](Vec2 p) { return std::fabs(distance(p)) - half; }, -0.5f * pixel, 0.5f * pixel,
            [scale](float d) { return Clamp01(0.5f - d * scale); });
    });
}

// The ramp runs from full at -blur to nothing at +blur. Blur is raised to at least half a pixel,
// which makes the ramp one pixel wide at its sharpest and avoids dividing by zero. The box grows
// by the larger offset component on all sides, since it is computed from the unmoved shape.
void Canvas::Shadow(const Shape& shape, Vec2 offset, float blur, Color color) {
    blur = std::max(blur, 0.5f / transform_.scale);
    Box box = PixelBox(shape, blur + 1 / transform_.scale + std::max(std::fabs(offset.x), std::fabs(offset.y)));
    WithDistance(shape, [&](const auto& distance) {
        CoverByDistance(
            box, color, [&](Vec2 p) { return distance(p - offset); }, -blur, blur,
            [blur](float d) { return Smooth(Clamp01(0.5f - d / (2 * blur))); });
    });
}

// Paints the shape except where a moved copy of it, shrunk by blur, leaves it lit. The coverage is
// a product of two ramps rather than a function of one distance, so this calls Cover directly and
// never reports a full tile.
void Canvas::InnerShadow(const Shape& shape, Vec2 offset, float blur, Color color) {
    blur = std::max(blur, 0.5f / transform_.scale);
    const float pixel = 1 / transform_.scale, scale = transform_.scale;
    WithDistance(shape, [&](const auto& distance) {
        // Fully lit from 2 * blur inside the moved outline, half lit at blur and dark at the
        // outline itself; the early exit for lit tiles below relies on the same 2 * blur.
        auto lit = [&](Vec2 p) { return Smooth(Clamp01(0.5f - (distance(p - offset) + blur) / (2 * blur))); };
        Cover(
            PixelBox(shape, pixel), color,
            [&](Vec2 centre, float reach) {
                if (distance(centre) - reach >= 0.5f * pixel) return Tile::Empty;        // outside the shape
                if (distance(centre - offset) + reach <= -2 * blur) return Tile::Empty;  // fully lit
                return Tile::Edge;
            },
            [&](Vec2 p) {
                float inside = Clamp01(0.5f - distance(p) * scale);
                return inside <= 0 ? 0.0f : inside * (1 - lit(p));
            });
    });
}

// Does nothing when the sizes differ or either canvas is a band, since the buffers are walked with
// one shared index. Opacity scales all four channels, as premultiplied pixels require.
void Canvas::Draw(const Canvas& layer, float opacity) {
    if (layer.width_ != width_ || layer.height_ != height_ || banded() || layer.banded()) return;
    for (size_t i = 0; i < rgba_.size(); i += 4) {
        float a = layer.rgba_[i + 3] * opacity;
        if (a <= 0) continue;
        float keep = 1 - a;
        for (int ch = 0; ch < 3; ++ch) rgba_[i + ch] = layer.rgba_[i + ch] * opacity + rgba_[i + ch] * keep;
        rgba_[i + 3] = a + rgba_[i + 3] * keep;
    }
}

// Copies the layer's alpha, moved by whole pixels, blurs it and blends the colour through it onto
// this canvas. Offset and blur are in pixels, with positive y towards later rows. To lie beneath
// the layer, the shadow has to be cast before the layer is drawn.
void Canvas::ShadowOf(const Canvas& layer, Vec2 offsetPx, float blurPx, Color color) {
    if (layer.width_ != width_ || layer.height_ != height_ || banded() || layer.banded()) return;
    int dx = static_cast<int>(std::lround(offsetPx.x)), dy = static_cast<int>(std::lround(offsetPx.y));
    std::vector<float> alpha(static_cast<size_t>(width_) * height_, 0.0f);
    for (int y = 0; y < height_; ++y) {
        int sy = y - dy;
        if (sy < 0 || sy >= height_) continue;
        for (int x = 0; x < width_; ++x) {
            int sx = x - dx;
            if (sx < 0 || sx >= width_) continue;
            alpha[static_cast<size_t>(y) * width_ + x] = layer.rgba_[(static_cast<size_t>(sy) * width_ + sx) * 4 + 3];
        }
    }
    BoxBlur(alpha, width_, height_, blurPx);
    Premultiplied shade = Premultiply(color);
    for (size_t i = 0; i < alpha.size(); ++i) BlendOver(&rgba_[i * 4], shade, std::min(alpha[i], 1.0f));
}

// Plain addition without a clamp. Weights that add up to 1, such as four frames at 0.25, keep the
// result in range.
void Canvas::Accumulate(const Canvas& layer, float weight) {
    if (layer.width_ != width_ || layer.height_ != height_ || banded() || layer.banded()) return;
    for (size_t i = 0; i < rgba_.size(); ++i) rgba_[i] += layer.rgba_[i] * weight;
}

void Canvas::Clear() { std::fill(rgba_.begin(), rgba_.end(), 0.0f); }

// Takes coordinates of the whole canvas. Rows outside the band and pixels without alpha read as
// transparent black, the latter because the division would have no meaning.
Color Canvas::PixelAt(int x, int y) const {
    if (x < 0 || y < bandY0_ || x >= width_ || y >= bandY1_) return {0, 0, 0, 0};
    const float* px = &rgba_[(static_cast<size_t>(y - bandY0_) * width_ + x) * 4];
    float a = px[3];
    if (a <= 0) return {0, 0, 0, 0};
    return {px[0] / a, px[1] / a, px[2] / a, a};
}

// On a band, only the rows held are written; the others stay as the image's constructor left them.
engine::Image Canvas::ToImage() const {
    engine::Image image(width_, height_);
    CopyRowsInto(image);
    return image;
}

void Canvas::CopyRowsInto(engine::Image& image) const {
    // A size mismatch leaves the image untouched, with no signal to the caller.
    if (image.width != width_ || image.height != height_) return;
    auto byte = [](float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255 + 0.5f); };
    const size_t first = static_cast<size_t>(bandY0_) * width_;
    for (size_t i = 0, n = static_cast<size_t>(width_) * (bandY1_ - bandY0_); i < n; ++i) {
        const float* px = &rgba_[i * 4];
        // Alpha is limited to 1 before dividing, so sums above 1 left by Accumulate are cut off in
        // `byte` instead of wrapping around. There, adding 0.5 rounds to nearest: 0.5 becomes 128.
        float a = Clamp01(px[3]);
        std::uint8_t* out = &image.rgba[(first + i) * 4];
        if (a <= 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            continue;
        }
        float unpremultiply = 1 / a;
        out[0] = byte(px[0] * unpremultiply);
        out[1] = byte(px[1] * unpremultiply);
        out[2] = byte(px[2] * unpremultiply);
        out[3] = byte(a);
    }
}

}  // namespace art
