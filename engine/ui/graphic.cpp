#include "engine/ui/graphic.h"

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/draw_context.h"
#include "engine/render/sorting_override.h"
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

int Graphic::SortingOrder() const {
    // The same rule the scene pass sorts draws by, so what is hit first is what shows on top.
    for (const GameObject* o = &GetGameObject(); o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            if (!c->Enabled()) continue;
            if (auto* group = dynamic_cast<const render::SortingGroup*>(c.get())) {
                if (std::optional<int> own = group->SortingOrderOverride()) return *own;
            }
        }
    }
    return 0;
}

bool Graphic::IsDrawnBy(const render::DrawContext& context) const {
    const Canvas* canvas = GetCanvas();
    if (!canvas) return false;
    return canvas->RootCanvas().RenderCamera() == context.GetCamera();
}

void Graphic::Draw(render::DrawContext& context) {
    if (IsDrawnBy(context)) DrawGraphic(context);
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
