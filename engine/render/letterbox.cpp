#include "engine/render/letterbox.h"

#include <algorithm>

namespace aha::render {

Letterbox FitLetterbox(PixelSize drawable, int aspectWidth, int aspectHeight) {
    if (drawable.Empty() || aspectWidth <= 0 || aspectHeight <= 0) {
        return {0, 0, std::max(drawable.Width, 0), std::max(drawable.Height, 0)};
    }
    // Integer arithmetic in 64 bits: exact for every realistic size, so 1080×1920 fits 9:16
    // with no bar at all.
    long long w = drawable.Width, h = drawable.Height;
    Letterbox box;
    if (w * aspectHeight > h * aspectWidth) {  // wider than the game: bars left and right
        box.Height = static_cast<int>(h);
        box.Width = static_cast<int>(std::max(1LL, h * aspectWidth / aspectHeight));
    } else {  // taller: bars above and below
        box.Width = static_cast<int>(w);
        box.Height = static_cast<int>(std::max(1LL, w * aspectHeight / aspectWidth));
    }
    box.X = (drawable.Width - box.Width) / 2;
    box.Y = (drawable.Height - box.Height) / 2;
    return box;
}

Vec2 WindowToScreen(Vec2 windowPoint, PixelSize windowSize, PixelSize drawable,
                    const Letterbox& area) {
    float sx = windowSize.Width > 0 ? float(drawable.Width) / float(windowSize.Width) : 1.0f;
    float sy = windowSize.Height > 0 ? float(drawable.Height) / float(windowSize.Height) : 1.0f;
    float px = windowPoint.x * sx, py = windowPoint.y * sy;
    return {px - float(area.X), float(area.Height) - (py - float(area.Y))};
}

}  // namespace aha::render
