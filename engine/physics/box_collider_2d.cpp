/*
 * Checks a box's Size and turns it into a four-corner outline; AppendGeometry relies on the
 * verdict RefreshFields left in valid, so a changed Size counts only after a refresh.
 */
#include "engine/physics/box_collider_2d.h"

#include <cmath>

#include "engine/core/log.h"

namespace aha::physics {

void BoxCollider2D::Visit(FieldVisitor& v) {
    Collider2D::Visit(v);
    v("Size", Size);
}

bool BoxCollider2D::RefreshFields(bool first) {
    if (!first && SameValue(Size, builtSize)) return false;
    builtSize = Size;
    valid = std::isfinite(Size.x) && std::isfinite(Size.y) && Size.x >= 0 && Size.y >= 0;
    if (!valid) {
        log::Error(Describe() + ": size " + FormatVec2(Size) +
                   " must be finite and not negative; the collider is ignored until it is fixed");
    }
    return true;
}

void BoxCollider2D::AppendGeometry(Vec2 scale, ColliderGeometry& out) const {
    if (!valid) return;
    Vec2 h = Size * 0.5f;
    // Size (2, 1), Offset (1, 0) and scale (2, 2) give corners from (0, -1) to (4, 1).
    Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    std::vector<Vec2> polygon;
    for (Vec2 c : corners) polygon.push_back(Vec2::Scale(c + Offset, scale));
    out.Polygons.push_back(std::move(polygon));
}

}  // namespace aha::physics
