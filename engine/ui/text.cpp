/*
 * Turns a text component's fields into a render::TextStyle and draws its value inside the local
 * rect of its transform. Style is built anew for each draw, so changes made by code show at the
 * next one.
 */
#include "engine/ui/text.h"

#include "engine/core/transform.h"
#include "engine/render/draw_context.h"
#include "enum_field.h"

namespace aha::ui {

void Text::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v("Value", Value);
    v("FontSize", FontSize);
    v("Alignment", Alignment);
    v("Bold", Bold);
    v("Wrap", Wrap);
    v("FontPath", FontPath);
}

void Text::Awake() {
    CheckEnumField(Alignment, 9, TextAnchor::UpperLeft, kTypeName, GetGameObject(), "Alignment",
                   "0..8 (UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, "
                   "MiddleRight, LowerLeft, LowerCenter, LowerRight)");
}

render::TextStyle Text::Style() const {
    render::TextStyle style;
    // Zero stands in for a negative size.
    style.Size = FontSize > 0 ? FontSize : 0;
    style.Color = DrawColor();
    style.Face = Bold ? render::FontFace::Bold : render::FontFace::Regular;
    style.FontPath = FontPath;
    int anchor = static_cast<int>(Alignment);
    if (anchor < 0 || anchor > 8) anchor = 0;  // set by code after Awake: upper left
    static const render::HAlign kH[3] = {render::HAlign::Left, render::HAlign::Center,
                                         render::HAlign::Right};
    static const render::VAlign kV[3] = {render::VAlign::Top, render::VAlign::Middle,
                                         render::VAlign::Bottom};
    // The nine anchors run row by row, three to a row: MiddleRight is 5, so 5 % 3 = 2 gives Right
    // and 5 / 3 = 1 gives Middle. Reordering TextAnchor would break this.
    style.Horizontal = kH[anchor % 3];
    style.Vertical = kV[anchor / 3];
    style.Wrap = Wrap;
    return style;
}

void Text::DrawGraphic(render::DrawContext& context) {
    if (Value.empty() || DrawColor().a <= 0) return;
    context.DrawText(Value, Style(), GetTransform().LocalRect(), GetTransform());
}

}  // namespace aha::ui
