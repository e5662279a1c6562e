#pragma once
// A single-line text entry: a click focuses it, typed text goes in while it has focus, Enter or a
// press anywhere else ends the edit.
//
// Text comes from the platform through the event system's feed (EventSystem::SubmitText and
// SubmitKey), which hands it to the selected input field. Only printable characters are kept
// (line breaks and other control characters are dropped), and CharacterLimit counts code points.
// The shown text goes to TextComponent, with a caret while focused; Placeholder is shown while
// the text is empty and the field is not focused.
//
// Events: OnValueChanged after every change of the text (typing, backspace, SetText);
// OnEndEdit once when an edit ends (Enter, focus lost, disabled).

#include <string>

#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace aha::ui {

class InputField final : public Component, public PointerHandler, public TextInputHandler {
    AHA_COMPONENT(InputField)
public:
    bool Interactable = true;
    Handle<ui::Text> TextComponent;  // shows the text
    Handle<Graphic> Placeholder;     // shown while empty and not focused
    int CharacterLimit = 0;          // code points; 0: no limit
    float CaretBlinkRate = 0.85f;    // blinks per second (unscaled time); 0: always shown

    UiEvent<const std::string&> OnValueChanged;
    UiEvent<const std::string&> OnEndEdit;

    void Visit(FieldVisitor& v) override;

    const std::string& Text() const { return value; }
    // Sets the text (cleaned and cut to the limit); OnValueChanged when it differs.
    void SetText(const std::string& text);
    bool IsFocused() const { return focused; }
    // Takes focus (through the event system when there is one) or gives it up.
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(const PointerEventData&) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(std::string_view utf8) override;
    void OnKey(UiKey key) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Changed();
    void RefreshDisplay();
    bool CaretVisible() const;

    std::string value;
    bool focused = false;
    double focusTime = 0;
};

}  // namespace aha::ui
