/*
 * Replays a script's pointer events into PointerInput as mouse input, each once its frame is due,
 * after turning its position from world units or reference pixels into screen pixels.
 */
#include "engine/platform/script_player.h"

namespace aha {

namespace {
constexpr float kCameraHalfHeight = 5;
}

WorldToScreenFn DefaultWorldToScreen(Vec2 screenSize) {
    return [screenSize](Vec2 world) {
        // World zero lands mid-screen: at height 1000 a unit is 100 pixels, so y = -5 gives 0.
        float pixelsPerUnit = screenSize.y / (2 * kCameraHalfHeight);
        return Vec2{screenSize.x * 0.5f + world.x * pixelsPerUnit,
                    screenSize.y * 0.5f + world.y * pixelsPerUnit};
    };
}

Vec2 ReferencePixelsToScreen(Vec2 referencePixels, Vec2 screenSize) {
    float scale = screenSize.y / kReferenceScreenHeight;
    return {screenSize.x * 0.5f + (referencePixels.x - kReferenceScreenWidth * 0.5f) * scale,
            referencePixels.y * scale};
}

ScriptPlayer::ScriptPlayer(InputScript playScript, ScriptPlayerDef playDef)
    : script(std::move(playScript)), def(std::move(playDef)) {
    if (!def.WorldToScreen) def.WorldToScreen = DefaultWorldToScreen(def.ScreenSize);
}

Vec2 ScriptPlayer::ToScreen(Vec2 position) const {
    return script.Units == ScriptUnits::World ? def.WorldToScreen(position)
                                              : ReferencePixelsToScreen(position, def.ScreenSize);
}

void ScriptPlayer::Feed(long frame, PointerInput& input) {
    long scriptFrame = frame - def.StartFrame;
    // Events must be in frame order, as the loop stops at the first one not yet due. With
    // StartFrame 10, frame 12 feeds what is left up to script frame 2.
    while (next < script.Events.size() && script.Events[next].Frame <= scriptFrame) {
        const ScriptEvent& event = script.Events[next++];
        input.Feed({event.Kind, ToScreen(event.Position), PointerSource::Mouse, 0});
    }
}

}  // namespace aha
