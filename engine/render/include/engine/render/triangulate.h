#pragma once
// Ear-clipping triangulation of simple polygons (convex or concave, either winding).

#include <span>
#include <vector>

#include "engine/core/math.h"

namespace aha::render {

// Triangles covering the polygon, as indices into `outline` (counter-clockwise). Collinear and
// repeated vertices are fine. Empty for fewer than three points or a zero area. An outline that
// crosses itself has no defined filling: the result is then empty or partial.
std::vector<int> Triangulate(std::span<const Vec2> outline);

// Twice the signed area: positive for counter-clockwise outlines (y up).
float SignedArea2(std::span<const Vec2> outline);

}  // namespace aha::render
