/*
 * Provides plain value types with inline arithmetic, and an affine transform that is built from
 * position, angles and scale, chained by multiplication, applied to points or directions, and
 * inverted. Everything is passed or returned by value except matrix operands, and no state is
 * shared. Matrices act on column vectors, so in a product the right-hand transform takes effect
 * first.
 */
#pragma once
// Small value types shared by the whole game: vectors, colours and the 2D-plus-depth transform maths.
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Uniform(float s) { return {s, s, s}; }
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return a * s; }
    // Exact comparison of each component; Near is the one with a tolerance.
    friend bool operator==(Vec3, Vec3) = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

// t is not clamped, so values outside 0..1 extrapolate: from 0 to 10, t = 1.1 gives 11.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Compares the straight-line distance with eps, not each axis separately.
inline bool Near(Vec3 a, Vec3 b, float eps = 1e-4f) { return (a - b).Length() <= eps; }

// RGBA, each channel 0..1. Channels above 1 are kept as given and saturate when drawn.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
};

// Affine 3D transform, row-major 3x4: rotation/scale in m[0..2][0..2], translation in m[i][3].
struct Affine {
    // Starts as the identity; the fourth row, 0 0 0 1, is implied and not stored.
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    // Scale first, then rotate (Z·X·Y order of Euler angles in degrees), then translate.
    static Affine Compose(Vec3 position, Vec3 eulerDegrees, Vec3 scale);
    Affine operator*(const Affine& o) const;
    Vec3 Apply(Vec3 p) const;
    Vec3 ApplyVector(Vec3 v) const;
    Affine Inverse() const;
};

inline Affine Affine::Compose(Vec3 p, Vec3 e, Vec3 s) {
    constexpr float kDeg = 3.14159265358979f / 180.0f;
    float r[3][3];
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    // Compares bits because -0 == 0 is true for floats: an angle of -0 must take the formula,
    // where it can give zeros of other signs than the table.
    if (bits(e.x) == 0 && bits(e.y) == 0 && bits(e.z) == 0) {
        // No rotation (most objects): the values the formula below gives for angles of +0, signed zeros too.
        const float unrotated[3][3] = {{1, -0.0f, 0}, {0, 1, 0}, {-0.0f, 0, 1}};
        std::memcpy(r, unrotated, sizeof r);
    } else {
        float cx = std::cos(e.x * kDeg), sx = std::sin(e.x * kDeg);
        float cy = std::cos(e.y * kDeg), sy = std::sin(e.y * kDeg);
        float cz = std::cos(e.z * kDeg), sz = std::sin(e.z * kDeg);
        // R = Rz * Rx * Ry
        const float rotated[3][3] = {
            {cz * cy - sz * sx * sy, -sz * cx, cz * sy + sz * sx * cy},
            {sz * cy + cz * sx * sy, cz * cx, sz * sy - cz * sx * cy},
            {-cx * sy, sx, cx * cy},
        };
        std::memcpy(r, rotated, sizeof r);
    }
    Affine a;
    for (int i = 0; i < 3; ++i) {
        // Scaling the columns of the rotation is what makes scale act first. With scale (2, 1, 1)
        // and 90 degrees about z, the point (1, 0, 0) becomes (2, 0, 0) and then (0, 2, 0).
        a.m[i][0] = r[i][0] * s.x;
        a.m[i][1] = r[i][1] * s.y;
        a.m[i][2] = r[i][2] * s.z;
    }
    a.m[0][3] = p.x;
    a.m[1][3] = p.y;
    a.m[2][3] = p.z;
    return a;
}

// Order matters: a move by 5 times a doubling takes x = 1 to 7, while the doubling times the move
// takes it to 12.
inline Affine Affine::operator*(const Affine& o) const {
    Affine r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float v = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
            // The implied fourth row is 1 only in the last column, so only there is this
            // transform's own translation added.
            if (j == 3) v += m[i][3];
            r.m[i][j] = v;
        }
    }
    return r;
}

inline Vec3 Affine::Apply(Vec3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out the translation, as a direction or offset has no position to move.
inline Vec3 Affine::ApplyVector(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// Divides the adjugate of the 3x3 part by its determinant, then derives the translation. For a
// uniform scale of 2 and a move of 6 along x, the determinant is 8, the diagonal 4 / 8 = 0.5 and
// the new translation -3, so x = 10 goes back to 2.
inline Affine Affine::Inverse() const {
    const float(&a)[3][4] = m;
    float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    Affine r;
    // The result is then the identity, without the translation either. The determinant of a
    // uniform scale is its cube, so scales below about 0.0001 end here too.
    if (std::fabs(det) < 1e-12f) return r;  // degenerate (a zero scale): nothing sensible to invert
    float inv = 1.0f / det;
    r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * inv;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * inv;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * inv;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    // Needs the finished 3x3 part of r, since the old translation is passed through the inverse
    // and negated.
    for (int i = 0; i < 3; ++i)
        r.m[i][3] = -(r.m[i][0] * a[0][3] + r.m[i][1] * a[1][3] + r.m[i][2] * a[2][3]);
    return r;
}

}  // namespace engine
