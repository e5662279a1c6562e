#include "engine/ui/text.h"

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

render::TextStyle Text::Style() const {
    render::TextStyle style;
    style.Size = FontSize > 0 ? FontSize : 0;
    style.Color = DrawColor();
    style.Face = Bold ? render::FontFace::Bold : render::FontFace::Regular;
    style.FontPath = FontPath;
    int anchor = static_cast<int>(Alignment);
    if (anchor < 0 || anchor > 8) anchor = 0;  // a bad template value falls back to upper left
    static const render::HAlign kH[3] = {render::HAlign::Left, render::HAlign::Center,
                                         render::HAlign::Right};
    static const render::VAlign kV[3] = {render::VAlign::Top, render::VAlign::Middle,
                                         render::VAlign::Bottom};
    style.Horizontal = kH[anchor % 3];
    style.Vertical = kV[anchor / 3];
    style.Wrap = Wrap;
    return style;
}

}  // namespace aha::ui
