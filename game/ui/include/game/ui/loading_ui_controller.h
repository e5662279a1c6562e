#pragma once
// The loading screen ("Loading", on the Menu layer), the first screen of a run: it waits until the
// saved progress is read, fills its bar over `timeLoading` seconds, hides itself and opens the
// home screen. While it is shown the bar's pattern scrolls at kScrollSpeed texture widths a second.
//
// The bar's pattern is the fill image's cut-out mask (LoadingBarFill->CutOutBy, a raw image whose
// component is off, so it only cuts): a texture offset moves the mask's UvRect window, which
// stands in for a scrolling material. The window is UvRect.width wide and the texture must repeat
// with that period and hold at least two periods, so that every window position is seamless. A
// fill image without a mask fills without a pattern.
//
// Serialised fields, in order: "UILayer", "LoadingBarFill" (the Filled image), "timeLoading"
// (seconds, 0 or more).

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scheduler.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/image.h"
#include "game/ui/base_ui_menu.h"

namespace aha::game {

class LoadingUIController final : public BaseUIMenu {
    AHA_COMPONENT(LoadingUIController)
public:
    // Texture widths a second the pattern moves towards +x.
    static constexpr float kScrollSpeed = 0.2f;

    Handle<ui::Image> LoadingBarFill;

    // Empties the bar and starts waiting for the saved progress. The parameters are ignored. A
    // second opening restarts the wait, so only one Home opening can follow.
    void Init(const UIParams& initParams) override;

    // The pattern's texture offset, in texture widths (x only moves; y stays as it starts).
    Vec2 TextureOffset() const { return textureOffset; }
    float TimeLoading() const { return timeLoading; }

    void Visit(FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;

private:
    // Starts the fill once the progress is loaded; true when it has started.
    bool StartFillIfLoaded();
    void OnFilled();
    void ApplyTextureOffset();

    float timeLoading = 1.5f;
    Vec2 textureOffset;
    RoutineId waiting = 0;
    tween::TweenHandle fill;
};

}  // namespace aha::game
