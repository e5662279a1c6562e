#pragma once
// What the screen tests do to a screen as a player would: tap a button through the pointer, and
// count the click sounds it made.

#include "app/application.h"
#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/platform/pointer_input.h"
#include "engine/ui/button.h"
#include "game/audio/sound_manager.h"

namespace aha::game::testing {

// A tap (down, then up one frame later) on the centre of `button`, through PointerInput.
inline void TapButton(app::Application& app, const ui::Button& button) {
    Vec2 screen =
        Camera::Main(app.GetWorld())->WorldToScreenPoint(button.GetTransform().Position()).xy();
    app.Pointer().Down(screen);
    app.StepFrame();
    app.Pointer().Up(screen);
    app.StepFrame();
}

// Button clicks sounding now (the click clip on the sound manager's effect sources).
inline int ClicksSounding() {
    if (!SoundManager::Ins()) return 0;
    int n = 0;
    for (const auto& source : SoundManager::Ins()->SourcePool()) {
        if (source && source->IsPlaying() && source->Clip() &&
            source->Clip()->Name() == "Audio/Click")
            ++n;
    }
    return n;
}

}  // namespace aha::game::testing
