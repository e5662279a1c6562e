#include "engine/ui/graphic.h"

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace aha::ui {

void Graphic::Visit(FieldVisitor& v) {
    v("Color", Color);
    v("RaycastTarget", RaycastTarget);
}

aha::Color Graphic::DrawColor() const {
    return {Color.r * Tint.r, Color.g * Tint.g, Color.b * Tint.b, Color.a * Tint.a};
}

Canvas* Graphic::GetCanvas() const { return Canvas::Of(GetGameObject()); }

bool Graphic::IsRaycastable() const {
    return RaycastTarget && IsActiveAndEnabled() && GetCanvas() != nullptr;
}

bool Graphic::ContainsScreenPoint(Vec2 screen) const {
    const Canvas* canvas = GetCanvas();
    if (!canvas) return false;
    const Transform& t = GetTransform();
    if (!t.IsRect()) return false;
    // Undo one level at a time from the root down: the canvas scale (about 0.005) times a small
    // child scale would make the product too close to singular to invert in one go.
    std::vector<const Transform*> chain;
    for (const Transform* p = &t; p; p = p->Parent()) chain.push_back(p);
    Vec2 point = canvas->ScreenToWorld(screen).xy();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Affine2 local = (*it)->LocalMatrix();
        // A collapsed level (zero scale, as at the start of a pop-in) shows nothing and must not
        // catch the pointer.
        if (std::fabs(local.Determinant()) < 1e-12f) return false;
        point = local.Inverse().Apply(point);
    }
    return t.LocalRect().Contains(point);
}

}  // namespace aha::ui
