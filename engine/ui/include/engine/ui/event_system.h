#pragma once
// Routes the pointer and typed text to the user interface.
//
// One per World, as a service: Install() creates it and adds its pass to FramePhase::BeforeUpdate,
// so it runs after the input system's start of frame and before any Update. Each pass:
//   1. lays out the root canvases for the current screen;
//   2. raycasts the primary pointer against every canvas graphic that counts for raycasts
//      (see Graphic), topmost first: higher canvas sorting order first, then later in the
//      hierarchy (drawn later) first;
//   3. remembers whether anything was hit (IsPointerOverGameObject, for game code in Update);
//   4. delivers enter/exit, down, up and click to the PointerHandler above the topmost hit.
// A click is an up over the same handler that took the down. A press on anything but the
// selected component (an input field being edited) ends its selection.
//
// The pointer is read from a PointerInput (engine/platform): the World's PointerInput service
// unless SetPointerSource names another. Whoever owns it calls its BeginFrame before the pass.
// Text typed on the platform's keyboard comes in through SubmitText / SubmitKey.

#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_handler.h"

namespace aha {
class Component;
class GameObject;
class PointerInput;
class World;
}  // namespace aha

namespace aha::ui {

class Graphic;

struct RaycastResult {
    Graphic* Target = nullptr;  // valid until the hierarchy changes
    GameObject* Object = nullptr;
    int SortingOrder = 0;  // what the graphic draws at (Graphic::SortingOrder)
    int Depth = 0;         // draw index among canvas graphics (higher: drawn later)
};

class EventSystem {
public:
    // The World's event system, created (with its frame pass) on first call.
    static EventSystem& Install(World& world);
    // The installed event system, or nullptr.
    static EventSystem* Get(const World& world);

    explicit EventSystem(World& owner) : world(owner) {}
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The pointer to read; nullptr: the World's PointerInput service. Not owned.
    void SetPointerSource(const PointerInput* input) { source = input; }

    // One pass (see above). The frame pass calls it; tests and tools may call it directly.
    void Process();

    // True when the most recent pass found a canvas graphic under the primary pointer.
    bool IsPointerOverGameObject() const { return pointerOver; }
    // The object of the topmost graphic under the pointer in the most recent pass, or nullptr.
    GameObject* PointerOverObject() const { return hoverObject.Get(); }

    // Every graphic under `screen` (pixels, origin bottom-left) that counts for raycasts,
    // topmost first. Canvas layouts are used as they stand.
    std::vector<RaycastResult> RaycastAll(Vec2 screen) const;
    // The active, enabled PointerHandler at or above `object` (nullptr when there is none).
    static Component* HandlerFor(GameObject* object);

    // ---- focus and text ----
    // The component that has keyboard focus (a TextInputHandler), or nullptr.
    Component* Selected() const { return selected.Get(); }
    // Moves focus: the old selection gets OnDeselect, the new one (which must be a
    // TextInputHandler; anything else clears the selection) OnSelect.
    void SetSelected(Component* component);
    // True while something can take typed text: the app shows the on-screen keyboard or starts
    // the platform's text input.
    bool WantsTextInput() const { return Selected() != nullptr; }
    // UTF-8 text typed on the platform; goes to the selected component.
    void SubmitText(std::string_view utf8);
    void SubmitKey(UiKey key);

private:
    const PointerInput* Pointer() const;
    void LayOutRootCanvases();

    World& world;
    const PointerInput* source = nullptr;
    bool pointerOver = false;
    Handle<GameObject> hoverObject;
    Handle<Component> hovered;  // handler under the pointer
    Handle<Component> pressed;  // handler that took the current press
    Vec2 pressPosition;
    Handle<Component> selected;
};

}  // namespace aha::ui
