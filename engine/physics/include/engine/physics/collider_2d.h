#pragma once
// Base of the 2D colliders (box, circle, polygon).
//
// A collider is queryable while it is enabled and its object is active in the hierarchy: OnEnable
// puts it into the World's PhysicsWorld (created on first use) and OnDisable takes it out, so a
// disabled collider or one under an inactive parent is never reported. It takes its object's
// layer and world pose (position, z rotation and lossy scale, the scale baked into the shape).
// Shape fields are in the object's local units, also on rect-transform (user-interface) objects;
// the physics world notices changed fields, poses and layers before each query.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace aha::physics {

class PhysicsWorld;

// A collider's shape in its object's frame with the object's lossy scale applied: world units,
// not yet rotated or moved.
struct ColliderGeometry {
    struct Circle {
        Vec2 Centre;
        float Radius = 0;
    };
    std::vector<std::vector<Vec2>> Polygons;  // convex, counter-clockwise, 3..8 points each
    std::vector<Circle> Circles;
};

class Collider2D : public Component {
    AHA_ABSTRACT_COMPONENT(Collider2D)
public:
    ~Collider2D() override;

    // Centre of the shape relative to the object's pivot, in the object's local units.
    Vec2 Offset{0, 0};
    // Carried for templates. Queries report trigger and solid colliders alike.
    bool IsTrigger = false;

    void Visit(FieldVisitor& v) override;

    // True while the collider is in a physics world (enabled, object active in the hierarchy).
    bool IsRegistered() const { return physics != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // "BoxCollider2D on 'Item'", for log lines.
    std::string Describe() const;

private:
    friend class PhysicsWorld;

    // Called by the physics world before it reads the shape. Returns true when any shape field
    // changed since the last call (always on the first); bad data is logged then, once per change.
    bool RefreshShape();
    // The shape for the object's lossy `scale`; empty while a field is bad.
    ColliderGeometry BuildGeometry(Vec2 scale) const;
    // The concrete kind's part of the two above (the base handles Offset and mirroring).
    // RefreshFields(true) must validate whatever the fields hold.
    virtual bool RefreshFields(bool first) = 0;
    virtual void AppendGeometry(Vec2 scale, ColliderGeometry& out) const = 0;

    PhysicsWorld* physics = nullptr;  // the world this collider is registered in, or none
    int proxyIndex = -1;              // its slot there
    Vec2 builtOffset{};
    bool offsetValid = true;
    bool refreshed = false;
};

// "(1.5, -2)", for log lines about shape fields.
std::string FormatVec2(Vec2 v);
// Equality that also holds between two NaNs, so that a bad field is reported once, not at every
// query.
// Inline: every query compares every collider's fields with them.
inline bool SameValue(float a, float b) {
    return a == b || (a != a && b != b);
}
inline bool SameValue(Vec2 a, Vec2 b) {
    return SameValue(a.x, b.x) && SameValue(a.y, b.y);
}

}  // namespace aha::physics
