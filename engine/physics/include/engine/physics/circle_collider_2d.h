#pragma once
// A circle in its object's frame. A non-uniform scale keeps it round: the radius follows the
// larger of the two scale factors.

#include "engine/physics/collider_2d.h"

namespace aha::physics {

class CircleCollider2D final : public Collider2D {
    AHA_COMPONENT(CircleCollider2D)
public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radius, Vec2 offset = {0, 0}) : Radius(radius) {
        Offset = offset;
    }

    // In the object's local units; zero is allowed (the circle is its centre point), a negative or
    // non-finite radius is logged and leaves the collider unqueryable.
    float Radius = 0.5f;

    void Visit(FieldVisitor& v) override;

private:
    bool RefreshFields(bool first) override;
    void AppendGeometry(Vec2 scale, ColliderGeometry& out) const override;

    float builtRadius = 0;
    bool valid = false;
};

}  // namespace aha::physics
