/*
 * Does plain arithmetic on float structs, with no allocation and no stored state. Vec2 and Vec3
 * feed Affine2, which Trs builds from a pose, operator* chains from child to parent, and Apply and
 * Inverse use to carry points into the outer space and back. Rect and Color stand apart from the
 * matrix. Nothing is range-checked here: the Lerp functions extrapolate, division by zero is left
 * to float rules, and callers clamp where they need to.
 */
#pragma once
// Small value types shared by every module: vectors, colours, rectangles and a 2D affine matrix.
// Units are those of the caller (world units, canvas units or pixels); angles are degrees.

#include <cmath>

namespace aha {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison per field, so values that differ only by rounding are unequal, and a NaN
    // field makes a vector unequal to itself.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Explicit, so a Vec2 does not silently become a Vec3 with z = 0.
    constexpr explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Counts z as well; for a distance in the plane, compare the xy() parts.
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

// Linear RGBA in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color Lerp(Color p, Color q, float t) {
        return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
                p.a + (q.a - p.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Transparent black, not transparent white: Lerp(White(), Clear(), 0.5f) gives 0.5 in all four
    // channels, so the colour darkens as it fades.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // 0xRRGGBB or 0xRRGGBBAA (when `hasAlpha`).
    static constexpr Color Hex(unsigned v, bool hasAlpha = false) {
        // Brings both forms to RRGGBBAA with full alpha: 0xFF8000 becomes 0xFF8000FF, which
        // unpacks to about (1, 0.502, 0, 1).
        if (!hasAlpha) v = (v << 8) | 0xFFu;
        return {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f,
                ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f};
    }
};

// Axis-aligned rectangle: position of the minimum corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + width, y + height}; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool Contains(Vec2 p) const {
        // All four edges count as inside, so two rectangles sharing an edge both contain a point
        // on it. A negative width or height contains nothing.
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

// 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty). z travels alongside as an offset.
struct Affine2 {
    // (a, b) is where the x axis lands and (c, d) where the y axis lands. Trs, operator* and
    // Inverse fill the fields by position, so their order must not change.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    float tz = 0;

    // Scales, then rotates, then translates; s.z is ignored. With t = (10, 0), 90 degrees and s =
    // (2, 1), the point (1, 0) scales to (2, 0), turns to (0, 2) and ends at (10, 2), up to
    // rounding.
    static Affine2 Trs(Vec3 t, float rotationDeg, Vec3 s) {
        float r = rotationDeg * kDegToRad;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y, t.z};
    }
    // The right-hand transform is applied first, so a chain reads parent * child. Moving by 10 in
    // x times scaling by 2 sends x = 1 to 12; the opposite order gives 22.
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty,
                tz + o.tz};
    }
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec3 Apply(Vec3 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz};
    }
    // For directions and offsets: leaves out the translation but keeps rotation and scale, so
    // lengths can change.
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr float Determinant() const { return a * d - b * c; }
    Affine2 Inverse() const {
        float det = Determinant();
        if (std::fabs(det) < 1e-12f)
            return {};  // degenerate (zero scale): identity is the safe answer
        float id = 1.0f / det;
        Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0, -tz};
        // Needs the inverted a to d already in r: the translation is undone by passing it through
        // the inverse matrix and negating it.
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
};

inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// The low bound is tested first, so with lo above hi, Clamp(5, 10, 0) gives 10. A NaN v fails both
// tests and is returned unchanged.
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace aha
