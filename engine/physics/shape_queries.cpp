#include "engine/physics/shape_queries.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace aha::physics {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

Vec2 NearestOnSegment(Vec2 a, Vec2 b, Vec2 p) {
    Vec2 e = b - a;
    float lengthSq = Vec2::Dot(e, e);
    if (lengthSq <= 0) return a;
    return a + e * Clamp(Vec2::Dot(p - a, e) / lengthSq, 0, 1);
}

// Smallest t >= 0 at which origin + dir·t is within `radius` of `centre` (dir is a unit vector).
std::optional<float> RayCircle(Vec2 centre, float radius, Vec2 origin, Vec2 dir) {
    Vec2 m = origin - centre;
    float b = Vec2::Dot(m, dir);
    float c = Vec2::Dot(m, m) - radius * radius;
    if (c <= 0) return 0.0f;
    if (b > 0) return std::nullopt;  // outside and heading away
    float disc = b * b - c;
    if (disc < 0) return std::nullopt;
    return std::max(0.0f, -b - std::sqrt(disc));
}

}  // namespace

Nearest NearestOnConvex(std::span<const Vec2> polygon, Vec2 p) {
    if (polygon.empty()) return {p, kInfinity};
    const size_t n = polygon.size();
    // Inside: left of (or on) every edge and within the bounds. The bounds matter only for a
    // polygon collapsed to a point, whose zero-length edges would accept every point.
    bool inside = true;
    Vec2 lo = polygon[0], hi = polygon[0];
    for (size_t i = 0; i < n && inside; ++i) {
        Vec2 a = polygon[i], b = polygon[(i + 1) % n];
        Vec2 e = b - a;
        if (Cross(e, p - a) < -kBoundaryTolerance * e.Length()) inside = false;
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
        hi = {std::max(hi.x, a.x), std::max(hi.y, a.y)};
    }
    if (inside && p.x >= lo.x - kBoundaryTolerance && p.x <= hi.x + kBoundaryTolerance &&
        p.y >= lo.y - kBoundaryTolerance && p.y <= hi.y + kBoundaryTolerance) {
        return {p, 0};
    }
    Nearest best{polygon[0], kInfinity};
    for (size_t i = 0; i < n; ++i) {
        Vec2 q = NearestOnSegment(polygon[i], polygon[(i + 1) % n], p);
        float d = Vec2::Distance(p, q);
        if (d < best.Distance) best = {q, d};
    }
    if (best.Distance <= kBoundaryTolerance) return {p, 0};
    return best;
}

Nearest NearestOnCircle(Vec2 centre, float radius, Vec2 p) {
    Vec2 d = p - centre;
    float length = d.Length();
    if (length <= radius + kBoundaryTolerance) return {p, 0};
    return {centre + d * (radius / length), length - radius};
}

std::optional<SweepHit> SweepConvex(std::span<const Vec2> polygon, Vec2 origin, Vec2 dir,
                                    float radius, float maxDistance) {
    if (polygon.empty()) return std::nullopt;
    if (Nearest start = NearestOnConvex(polygon, origin);
        start.Distance <= radius + kBoundaryTolerance) {
        return SweepHit{0, start.Distance > 0 ? start.Point : origin, -dir};
    }
    // Outside the polygon grown by `radius`: the circle first touches either a face (an edge pushed
    // out by the radius) or a corner (a circle of the radius around a vertex). Every candidate lies
    // in the grown shape, so the smallest one is where the sweep enters it.
    std::optional<SweepHit> best;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = polygon[i], b = polygon[(i + 1) % n];
        Vec2 e = b - a;
        float length = e.Length();
        if (length <= 0) continue;
        Vec2 normal{e.y / length, -e.x / length};  // outward for a counter-clockwise polygon
        float approach = Vec2::Dot(normal, dir);
        if (approach >= 0) continue;
        float t = (radius - Vec2::Dot(normal, origin - a)) / approach;
        if (t < 0 || (best && t >= best->Distance)) continue;
        Vec2 centre = origin + dir * t;
        float s = Vec2::Dot(centre - a, e) / (length * length);
        if (s >= -1e-6f && s <= 1 + 1e-6f) best = SweepHit{t, centre - normal * radius, normal};
    }
    if (radius > 0) {
        for (Vec2 v : polygon) {
            auto t = RayCircle(v, radius, origin, dir);
            if (!t || (best && *t >= best->Distance)) continue;
            Vec2 normal = (origin + dir * *t - v) / radius;
            best = SweepHit{*t, v, normal};
        }
    }
    if (!best || best->Distance > maxDistance) return std::nullopt;
    return best;
}

std::optional<SweepHit> SweepCircle(Vec2 centre, float shapeRadius, Vec2 origin, Vec2 dir,
                                    float radius, float maxDistance) {
    if (Nearest start = NearestOnCircle(centre, shapeRadius, origin);
        start.Distance <= radius + kBoundaryTolerance) {
        return SweepHit{0, start.Distance > 0 ? start.Point : origin, -dir};
    }
    auto t = RayCircle(centre, shapeRadius + radius, origin, dir);
    if (!t || *t > maxDistance) return std::nullopt;
    Vec2 toCentre = origin + dir * *t - centre;
    float length = toCentre.Length();
    Vec2 normal = length > 0 ? toCentre / length : -dir;
    return SweepHit{*t, centre + normal * shapeRadius, normal};
}

}  // namespace aha::physics
