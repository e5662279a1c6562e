#pragma once
// Views: the affine map from a drawing space (world, canvas, screen) to a target's pixels.
//
// Target pixels have their origin at the top-left corner and y down, as in SDL and in images;
// every engine space is y up. The views below do that flip, so drawing code never does.

#include "engine/core/math.h"
#include "engine/render/pixel_size.h"

namespace aha::render {

// Maps `area` of a y-up space onto the whole target: its bottom-left corner to the target's
// bottom-left pixel corner, its top-right to the top-right.
constexpr Affine2 OrthoView(Rect area, PixelSize target) {
    float sx = area.width != 0 ? target.Width / area.width : 0;
    float sy = area.height != 0 ? target.Height / area.height : 0;
    return {sx, 0, 0, -sy, -area.x * sx, (area.y + area.height) * sy, 0};
}

// The engine's screen space (pixels, origin bottom-left, y up) onto a target of that size.
constexpr Affine2 ScreenView(PixelSize target) {
    return OrthoView({0, 0, float(target.Width), float(target.Height)}, target);
}

// How many target pixels one unit of the mapped space spans, averaged over both axes (exact for
// uniform scales, which is what views and text use).
inline float PixelsPerUnit(const Affine2& toPixels) {
    return std::sqrt(std::fabs(toPixels.Determinant()));
}

}  // namespace aha::render
