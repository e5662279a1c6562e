/*
 * Keeps an outline split into convex pieces, splitting it again only when its points change, and
 * applies offset and scale each time the geometry is asked for.
 */
#include "engine/physics/polygon_collider_2d.h"

#include "engine/core/log.h"
#include "engine/physics/polygon_decomposition.h"

namespace aha::physics {

PolygonCollider2D::PolygonCollider2D()
    : PolygonCollider2D({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {}

PolygonCollider2D::PolygonCollider2D(std::vector<Vec2> points, Vec2 offset)
    : Points(std::move(points)) {
    Offset = offset;
}

void PolygonCollider2D::Visit(FieldVisitor& v) {
    Collider2D::Visit(v);
    v("Points", Points);
}

bool PolygonCollider2D::RefreshFields(bool first) {
    if (!first && Points.size() == builtPoints.size()) {
        bool same = true;
        for (size_t i = 0; i < Points.size() && same; ++i)
            same = SameValue(Points[i], builtPoints[i]);
        if (same) return false;
    }
    // Recorded even if the split fails, so later calls with `first` false neither split nor log
    // the same bad outline again.
    builtPoints = Points;
    PolygonDecomposition split = DecomposePolygon(Points);
    if (!split.Ok()) {
        log::Error(Describe() + ": the outline of " + std::to_string(Points.size()) +
                   " points is not usable: " + split.Error +
                   "; the collider is ignored until it is fixed");
    }
    // A failed split carries no pieces, so this also drops those of the previous outline and
    // AppendGeometry then adds nothing.
    pieces = std::move(split.Pieces);
    return true;
}

void PolygonCollider2D::AppendGeometry(Vec2 scale, ColliderGeometry& out) const {
    for (const auto& piece : pieces) {
        std::vector<Vec2> polygon;
        polygon.reserve(piece.size());
        // The offset is added before scaling, so it scales too: point (0.5, 0.5), offset (1, 0)
        // and scale (2, 2) give (3, 1).
        for (Vec2 p : piece) polygon.push_back(Vec2::Scale(p + Offset, scale));
        out.Polygons.push_back(std::move(polygon));
    }
}

}  // namespace aha::physics
