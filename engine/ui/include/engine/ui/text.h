#pragma once
// A text drawn in its rect: UTF-8 string, font size in canvas units, colour, alignment, bold and
// word wrap. Counts for raycasts (its whole rect) like any graphic unless RaycastTarget is off.
//
// Drawing goes through the renderer's text path: the string is rasterised at the pixel size the
// font size comes to on the target, so it stays sharp at every screen size. A missing font file
// is logged once by the renderer and the text is not drawn.

#include <string>

#include "engine/render/text_style.h"
#include "engine/ui/graphic.h"

namespace aha::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text final : public Graphic {
    AHA_COMPONENT(Text)
public:
    Text() { Color = {0.196f, 0.196f, 0.196f, 1}; }

    std::string Value;
    float FontSize = 40;  // em height, canvas units
    TextAnchor Alignment = TextAnchor::UpperLeft;
    bool Bold = false;
    bool Wrap = true;      // break lines at the rect's width; off: only at line breaks
    std::string FontPath;  // a .ttf/.otf file; empty: the renderer's default face

    void Visit(FieldVisitor& v) override;

    // The style the renderer draws this text with (colour includes the tint).
    render::TextStyle Style() const;

protected:
    void Awake() override;
    void DrawGraphic(render::DrawContext& context) override;
};

}  // namespace aha::ui
