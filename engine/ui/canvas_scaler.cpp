/*
 * Works out how many screen pixels one canvas unit covers by comparing the screen with a reference
 * resolution, and derives the canvas size by dividing the screen by that factor.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace aha::ui {

float ScaleFactor(Vec2 screenPixels, const CanvasScaling& scaling) {
    Vec2 ref = scaling.ReferenceResolution;
    // Falling back to 1 keeps zero and negative sizes out of the divisions and logarithms below.
    if (screenPixels.x <= 0 || screenPixels.y <= 0 || ref.x <= 0 || ref.y <= 0) return 1;
    float wRatio = screenPixels.x / ref.x;
    float hRatio = screenPixels.y / ref.y;
    switch (scaling.Mode) {
        case ScreenMatchMode::Expand:
            return std::min(wRatio, hRatio);
        case ScreenMatchMode::Shrink:
            return std::max(wRatio, hRatio);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    float match = Clamp01(scaling.Match);
    // Blending logarithms treats doubling and halving as equal opposites: ratios 2 and 0.5 at
    // match 0.5 give 1, where a plain average would give 1.25.
    float logWeighted = Lerp(std::log2(wRatio), std::log2(hRatio), match);
    return std::exp2(logWeighted);
}

Vec2 CanvasSize(Vec2 screenPixels, const CanvasScaling& scaling) {
    float factor = ScaleFactor(screenPixels, scaling);
    return screenPixels / factor;
}

}  // namespace aha::ui
