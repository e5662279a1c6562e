#pragma once
// How a root canvas scales its reference resolution to the screen ("scale with screen size").
//
// The scale factor is the number of screen pixels per canvas unit. With MatchWidthOrHeight the
// factor blends the width and height ratios in log space, so a match of 0.5 on a screen twice as
// wide and equally tall scales by √2 rather than 1.5: halfway in perceived size. The canvas is
// then screen pixels ÷ factor canvas units large, so the matched axis keeps its reference length.

#include "engine/core/math.h"

namespace aha::ui {

enum class ScreenMatchMode {
    MatchWidthOrHeight,  // blend of the two ratios by the match weight (0: width, 1: height)
    Expand,              // the smaller ratio: the whole reference area stays visible
    Shrink,              // the larger ratio: the reference area covers the screen
};

struct CanvasScaling {
    Vec2 ReferenceResolution{1080, 1920};
    ScreenMatchMode Mode = ScreenMatchMode::MatchWidthOrHeight;
    float Match = 1;  // clamped to [0, 1]
};

// Screen pixels per canvas unit. A degenerate screen or reference size gives 1.
float ScaleFactor(Vec2 screenPixels, const CanvasScaling& scaling);

// The canvas size in canvas units for that screen: screenPixels ÷ ScaleFactor.
Vec2 CanvasSize(Vec2 screenPixels, const CanvasScaling& scaling);

}  // namespace aha::ui
