#pragma once
// Turns SDL's event queue into what the engine consumes: pointer events for PointerInput, text
// and editing keys for a focused text field, application pause/resume and focus for the World,
// and the quit request. Window coordinates are mapped to screen space by functions the app
// supplies (the renderer knows the letterbox). Main thread only.

#include <functional>
#include <string>

#include "engine/core/math.h"

namespace aha {

class PointerInput;

enum class EditKey { Backspace, Enter, Escape };

struct SdlEventSinks {
    PointerInput* Pointer = nullptr;
    std::function<Vec2(Vec2 windowPoint)> WindowToScreen;          // mouse events
    std::function<Vec2(Vec2 normalizedPoint)> NormalizedToScreen;  // finger events, 0..1
    std::function<void(bool paused)> Pause;   // minimised / restored, app background / foreground
    std::function<void(bool focused)> Focus;  // keyboard focus of the window
    std::function<void(const std::string& utf8)> TextInput;
    std::function<void(EditKey key)> Edit;
    std::function<void()> Back;  // Escape on desktop, the back button on a phone
};

class SdlEventPump {
public:
    explicit SdlEventPump(SdlEventSinks s) : sinks(std::move(s)) {}
    // Drains SDL's queue. Returns false once a quit was requested (window closed, SIGINT).
    bool Poll();
    bool QuitRequested() const { return quit; }

private:
    void Pause(bool paused);

    SdlEventSinks sinks;
    bool quit = false;
    bool paused = false;
};

}  // namespace aha
