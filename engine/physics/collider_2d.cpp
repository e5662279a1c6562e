/*
 * Holds what the collider kinds share: joining and leaving the physics world, noticing field
 * changes and assembling geometry. RefreshShape must run before BuildGeometry, which trusts the
 * validity flags the last refresh stored.
 */
#include "engine/physics/collider_2d.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace aha::physics {

Collider2D::~Collider2D() {
    // Normally OnDisable has taken it out already; this covers a collider freed without its hooks.
    if (physics) physics->Remove(*this);
}

void Collider2D::Visit(FieldVisitor& v) {
    v("IsTrigger", IsTrigger);
    v("Offset", Offset);
}

void Collider2D::OnEnable() {
    PhysicsWorld::Of(GetWorld()).Add(*this);
}

void Collider2D::OnDisable() {
    if (physics) physics->Remove(*this);
}

std::string Collider2D::Describe() const {
    return std::string(TypeName()) + " on '" + GetGameObject().Name + "'";
}

bool Collider2D::RefreshShape() {
    bool offsetChanged = !refreshed || !SameValue(Offset, builtOffset);
    if (offsetChanged) {
        builtOffset = Offset;
        offsetValid = std::isfinite(Offset.x) && std::isfinite(Offset.y);
        if (!offsetValid) {
            log::Error(Describe() + ": offset " + FormatVec2(Offset) +
                       " is not a finite number; the collider is ignored until it is fixed");
        }
    }
    // Called on its own line because folding it into the || below would skip the kind's validation
    // whenever Offset had changed too.
    bool fieldsChanged = RefreshFields(!refreshed);
    // Set only after RefreshFields has seen the old value; otherwise a box of Size (0, 0) would
    // match its zeroed builtSize and never be validated.
    refreshed = true;
    return offsetChanged || fieldsChanged;
}

ColliderGeometry Collider2D::BuildGeometry(Vec2 scale) const {
    ColliderGeometry geometry;
    if (!offsetValid) return geometry;
    AppendGeometry(scale, geometry);
    // A mirrored object turns outlines clockwise; the queries expect counter-clockwise ones.
    if (scale.x * scale.y < 0) {
        for (auto& polygon : geometry.Polygons) std::reverse(polygon.begin(), polygon.end());
    }
    return geometry;
}

std::string FormatVec2(Vec2 v) {
    std::ostringstream out;
    out << '(' << v.x << ", " << v.y << ')';
    return out.str();
}

}  // namespace aha::physics
