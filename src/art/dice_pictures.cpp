// Dice faces, the tumbling frames of a throw and the plate behind a seat's dice.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "art/pictures.h"
#include "art/sprite_cache.h"

namespace art {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDieHalf = 0.96f;  // of the 1.28 half sprite; the rest is room for the shadow
// Given in sprite units for the flat face. Dividing by kDieHalf turns it into face coordinates,
// which fit a die of any size.
constexpr float kPipOffset = 0.5f;
constexpr float kPipRadius = 0.17f;

const Color kPip = Rgb(0x262B40);
const Color kShadow = Rgb(0x000000, 0.38f);

// Pip centres on a face whose half size is 1.
std::vector<Vec2> PipLayout(int value) {
    // 0.5 / 0.96 is about 0.52. DrawFace multiplies by its half size 0.96 and gets 0.5 back;
    // DrawCube multiplies by 0.7 and gets about 0.36, so one layout serves both dice.
    const float o = kPipOffset / kDieHalf;
    switch (value) {
        case 1:
            return {{0, 0}};
        case 2:
            return {{-o, o}, {o, -o}};
        case 3:
            return {{-o, o}, {0, 0}, {o, -o}};
        case 4:
            return {{-o, o}, {o, o}, {-o, -o}, {o, -o}};
        case 5:
            return {{-o, o}, {o, o}, {0, 0}, {-o, -o}, {o, -o}};
        default:
            return {{-o, o}, {o, o}, {-o, 0}, {o, 0}, {-o, -o}, {o, -o}};
    }
}

engine::Image DrawFace(int value, int pixels) {
    Canvas canvas = SpriteCanvas(pixels, pixels, {kDiceUnits, kDiceUnits});
    const float h = kDieHalf;
    RoundedRect body{{-h, -h}, {h, h}, 0.3f};
    RoundedRect side{{-h, -h - 0.1f}, {h, h - 0.1f}, 0.3f};  // the die's lower edge, seen below its top
    // Painted from back to front. The side is the body moved down by 0.1, so only a strip 0.1 high
    // stays visible once the body covers it.
    canvas.Shadow(side, {0.04f, -0.1f}, 0.12f, kShadow);
    canvas.Fill(side, Paint::Linear({0, -h}, Rgb(0xAEB5C6), {0, h}, Rgb(0xD5DAE5)));
    canvas.Fill(body, Paint::Radial({-0.3f, 0.35f}, 1.7f, Rgb(0xFFFFFF), Rgb(0xE4E8F0)));
    canvas.Stroke(RoundedRect{{-h + 0.03f, -h + 0.03f}, {h - 0.03f, h - 0.03f}, 0.27f}, 0.025f, Rgb(0xFFFFFF, 0.9f));
    for (Vec2 pip : PipLayout(value)) {
        Circle dot{pip * h, value == 1 ? kPipRadius * 1.35f : kPipRadius};
        canvas.Fill(dot, Paint::Radial(dot.centre + Vec2{0.04f, -0.05f}, dot.radius * 1.2f, Rgb(0x3A4060), kPip));
        canvas.InnerShadow(dot, {0.0f, -0.04f}, 0.04f, Rgb(0x000000, 0.55f));
        canvas.Stroke(Circle{dot.centre, dot.radius + 0.012f}, 0.02f, Rgb(0xFFFFFF, 0.8f));
    }
    return canvas.ToImage();
}

// ---- The tumbling die: a small 3D cube, projected straight onto the screen -------------------

struct Vec3f {
    float x, y, z;
};
Vec3f Add(Vec3f a, Vec3f b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3f Scale(Vec3f a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot3(Vec3f a, Vec3f b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct Rotation {
    std::array<float, 9> m;
    Vec3f Apply(Vec3f v) const {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                m[6] * v.x + m[7] * v.y + m[8] * v.z};
    }
};

// Builds the row-major matrix of a turn by `angle` radians about `axis`. The axis is scaled to
// length one first, so it may have any length but zero. A quarter turn about z gives the rows (0,
// -1, 0), (1, 0, 0), (0, 0, 1), which take the x axis to the y axis.
Rotation AxisAngle(Vec3f axis, float angle) {
    float len = std::sqrt(Dot3(axis, axis));
    float x = axis.x / len, y = axis.y / len, z = axis.z / len;
    float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    return {{t * x * x + c, t * x * y - s * z, t * x * z + s * y, t * x * y + s * z, t * y * y + c, t * y * z - s * x,
             t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
}

struct CubeFace {
    int value;
    Vec3f normal, u, v;  // u x v = normal, so the pips are not mirrored
};
// Opposite faces add up to seven.
const CubeFace kCubeFaces[6] = {
    {1, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {6, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    {2, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {5, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {3, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {4, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
};

// Dropping z after the rotation is the whole projection. The front faces of a convex body never
// cover one another, so they can be painted in table order without depth sorting.
void DrawCube(Canvas& canvas, const Rotation& rotation, float h) {
    const Vec3f light{-0.45f, 0.6f, 0.66f};
    for (const CubeFace& face : kCubeFaces) {
        Vec3f n = rotation.Apply(face.normal);
        // The limit lies just above zero to drop slivers too: at n.z = 0.02 a face shows only 2%
        // of its area.
        if (n.z <= 0.02f) continue;   // facing away
        auto project = [&](Vec2 q) {  // face coordinates (-1..1) to the screen
            Vec3f p = Add(Scale(face.normal, h), Add(Scale(face.u, q.x * h), Scale(face.v, q.y * h)));
            Vec3f r = rotation.Apply(p);
            return Vec2{r.x, r.y};
        };
        auto mapped = [&](const Polygon& flat) {
            Polygon out;
            for (Vec2 q : flat.points) out.points.push_back(project(q));
            return out;
        };
        // The light vector is about one long, so shade runs from 0.7 on a face turned away from it
        // to about 1. The edge colour's mix then runs from 0.3 to 0.6.
        float shade = 0.7f + 0.3f * std::max(0.0f, Dot3(n, light));
        Color edge = Mix(Rgb(0x8E96AA), Rgb(0xC8CEDB), shade - 0.4f);
        canvas.Fill(mapped(Polygon{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}), edge);
        // Corners and pips are shaped flat on the face and projected afterwards, so they are
        // foreshortened with it.
        Polygon top = RoundCorners(Polygon{{{-0.9f, -0.9f}, {0.9f, -0.9f}, {0.9f, 0.9f}, {-0.9f, 0.9f}}}, 0.3f, 6);
        canvas.Fill(mapped(top), Mix(Rgb(0xC5CBD8), Rgb(0xFFFFFF), shade));
        for (Vec2 pip : PipLayout(face.value)) {
            float r = (face.value == 1 ? kPipRadius * 1.35f : kPipRadius) / kDieHalf;
            canvas.Fill(mapped(Ellipse(pip, r, r, 16)), Mix(Rgb(0x101320), kPip, shade));
        }
    }
}

engine::Image DrawRollFrame(int frame, int pixels) {
    const Vec3f axis{0.62f, 0.7f, 0.36f};
    const Rotation tilt = AxisAngle({1, 0.2f, 0}, 0.5f);
    // Each frame turns the die 45 * 1.25 = 56.25 degrees further, so frame 7 stands 393.75 degrees
    // past frame 0.
    const float angle = 0.45f + frame * (2 * kPi / 8) * 1.25f;
    const float h = 0.7f;  // a cube's corner sticks out by sqrt(3) h: keep it inside the sprite
    // A few sub-frames averaged together give the motion blur of a fast tumble.
    Canvas blurred = SpriteCanvas(pixels, pixels, {kDiceUnits, kDiceUnits});
    // Angle offsets in radians around the frame's pose. The weights add up to 1, so places covered
    // in all five poses keep their full strength; changed entries must keep that sum.
    const struct {
        float delta, weight;
    } subFrames[] = {{-0.1f, 0.1f}, {-0.05f, 0.2f}, {0.0f, 0.4f}, {0.05f, 0.2f}, {0.1f, 0.1f}};
    Canvas sub = SpriteCanvas(pixels, pixels, {kDiceUnits, kDiceUnits});
    for (auto [delta, weight] : subFrames) {
        sub.Clear();
        Rotation spin = AxisAngle(axis, angle + delta);
        Rotation combined;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                // This is spin * tilt: the fixed tilt acts on the cube first, then the spin.
                for (int k = 0; k < 3; ++k) sum += spin.m[r * 3 + k] * tilt.m[k * 3 + c];
                combined.m[r * 3 + c] = sum;
            }
        DrawCube(sub, combined, h);
        blurred.Accumulate(sub, weight);
    }
    Canvas canvas = SpriteCanvas(pixels, pixels, {kDiceUnits, kDiceUnits});
    float pxPerUnit = pixels / kDiceUnits;
    // The distances are converted to pixels here: at 192 pixels a unit is 75, so the offset is
    // 3.75 by 10.5. The shadow goes onto the empty canvas first and the die over it.
    canvas.ShadowOf(blurred, {0.05f * pxPerUnit, 0.14f * pxPerUnit}, 0.09f * pxPerUnit, WithAlpha(kShadow, 0.3f));
    canvas.Draw(blurred);
    return canvas.ToImage();
}

engine::Image DrawHolder(Color colour) {
    const float size = 200;
    Canvas canvas = SpriteCanvas(200, 200, {size, size});
    const float h = 92;
    // Plate and base are equally large but 4 units apart in height, so a darker lip 4 units high
    // shows below the plate.
    RoundedRect plate{{-h, -h + 4}, {h, h}, 34};
    RoundedRect base{{-h, -h}, {h, h - 4}, 34};
    canvas.Shadow(base, {0, -3}, 5, Rgb(0x000000, 0.35f));
    canvas.Fill(base, Darker(colour, 0.3f));
    canvas.Fill(plate, Paint::Linear({0, h}, Lighter(colour, 0.22f), {0, -h}, Darker(colour, 0.05f)));
    canvas.Stroke(RoundedRect{{-h + 4, -h + 8}, {h - 4, h - 4}, 30}, 3, Rgb(0xFFFFFF, 0.45f));
    RoundedRect well{{-62, -58}, {62, 66}, 26};
    canvas.Fill(well, Paint::Linear({0, 66}, Lighter(colour, 0.3f), {0, -58}, Lighter(colour, 0.12f)));
    canvas.InnerShadow(well, {0, -5}, 6, WithAlpha(Darker(colour, 0.5f), 0.55f));
    return canvas.ToImage();
}

}  // namespace

engine::SpritePtr DiceFace(int value, int pixels) {
    // Turning bad values away here keeps them from the cache and from PipLayout, which would draw
    // a six for a 0 or a 9.
    if (value < 1 || value > 6 || pixels < 8 || pixels > 2048) return nullptr;
    return CachedSprite("dice_" + std::to_string(value) + "_" + std::to_string(pixels), {kDiceUnits, kDiceUnits},
                        [value, pixels] { return DrawFace(value, pixels); });
}

engine::SpritePtr DiceRollFrame(int frame, int pixels) {
    if (frame < 0 || frame > 7 || pixels < 8 || pixels > 2048) return nullptr;
    return CachedSprite("dice_roll_" + std::to_string(frame) + "_" + std::to_string(pixels), {kDiceUnits, kDiceUnits},
                        [frame, pixels] { return DrawRollFrame(frame, pixels); });
}

engine::SpritePtr DiceHolderBackground(int colourIndex) {
    // In C++ -1 % 4 is -1, so 4 is added before the second %: -1 becomes 3 and 5 becomes 1.
    // Reducing before the key is built lets equal colours share one sprite.
    int colour = ((colourIndex % 4) + 4) % 4;
    return CachedSprite("dice_holder_" + std::to_string(colour), {200, 200},
                        [colour] { return DrawHolder(SeatColour(colour)); });
}

}  // namespace art
