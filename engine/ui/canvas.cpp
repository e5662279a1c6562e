/*
 * Fits a root canvas to the screen and finds canvases and sorting orders by walking up the
 * parents. UpdateLayout sizes the rect in canvas units, then scales and places it to fill the
 * camera's view; nested canvases skip it. It also remembers the camera it used, which
 * ScreenToWorld relies on, so a layout has to come before any mapping.
 */
#include "engine/ui/canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "enum_field.h"

namespace aha::ui {

void Canvas::Visit(FieldVisitor& v) {
    v("ReferenceResolution", ReferenceResolution);
    v("MatchMode", MatchMode);
    v("MatchWidthOrHeight", MatchWidthOrHeight);
    v("PlaneDistance", PlaneDistance);
    v("WorldCamera", WorldCamera);
    v("OverrideSorting", OverrideSorting);
    v("SortingOrder", SortingOrder);
}

// Returns the nearest canvas but still walks to the top, because a disabled canvas at any level
// makes the result null.
Canvas* Canvas::Of(const GameObject& object) {
    Canvas* nearest = nullptr;
    for (const GameObject* o = &object; o; o = o->Parent()) {
        if (Canvas* c = o->GetComponent<Canvas>()) {
            // A switched-off canvas hides everything under it, nested canvases included.
            if (!c->Enabled()) return nullptr;
            if (!nearest) nearest = c;
        }
    }
    return nearest;
}

bool Canvas::IsRootCanvas() const {
    for (const GameObject* o = GetGameObject().Parent(); o; o = o->Parent()) {
        // Mere presence counts: a canvas under a disabled one is still nested.
        if (o->GetComponent<Canvas>()) return false;
    }
    return true;
}

const Canvas& Canvas::RootCanvas() const {
    const Canvas* root = this;
    for (const GameObject* o = GetGameObject().Parent(); o; o = o->Parent()) {
        // Later finds overwrite earlier ones, so the topmost canvas wins.
        if (const Canvas* c = o->GetComponent<Canvas>()) root = c;
    }
    return *root;
}

int Canvas::EffectiveSortingOrder() const {
    if (OverrideSorting) return SortingOrder;
    for (const GameObject* o = GetGameObject().Parent(); o; o = o->Parent()) {
        // The parent canvas applies the same rule, so the order comes from the closest canvas that
        // overrides sorting, or else from the root.
        if (const Canvas* c = o->GetComponent<Canvas>()) return c->EffectiveSortingOrder();
    }
    return SortingOrder;
}

std::optional<int> Canvas::SortingOrderOverride() const {
    // A root has nothing to inherit from, so its order always counts; nullopt tells the caller to
    // keep looking further up.
    if (OverrideSorting || IsRootCanvas()) return SortingOrder;
    return std::nullopt;
}

Camera* Canvas::RenderCamera() const {
    if (Camera* c = WorldCamera.Get(); c && c->IsActiveAndEnabled()) return c;
    return Camera::Main(GetWorld());
}

void Canvas::UpdateLayout() {
    if (!IsRootCanvas()) return;
    Transform& t = GetTransform();
    t.MakeRect();
    Screen screen = Screen::Of(GetWorld());
    Vec2 pixels{static_cast<float>(screen.Width), static_cast<float>(screen.Height)};
    CanvasScaling scaling{ReferenceResolution, MatchMode, MatchWidthOrHeight};
    scaleFactor = aha::ui::ScaleFactor(pixels, scaling);
    // A screen of 1920 by 1080 pixels at a factor of 2 gives a canvas of 960 by 540 units.
    Vec2 size = pixels / scaleFactor;

    Vec3 centre;
    Camera* cam = RenderCamera();
    // Stored even when null, so that drawing and pointer mapping use the same choice until the
    // next layout.
    layoutCamera = Handle<Camera>(cam);
    if (cam) {
        // An orthographic camera shows 2·orthoSize world units over the screen's height.
        float worldPerPixel = pixels.y > 0 ? 2 * cam->OrthographicSize / pixels.y : 1;
        // With an orthographic size of 5 and 1000 pixels of height, a pixel is 0.01 world units;
        // at a scale factor of 2 a canvas unit is 0.02.
        worldPerUnit = worldPerPixel * scaleFactor;
        Vec3 camPos = cam->GetTransform().Position();
        centre = {camPos.x, camPos.y, camPos.z + PlaneDistance};
    } else {
        // Without a camera one world unit is one pixel, and centring at half the screen puts the
        // canvas corner on the origin.
        worldPerUnit = scaleFactor;
        centre = {pixels.x * 0.5f, pixels.y * 0.5f, 0};
    }

    t.SetPivot({0.5f, 0.5f});
    // Coinciding anchors make the size delta the full size, independent of the parent's rect.
    t.SetAnchorMin({0.5f, 0.5f});
    t.SetAnchorMax({0.5f, 0.5f});
    t.SetSizeDelta(size);
    t.SetRotation(0);
    Vec3 parentScale = t.Parent() ? t.Parent()->LossyScale() : Vec3::One();
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    // Dividing by the parent's scale cancels it out: 0.02 under a parent scaled by 2 becomes a
    // local 0.01. A parent scale of zero is left out to avoid dividing by it.
    t.SetLocalScale({safeDiv(worldPerUnit, parentScale.x), safeDiv(worldPerUnit, parentScale.y),
                     safeDiv(1, parentScale.z)});
    t.SetPosition(centre);
}

Vec3 Canvas::ScreenToWorld(Vec2 screen) const {
    // Through the camera the canvas was laid out for, so the mapping matches where it stands.
    const Canvas& root = RootCanvas();
    if (const Camera* cam = root.LayoutCamera()) return cam->ScreenToWorldPoint(Vec3{screen, 0});
    return Vec3{screen, 0};
}

void Canvas::Awake() {
    GetTransform().MakeRect();
    CheckEnumField(MatchMode, 3, ScreenMatchMode::MatchWidthOrHeight, kTypeName, GetGameObject(),
                   "MatchMode", "0 MatchWidthOrHeight, 1 Expand, 2 Shrink");
}
void Canvas::OnEnable() {
    UpdateLayout();
}
void Canvas::LateUpdate() {
    UpdateLayout();
}

}  // namespace aha::ui
