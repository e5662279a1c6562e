#pragma once
// What the event system tells the object under the pointer.
//
// A component that wants pointer events (Button, InputField, or a game component) also derives
// from PointerHandler. The event system raycasts the canvas graphics, takes the topmost hit and
// walks up from its object to the first active, enabled component that is a PointerHandler: so
// a button's child graphics (its label, its icon) count as the button, and a handler with no
// graphic of its own is reached through its children. The handler then gets:
//
//   OnPointerEnter / OnPointerExit   when it starts or stops being the handler under the pointer
//   OnPointerDown                    the pointer went down over it
//   OnPointerUp                      the pointer that went down over it came up (anywhere)
//   OnPointerClick                   ... and came up over it again: a click
//
// Calls happen in the event system's pass at the start of the frame (before Update).

#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace aha {
class GameObject;
}

namespace aha::ui {

struct PointerEventData {
    Vec2 Position;                  // screen pixels, origin bottom-left
    Vec2 PressPosition;             // where the pointer went down
    Handle<GameObject> RaycastHit;  // the object of the topmost graphic under the pointer
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
};

// Keys the text feed delivers besides text itself.
enum class UiKey { Backspace, Enter };

// A component that can hold keyboard focus (the selected object of the event system) and take
// typed text while it does. Pressing the pointer on anything but the selected component ends its
// selection (OnDeselect).
class TextInputHandler {
public:
    virtual ~TextInputHandler() = default;
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    // UTF-8 text as the platform delivers it (one key, a composed character, a paste).
    virtual void OnTextInput(std::string_view utf8) = 0;
    virtual void OnKey(UiKey key) = 0;
};

}  // namespace aha::ui
