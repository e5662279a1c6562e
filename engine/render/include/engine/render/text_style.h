#pragma once
// How a text is set: font, size, colour and its alignment inside its box.

#include <string>

#include "engine/core/math.h"

namespace aha::render {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class FontFace { Regular, Bold };

struct TextStyle {
    // Font size (em height) in the units of the space the text is drawn in. The text is
    // rasterised at the pixel size this comes to on the target, so it stays sharp when scaled.
    float Size = 32;
    aha::Color Color = aha::Color::White();
    FontFace Face = FontFace::Regular;
    // A .ttf/.otf file that replaces the renderer's default font for Face; empty: the default.
    std::string FontPath{};
    HAlign Horizontal = HAlign::Left;
    VAlign Vertical = VAlign::Top;
    // Wraps words at the box width. Without it only explicit line breaks start new lines.
    bool Wrap = false;
};

}  // namespace aha::render
