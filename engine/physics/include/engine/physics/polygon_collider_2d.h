#pragma once
// A polygon in its object's frame, given by its outline.
//
// The outline may be concave and have any number of points: it is split into convex pieces of at
// most 8 points (see polygon_decomposition.h) and the collider contains a point when any piece
// does. An outline that is not a simple polygon (crossing edges, fewer than 3 distinct points, no
// area) is logged and leaves the collider unqueryable until it is fixed.

#include <vector>

#include "engine/physics/collider_2d.h"

namespace aha::physics {

class PolygonCollider2D final : public Collider2D {
    AHA_COMPONENT(PolygonCollider2D)
public:
    // The default outline is the unit square, so that a collider added before its points are set
    // is valid from the start.
    PolygonCollider2D();
    explicit PolygonCollider2D(std::vector<Vec2> points, Vec2 offset = {0, 0});

    // The outline in the object's local units, either winding.
    std::vector<Vec2> Points;

    void Visit(FieldVisitor& v) override;

    // The convex pieces of the current outline in local units (without Offset); empty while the
    // outline is bad. Up to date after the physics world has read the collider.
    const std::vector<std::vector<Vec2>>& Pieces() const { return pieces; }

private:
    bool RefreshFields(bool first) override;
    void AppendGeometry(Vec2 scale, ColliderGeometry& out) const override;

    std::vector<Vec2> builtPoints;
    std::vector<std::vector<Vec2>> pieces;
};

}  // namespace aha::physics
