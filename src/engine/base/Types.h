// Small value types shared by the whole engine: points, sizes, rectangles, colours, transforms.
#pragma once

#include <cmath>
#include <cstdint>

namespace moth {

// Provides the plain values that carry geometry and colour, with public fields and no checks on
// what is stored. Rect combines a Vec2 origin with a Size and works out its far edges on each
// call, so either part can change without further updates. Affine maps Vec2 points and chains with
// other transforms by multiplication. The defaulted comparisons are exact, so floats that differ
// only by rounding are unequal.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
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
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width / 2; }
    constexpr float midY() const { return origin.y + size.height / 2; }
    // Edges count as inside, as touch tests on button borders expect.
    constexpr bool containsPoint(Vec2 p) const {
        // A zero-size rectangle still contains its origin, while a negative width or height puts
        // the maximum below the minimum, so no point matches.
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool intersects(const Rect& o) const {
        // Tests for a gap on either axis and negates it; the strict comparisons make touching
        // edges count, so x ranges 0..10 and 10..20 intersect if the y ranges meet.
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    constexpr bool operator==(const Color4F&) const = default;
};

namespace colors {
inline constexpr Color3B white{255, 255, 255};
inline constexpr Color3B black{0, 0, 0};
inline constexpr Color3B red{255, 0, 0};
} // namespace colors

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    // The defaults form the identity, which identity() relies on. The brace lists below fill the
    // fields by position, so this order must not change.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine identity() { return {}; }
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this * o: apply o first, then this.
    constexpr Affine operator*(const Affine& o) const {
        // With this scaling by 2 and o moving x by 5, tx becomes 2 * 5 + 0 = 10, so x = 1 gives
        // 12, the same as (1 + 5) * 2.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane has no inverse, so callers get the identity, with no
        // other sign of failure. Only an exact zero is caught.
        if (det == 0.f) return identity();
        float inv = 1.f / det;
        return {
            d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
};

// Axis-aligned bounds of a rectangle after a transform.
Rect transformRect(const Affine& t, const Rect& r);

} // namespace moth
