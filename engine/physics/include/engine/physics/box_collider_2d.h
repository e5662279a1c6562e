#pragma once
// An axis-aligned box in its object's frame: turns and scales with the object.

#include "engine/physics/collider_2d.h"

namespace aha::physics {

class BoxCollider2D final : public Collider2D {
    AHA_COMPONENT(BoxCollider2D)
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 size, Vec2 offset = {0, 0}) : Size(size) { Offset = offset; }

    // Full width and height in the object's local units; zero is allowed (the box is a segment or
    // a point), a negative or non-finite value is logged and leaves the collider unqueryable.
    Vec2 Size{1, 1};

    void Visit(FieldVisitor& v) override;

private:
    bool RefreshFields(bool first) override;
    void AppendGeometry(Vec2 scale, ColliderGeometry& out) const override;

    Vec2 builtSize{};
    bool valid = false;
};

}  // namespace aha::physics
