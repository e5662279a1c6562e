/*
 * Checks a circle's Radius and emits its scaled centre and radius; as valid starts out false,
 * AppendGeometry adds nothing until RefreshFields has accepted a radius.
 */
#include "engine/physics/circle_collider_2d.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/log.h"

namespace aha::physics {

void CircleCollider2D::Visit(FieldVisitor& v) {
    Collider2D::Visit(v);
    v("Radius", Radius);
}

bool CircleCollider2D::RefreshFields(bool first) {
    if (!first && SameValue(Radius, builtRadius)) return false;
    builtRadius = Radius;
    valid = std::isfinite(Radius) && Radius >= 0;
    if (!valid) {
        std::ostringstream text;
        text << Describe() << ": radius " << Radius
             << " must be finite and not negative; the collider is ignored until it is fixed";
        log::Error(text.str());
    }
    return true;
}

void CircleCollider2D::AppendGeometry(Vec2 scale, ColliderGeometry& out) const {
    if (!valid) return;
    // Absolute values keep a mirrored circle's radius from going negative: Radius 0.5 at scale
    // (-3, 2) becomes 1.5.
    float factor = std::max(std::fabs(scale.x), std::fabs(scale.y));
    out.Circles.push_back({Vec2::Scale(Offset, scale), Radius * factor});
}

}  // namespace aha::physics
