#pragma once
// Splits a simple polygon into convex pieces that Box2D can hold.
//
// Box2D polygons are convex with at most 8 vertices. A polygon collider's outline may be concave
// or longer, so it is cut into triangles by ear clipping and the triangles are merged back
// greedily (Hertel–Mehlhorn) while the union stays convex and small enough. The pieces cover the
// outline exactly: no vertex is moved, so containment does not change at the seams.

#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace aha::physics {

struct PolygonDecomposition {
    // Convex, counter-clockwise, each with 3..maxVertices distinct points; empty on error.
    std::vector<std::vector<Vec2>> Pieces;
    // Why the outline was rejected (too few points, no area, crossing edges, not a finite
    // number); empty on success.
    std::string Error;
    bool Ok() const { return Error.empty(); }
};

// `points`: the outline in either winding; a repeated closing point and repeated or collinear
// points are allowed and dropped. `maxVertices` is at least 3.
PolygonDecomposition DecomposePolygon(std::span<const Vec2> points, int maxVertices = 8);

}  // namespace aha::physics
