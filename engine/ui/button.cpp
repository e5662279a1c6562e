/*
 * Tints a graphic to match the button's state and invokes OnClick. The pointer callbacks record
 * whether the pointer is down and inside, then ApplyTint writes the matching colour. LateUpdate
 * repeats that, so a change to Interactable or to a colour shows without any pointer event.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"

namespace aha::ui {

void Button::Visit(FieldVisitor& v) {
    v("Interactable", Interactable);
    v("TargetGraphic", TargetGraphic);
    v("NormalColor", NormalColor);
    v("PressedColor", PressedColor);
    v("DisabledColor", DisabledColor);
}

Graphic* Button::Target() const {
    // An unset or vanished reference falls back to a Graphic on the button's own object, which may
    // be null too.
    if (Graphic* g = TargetGraphic.Get()) return g;
    return GetGameObject().GetComponent<Graphic>();
}

void Button::ApplyTint() {
    Graphic* g = Target();
    if (!g) return;
    // Not being interactable wins over being pressed.
    if (!Interactable) {
        g->Tint = DisabledColor;
    } else {
        g->Tint = IsPressed() ? PressedColor : NormalColor;
    }
}

void Button::Click() {
    // The pointer callbacks do not check Interactable, so this is where a click on a greyed-out
    // button stops.
    if (!IsActiveAndEnabled() || !Interactable) return;
    OnClick.Invoke();
}

void Button::OnPointerEnter(const PointerEventData&) {
    pointerInside = true;
    ApplyTint();
}

void Button::OnPointerExit(const PointerEventData&) {
    pointerInside = false;
    ApplyTint();
}

void Button::OnPointerDown(const PointerEventData&) {
    pointerDown = true;
    // A press means the pointer is inside, even if OnDisable cleared the flag and no new enter
    // followed.
    pointerInside = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    pointerDown = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

void Button::OnEnable() {
    ApplyTint();
}

void Button::OnDisable() {
    // A button switched off mid-press must not come back pressed.
    pointerDown = false;
    pointerInside = false;
    if (Graphic* g = Target()) g->Tint = NormalColor;
}

void Button::LateUpdate() {
    ApplyTint();
}

}  // namespace aha::ui
