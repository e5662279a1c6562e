/*
 * Builds tweens over a graphic's alpha and an image's fill; the getter and setter work on the live
 * object by reference, and no value is copied here.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/tween/tweens.h"
#include "engine/ui/image.h"

namespace aha::ui {

tween::TweenHandle Fade(Graphic& graphic, float alpha, float duration) {
    return tween::To<float>(
        graphic, [&graphic] { return graphic.Color.a; },
        [&graphic](float a) { graphic.Color.a = a; }, alpha, duration, "Fade");
}

tween::TweenHandle FillAmount(Image& image, float amount, float duration) {
    // Clamp01 bounds the target, so 1.4 ends at 1.
    return tween::To<float>(
        image, [&image] { return image.FillAmount(); },
        [&image](float f) { image.SetFillAmount(f); }, Clamp01(amount), duration, "FillAmount");
}

}  // namespace aha::ui
