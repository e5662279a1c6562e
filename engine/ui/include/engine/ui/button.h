#pragma once
// A clickable control: OnClick fires when the pointer goes down over the button and comes up over
// it again (a release elsewhere cancels), while the button is interactable.
//
// The target graphic (TargetGraphic, else the graphic on the button's object) shows the state by
// its Tint: NormalColor, PressedColor while the pointer that pressed it is held over it,
// DisabledColor when not interactable. The tint is applied at once, and again each LateUpdate so
// that changes to Interactable made during Update show in the same frame.

#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_event.h"

namespace aha::ui {

class Button final : public Component, public PointerHandler {
    AHA_COMPONENT(Button)
public:
    bool Interactable = true;
    Handle<Graphic> TargetGraphic;  // none: the graphic on this object
    aha::Color NormalColor = aha::Color::White();
    aha::Color PressedColor{0.784f, 0.784f, 0.784f, 1};
    aha::Color DisabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    // Listeners of the click; game code adds them at run time (not serialised).
    UiEvent<> OnClick;

    void Visit(FieldVisitor& v) override;

    // Held down by the pointer and the pointer is over it.
    bool IsPressed() const { return pointerDown && pointerInside && Interactable; }
    // Fires OnClick as a click would (when active, enabled and interactable).
    void Click();

    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    Graphic* Target() const;
    void ApplyTint();

    bool pointerDown = false;
    bool pointerInside = false;
};

}  // namespace aha::ui
