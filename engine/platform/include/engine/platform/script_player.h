#pragma once
// Plays an input script into a PointerInput, frame by frame.
//
// The frame loop calls Feed(frame, input) before input.BeginFrame() of that frame; script frame 0
// plays at `StartFrame`. Events are fed as mouse events. Positions are converted to the screen
// when fed: reference pixels by the height of the screen (the canvas keeps the reference
// height, and its horizontal centre stays at the screen's), world units through the given
// conversion, which should be the main camera's.

#include "engine/core/math.h"
#include "engine/platform/input_script.h"
#include "engine/platform/pointer_input.h"

#include <cstddef>
#include <functional>

namespace aha {

// World units → screen pixels (bottom-left origin).
using WorldToScreenFn = std::function<Vec2(Vec2 world)>;

// The game's main camera: orthographic, half-height 5, centred on the origin.
WorldToScreenFn DefaultWorldToScreen(Vec2 screenSize);
// A point of the 1080x1920 reference screen on a screen of `screenSize` pixels.
Vec2 ReferencePixelsToScreen(Vec2 referencePixels, Vec2 screenSize);

struct ScriptPlayerDef {
    Vec2 ScreenSize{kReferenceScreenWidth, kReferenceScreenHeight};  // pixels being fed
    WorldToScreenFn WorldToScreen{};  // for "units world"; empty: DefaultWorldToScreen(ScreenSize)
    long StartFrame = 0;  // frame number (of the caller's count) where the script starts
};

class ScriptPlayer {
public:
    explicit ScriptPlayer(InputScript script, ScriptPlayerDef def = {});

    // Feeds every event due by `frame` that was not fed yet, in script order. Frames may be
    // skipped; the events catch up, and PointerInput still shows each press and release.
    void Feed(long frame, PointerInput& input);
    // True once every event has been fed.
    bool Done() const { return next == script.Events.size(); }
    // The first frame after the script, trailing waits included: run at least to here.
    long EndFrame() const { return def.StartFrame + script.Length; }
    // Where a script position lands on the screen.
    Vec2 ToScreen(Vec2 scriptPosition) const;

    const InputScript& Script() const { return script; }

private:
    InputScript script;
    ScriptPlayerDef def;
    std::size_t next = 0;
};

}  // namespace aha
