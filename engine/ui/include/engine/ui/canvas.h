#pragma once
// The root of user-interface content: a rect object whose children are laid out in canvas units.
//
// A root canvas (no canvas above it) sits PlaneDistance in front of its camera (the
// WorldCamera field, else the main camera) and is scaled so that its reference resolution fills
// the camera's view: with the 1080 × 1920 reference, match 1 and the half-height-5 main camera,
// one canvas unit is 10/1920 world units. Its rect is the screen in canvas units (screen pixels ÷
// scale factor: 1080 × 1920 on any 9:16 screen, wider on a wider one). The layout follows the
// screen each frame (LateUpdate, and UpdateLayout() whenever someone needs it current, such as
// the event system before it raycasts). With no camera at all the canvas maps straight onto
// screen pixels, so world units are pixels.
//
// A nested canvas only matters for draw and hit order: with OverrideSorting it ignores the order
// inherited from above and uses its own SortingOrder. Higher orders draw (and are hit) on top;
// within one order, later in the hierarchy is on top.

#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/render/sorting_override.h"
#include "engine/ui/canvas_scaler.h"

namespace aha::ui {

class Canvas final : public Component, public render::SortingGroup {
    AHA_COMPONENT(Canvas)
public:
    // ---- fields (root canvases) ----
    Vec2 ReferenceResolution{1080, 1920};
    ScreenMatchMode MatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float MatchWidthOrHeight = 1;  // 0: match width, 1: match height
    float PlaneDistance = 100;     // world units in front of the camera, along +z
    Handle<Camera> WorldCamera;    // none: Camera::Main
    // ---- fields (any canvas) ----
    bool OverrideSorting = false;  // nested canvases: use SortingOrder instead of the parent's
    int SortingOrder = 0;          // root canvases always use theirs

    void Visit(FieldVisitor& v) override;

    // True when no canvas sits above this one.
    bool IsRootCanvas() const;
    // The root canvas this one belongs to (itself when it is a root).
    const Canvas& RootCanvas() const;
    // The sorting order that applies to graphics under this canvas.
    int EffectiveSortingOrder() const;
    // SortingGroup: root canvases and overriding nested ones set the order of their subtree.
    std::optional<int> SortingOrderOverride() const override;
    // The nearest canvas at or above `object`; nullptr when there is none or when a canvas at or
    // above it is disabled (a disabled canvas hides its content).
    static Canvas* Of(const GameObject& object);

    // Places and sizes a root canvas for the current screen and camera; nested canvases ignore it.
    void UpdateLayout();
    // Screen pixels per canvas unit, as of the last UpdateLayout (root canvases).
    float ScaleFactor() const { return scaleFactor; }
    // World units per canvas unit, as of the last UpdateLayout (root canvases).
    float WorldUnitsPerCanvasUnit() const { return worldPerUnit; }
    // The camera the root canvas is in front of; nullptr for a canvas mapped onto the screen.
    // Searches the scene (WorldCamera, else Camera::Main).
    Camera* RenderCamera() const;
    // The camera of the last UpdateLayout, without a search: what drawing compares against for
    // every graphic of the frame. nullptr for the screen mapping (or once that camera is gone).
    Camera* LayoutCamera() const { return layoutCamera.Get(); }
    // A screen point (pixels, bottom-left origin) in the world space the canvas lives in, through
    // the root canvas's LayoutCamera.
    Vec3 ScreenToWorld(Vec2 screen) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    float scaleFactor = 1;
    float worldPerUnit = 1;
    Handle<Camera> layoutCamera;
};

}  // namespace aha::ui
