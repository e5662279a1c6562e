/*
 * Keeps the edited text in one string and derives the display from it. Typing, backspace and
 * SetText all finish in Changed(), which redraws first and then tells the listeners. Focus
 * normally goes through the event system, whose selection comes back as OnSelect and OnDeselect;
 * with no event system those two are called directly. The focused flag decides whether input is
 * taken and keeps a repeated select or deselect from having any effect.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/utf8.h"

namespace aha::ui {

void InputField::Visit(FieldVisitor& v) {
    v("Interactable", Interactable);
    v("TextComponent", TextComponent);
    v("Placeholder", Placeholder);
    v("CharacterLimit", CharacterLimit);
    v("CaretBlinkRate", CaretBlinkRate);
    v("Text", value);
}

// Writes the value without going through Changed(), so text that came from a template raises no
// OnValueChanged.
void InputField::Awake() {
    if (CharacterLimit < 0) {
        log::Error("InputField '" + GetGameObject().Name + "': CharacterLimit " +
                   std::to_string(CharacterLimit) + " is negative; using no limit");
        CharacterLimit = 0;
    }
    // Text from a template gets the same cleaning as typed text.
    std::string cleaned = utf8::Printable(value);
    if (CharacterLimit > 0) cleaned = std::string(utf8::Prefix(cleaned, CharacterLimit));
    value = std::move(cleaned);
    RefreshDisplay();
}

void InputField::SetText(const std::string& text) {
    std::string cleaned = utf8::Printable(text);
    // Cut after cleaning, so dropped characters use up no room: "a", a tab, "bc" with a limit of 3
    // keeps "abc".
    if (CharacterLimit > 0) cleaned = std::string(utf8::Prefix(cleaned, CharacterLimit));
    if (cleaned == value) return;
    value = std::move(cleaned);
    Changed();
}

void InputField::Changed() {
    RefreshDisplay();
    std::string snapshot = value;  // listeners may change the text again
    OnValueChanged.Invoke(snapshot);
}

void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled() || !Interactable) return;
    if (EventSystem* es = EventSystem::Get(GetWorld())) {
        es->SetSelected(this);
    } else {
        OnSelect();
    }
}

void InputField::DeactivateInputField() {
    if (!focused) return;
    EventSystem* es = EventSystem::Get(GetWorld());
    // When the selection is not this field, as after a focus taken without an event system, the
    // edit is ended directly.
    if (es && es->Selected() == this) {
        es->SetSelected(nullptr);
    } else {
        OnDeselect();
    }
}

void InputField::OnPointerClick(const PointerEventData&) {
    ActivateInputField();
}

void InputField::OnSelect() {
    if (focused) return;
    focused = true;
    focusTime = GetWorld().GetTime().UnscaledNow;
    RefreshDisplay();
}

void InputField::OnDeselect() {
    if (!focused) return;
    // Cleared before the listeners run, so one that calls DeactivateInputField() returns at once
    // and OnEndEdit is not raised twice.
    focused = false;
    RefreshDisplay();
    std::string snapshot = value;
    OnEndEdit.Invoke(snapshot);
}

void InputField::OnTextInput(std::string_view utf8Text) {
    if (!focused || !Interactable) return;
    std::string typed = utf8::Printable(utf8Text);
    if (typed.empty()) return;
    if (CharacterLimit > 0) {
        // With a limit of 5 and 3 code points held, a paste of 4 keeps its first 2. Room is
        // negative if the limit was lowered below the present length.
        int room = CharacterLimit - utf8::CodePointCount(value);
        if (room <= 0) return;
        typed = std::string(utf8::Prefix(typed, room));
    }
    value += typed;
    Changed();
}

void InputField::OnKey(UiKey key) {
    if (!focused || !Interactable) return;
    switch (key) {
        case UiKey::Backspace:
            if (value.empty()) return;
            utf8::PopBack(value);
            Changed();
            return;
        case UiKey::Enter:
            DeactivateInputField();
            return;
    }
}

void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::LateUpdate() {
    if (!focused) return;
    if (!Interactable) {
        DeactivateInputField();  // switched off mid-edit: the edit ends like a lost focus
        return;
    }
    RefreshDisplay();  // the caret blinks
}

bool InputField::CaretVisible() const {
    if (!focused) return false;
    if (CaretBlinkRate <= 0) return true;
    double since = GetWorld().GetTime().UnscaledNow - focusTime;
    // Counted from the moment of focus, so the caret starts visible. At 0.85 blinks per second, 1
    // s gives phase 0.85 (hidden) and 1.5 s gives 1.275, phase 0.275 (shown).
    double phase = std::fmod(since * CaretBlinkRate, 1.0);
    return phase < 0.5;
}

void InputField::RefreshDisplay() {
    // The caret is added to the shown string only; value never holds it, so listeners and the
    // limit do not see it.
    if (ui::Text* t = TextComponent.Get()) t->Value = CaretVisible() ? value + "|" : value;
    if (Graphic* p = Placeholder.Get()) p->SetEnabled(value.empty() && !focused);
}

}  // namespace aha::ui
