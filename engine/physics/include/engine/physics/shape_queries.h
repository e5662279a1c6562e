#pragma once
// Exact point, circle and sweep tests against convex polygons and circles.
//
// Box2D's own polygon tests widen every polygon by a 0.01 skin (b2_polygonRadius), so a circle
// 0.005 away from a box would count as touching it. The queries decide on these functions
// instead: the shape is exactly its outline, and a point on the outline is inside.
// All positions are in one frame (the caller's); distances in that frame's units.

#include <optional>
#include <span>

#include "engine/core/math.h"

namespace aha::physics {

// Slack that keeps a point on an outline inside although rotating it into a body's frame rounds
// it by a few ulps. Far below a pixel: the 10-unit-tall screen has 0.005 units per pixel.
constexpr float kBoundaryTolerance = 1e-5f;

struct Nearest {
    Vec2 Point;          // the nearest point of the shape; the query point itself when inside
    float Distance = 0;  // 0 inside (within kBoundaryTolerance of the outline counts as inside)
};

// `polygon`: convex, counter-clockwise. It may have collapsed to a segment or a point (an object
// scaled to zero); it then holds only the points of that segment or point. Empty: never near.
Nearest NearestOnConvex(std::span<const Vec2> polygon, Vec2 p);
Nearest NearestOnCircle(Vec2 centre, float radius, Vec2 p);

struct SweepHit {
    float Distance = 0;  // travel of the moving circle's centre until it first touches the shape
    Vec2 Point;   // where it touches, on the shape's outline (the origin when it starts inside)
    Vec2 Normal;  // the outline's outward normal there; −dir when it starts touching
};

// A circle of `radius` (0 for a ray) leaves `origin` along the unit direction `dir`: where it first
// touches the shape within `maxDistance`, or nullopt. Touching at the start gives distance 0.
std::optional<SweepHit> SweepConvex(std::span<const Vec2> polygon, Vec2 origin, Vec2 dir,
                                    float radius, float maxDistance);
std::optional<SweepHit> SweepCircle(Vec2 centre, float shapeRadius, Vec2 origin, Vec2 dir,
                                    float radius, float maxDistance);

}  // namespace aha::physics
