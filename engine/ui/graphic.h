#pragma once
// Base of everything the canvas draws and the event system can hit: images, raw images, texts,
// particle bursts.
//
// A graphic is drawn in its object's rect (Transform::LocalRect) in hierarchy order: later
// siblings over earlier ones, children over their parent. It counts for raycasts when it is
// active and enabled, RaycastTarget is on and it is canvas content (a canvas at or above it);
// its whole rect counts, whatever its alpha or fill, so an invisible image still blocks.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace aha::ui {

class Canvas;

class Graphic : public Component {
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
};

}  // namespace aha::ui
