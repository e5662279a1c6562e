/*
 * Provides what interface graphics share: the tinted colour, the canvas and sorting lookups, and
 * hit testing. Draw reaches DrawGraphic only for the camera that the root canvas was laid out
 * with. A screen point is first mapped to world space by the canvas, then carried down the
 * hierarchy into local space, where ContainsLocalPoint decides.
 */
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
    // Channels multiply, alpha included, so an alpha of 0.5 under a tint alpha of 0.5 draws at
    // 0.25 and Color itself stays unchanged.
    return {Color.r * Tint.r, Color.g * Tint.g, Color.b * Tint.b, Color.a * Tint.a};
}

Canvas* Graphic::GetCanvas() const {
    return Canvas::Of(GetGameObject());
}

bool Graphic::IsRaycastable() const {
    return RaycastTarget && IsActiveAndEnabled() && GetCanvas() != nullptr;
}

int Graphic::SortingOrder() const {
    // The same rule the scene pass sorts draws by, so what is hit first is what shows on top.
    for (const GameObject* o = &GetGameObject(); o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            if (!c->Enabled()) continue;
            if (auto* group = dynamic_cast<const render::SortingGroup*>(c.get())) {
                // The nearest enabled group that sets an order wins; one that returns nullopt is
                // passed over and the walk goes on upwards.
                if (std::optional<int> own = group->SortingOrderOverride()) return *own;
            }
        }
    }
    return 0;
}

bool Graphic::IsDrawnBy(const render::DrawContext& context) const {
    const Canvas* canvas = GetCanvas();
    if (!canvas) return false;
    // A canvas under a disabled one was already ruled out above. Nested canvases have no layout of
    // their own, hence the root's camera.
    return canvas->RootCanvas().LayoutCamera() == context.GetCamera();
}

void Graphic::Draw(render::DrawContext& context) {
    if (IsDrawnBy(context)) DrawGraphic(context);
}

bool Graphic::ContainsScreenPoint(Vec2 screen) const {
    const Canvas* canvas = GetCanvas();
    if (!canvas || !GetTransform().IsRect()) return false;
    std::optional<Vec2> local = WorldToLocal(GetTransform(), canvas->ScreenToWorld(screen).xy());
    // An empty result means some level is collapsed, which counts as a miss.
    return local && ContainsLocalPoint(*local);
}

std::optional<Vec2> Graphic::ParentToLocal(const Transform& transform, Vec2 parentPoint) {
    Affine2 local = transform.LocalMatrix();
    // A collapsed level (zero scale, as at the start of a pop-in) shows nothing and must not
    // catch the pointer.
    if (std::fabs(local.Determinant()) < 1e-12f) return std::nullopt;
    // The local matrix maps into the parent's space, so its inverse leads back; the determinant
    // check above ensures that it exists.
    return local.Inverse().Apply(parentPoint);
}

// Collects the transforms from the object up to the root, then applies them in reverse, because
// each step needs a point in its parent's space. For a root at x = 10 with a child at x = 3, both
// unscaled and unrotated, world x = 15 becomes 5 and then 2. The loop stops at the first collapsed
// level and returns nullopt.
std::optional<Vec2> Graphic::WorldToLocal(const Transform& transform, Vec2 world) {
    std::vector<const Transform*> chain;
    for (const Transform* p = &transform; p; p = p->Parent()) chain.push_back(p);
    std::optional<Vec2> point = world;
    for (auto it = chain.rbegin(); it != chain.rend() && point; ++it) {
        point = ParentToLocal(**it, *point);
    }
    return point;
}

}  // namespace aha::ui
