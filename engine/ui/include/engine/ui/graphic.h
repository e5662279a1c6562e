#pragma once
// Base of everything the canvas draws and the event system can hit: images, raw images, texts,
// particle bursts.
//
// A graphic is drawn in its object's rect (Transform::LocalRect) by the render module's scene
// pass, in draw order: canvas sorting order first (see Canvas), then hierarchy order (later
// siblings over earlier ones, children over their parent). Only the camera its root canvas sits
// in front of draws it (a canvas without a camera: the screen-space pass), so a render-texture
// camera never picks up the interface by accident.
//
// It counts for raycasts when it is active and enabled, RaycastTarget is on and it is canvas
// content (a canvas at or above it); its whole rect counts, whatever its alpha or fill, so an
// invisible image still blocks.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/drawable.h"

namespace aha::render {
class DrawContext;
}

namespace aha::ui {

class Canvas;

class Graphic : public Component, public render::Drawable {
    AHA_ABSTRACT_COMPONENT(Graphic)
public:
    aha::Color Color = aha::Color::White();  // straight alpha
    bool RaycastTarget = true;

    void Visit(FieldVisitor& v) override;

    // Multiplies Color when drawn. Controls set it (a button's pressed tint); not serialised, so
    // a fade of Color and a tint never fight over the same value.
    aha::Color Tint = aha::Color::White();
    aha::Color DrawColor() const;

    // The canvas this graphic belongs to, or nullptr when it is outside any canvas.
    Canvas* GetCanvas() const;
    // Active, enabled, RaycastTarget and inside a canvas.
    bool IsRaycastable() const;
    // Whether `screen` (pixels, origin bottom-left) falls inside this graphic's rect, mapped
    // through its canvas's camera and the transforms above it. Edges count as inside.
    bool ContainsScreenPoint(Vec2 screen) const;
    // The same test for a point already in this object's local space.
    bool ContainsLocalPoint(Vec2 local) const { return GetTransform().LocalRect().Contains(local); }
    // A world point in `transform`'s local space, undone one level at a time from the root down:
    // the canvas scale (about 0.005) times a small child scale would make the whole product too
    // close to singular to invert at once. nullopt when a level is collapsed (zero scale).
    static std::optional<Vec2> WorldToLocal(const Transform& transform, Vec2 world);
    // One level of that: a point of the parent's space in `transform`'s local space.
    static std::optional<Vec2> ParentToLocal(const Transform& transform, Vec2 parentPoint);

    // The sorting order it draws and is hit at: that of the nearest enabled sorting group at or
    // above it (a canvas, a render::SortingOverride), 0 when there is none.
    int SortingOrder() const;

    // Drawable: draws through DrawGraphic when the context's camera is this graphic's canvas
    // camera; nothing otherwise.
    void Draw(render::DrawContext& context) final;
    bool IsDrawnBy(const render::DrawContext& context) const;

protected:
    // What the graphic draws, in its local space (the context places it by the Transform).
    virtual void DrawGraphic(render::DrawContext&) {}
};

}  // namespace aha::ui
