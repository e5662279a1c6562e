#pragma once
// Fitting the portrait game area into a window of any shape, and mapping window coordinates
// back to the engine's screen space.
//
// The game area is the largest rectangle of the game's aspect (9:16) centred in the window's
// drawable; the rest are black bars. The game sees only the area: its size is the screen size,
// and pointer positions arrive in screen space (pixels of the area, origin bottom-left, y up).

#include "engine/core/math.h"
#include "engine/render/pixel_size.h"

namespace aha::render {

// The game area inside the drawable, in drawable pixels from its top-left corner.
struct Letterbox {
    int X = 0, Y = 0, Width = 0, Height = 0;

    PixelSize Size() const { return {Width, Height}; }
    constexpr bool operator==(const Letterbox&) const = default;
};

// The largest centred area of aspect aspectWidth:aspectHeight inside `drawable`. Never empty
// for a non-empty drawable (each side is at least one pixel).
Letterbox FitLetterbox(PixelSize drawable, int aspectWidth = 9, int aspectHeight = 16);

// A point in window coordinates (what SDL mouse events report; they can differ from drawable
// pixels on high-density displays) to screen space. A continuous map: the window's top-left
// corner of the area maps to (0, area height). Points over the bars map outside 0..size.
Vec2 WindowToScreen(Vec2 windowPoint, PixelSize windowSize, PixelSize drawable,
                    const Letterbox& area);

}  // namespace aha::render
