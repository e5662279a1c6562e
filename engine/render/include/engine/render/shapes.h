#pragma once
// Tessellation of the filled vector shapes that art without image files is made of.
//
// Each function appends to a mesh (so one draw can carry many shapes) in the caller's units,
// with one colour on every new vertex. Uv spans the shape's bounding box (0..1, y up), so a
// texture drawn with the mesh is stretched over the box and shows through the shape.

#include <span>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace aha::render {

// Segments for a full circle of `radiusPixels` on the target, keeping the polygon within about
// a quarter pixel of the true curve. 8..256.
int CircleSegments(float radiusPixels);

void AppendRect(Mesh& mesh, Rect rect, aha::Color color = aha::Color::White(),
                Rect uv = {0, 0, 1, 1});
// `radius` is clamped to half the shorter side; `cornerSegments` (at least 1) per quarter turn.
void AppendRoundedRect(Mesh& mesh, Rect rect, float radius, int cornerSegments = 8,
                       aha::Color color = aha::Color::White());
// `segments` (at least 3) around the whole ellipse.
void AppendEllipse(Mesh& mesh, Vec2 center, Vec2 radii, int segments = 48,
                   aha::Color color = aha::Color::White());
// A simple polygon, convex or concave, either winding (ear clipping). Returns false, and
// appends nothing, when the outline cannot be filled (see Triangulate).
bool AppendPolygon(Mesh& mesh, std::span<const Vec2> outline,
                   aha::Color color = aha::Color::White());

}  // namespace aha::render
