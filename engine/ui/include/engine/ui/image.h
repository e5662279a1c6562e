#pragma once
// A picture in its rect: a sprite file, or a vector shape when no sprite is named.
//
// Shapes: Rectangle (also what an image with neither sprite nor shape draws: a quad in its
// colour), RoundedRectangle with CornerRadius in canvas units, Ellipse inscribed in the rect,
// Polygon through Points given in the rect's normalised space ((0, 0) its bottom-left corner,
// (1, 1) its top-right), so the outline stretches with the rect.
//
// Type Filled shows only part of the picture (see image_fill.h for methods and origins);
// FillAmount is clamped to [0, 1]. PreserveAspect fits a sprite into the rect without stretching,
// placed by the pivot. SetNativeSize() sizes the rect to the sprite's pixels (one sprite pixel per
// canvas unit). CutOutBy names a raw image whose texture cuts this picture away wherever it has
// alpha (scratch-off): the mask uses the raw image's texture, rect and UvRect, not its colour, and
// works whether or not the raw image is drawn itself.
//
// Bad data never crashes: a sprite that does not load shows the renderer's placeholder, a polygon
// that cannot be filled draws nothing; both log an error once.

#include <optional>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/pixel_size.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image_fill.h"

namespace aha::ui {

class RawImage;

enum class ImageShape { Rectangle, RoundedRectangle, Ellipse, Polygon };

class Image final : public Graphic {
    AHA_COMPONENT(Image)
public:
    std::string Sprite;  // resource path of a PNG or SVG; empty: Shape
    ImageShape Shape = ImageShape::Rectangle;
    float CornerRadius = 0;    // RoundedRectangle, canvas units
    std::vector<Vec2> Points;  // Polygon, normalised rect space
    ImageType Type = ImageType::Simple;
    ui::FillMethod FillMethod = ui::FillMethod::Radial360;
    int FillOrigin = 0;
    bool FillClockwise = true;
    bool PreserveAspect = false;
    Handle<RawImage> CutOutBy;

    void Visit(FieldVisitor& v) override;

    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float amount) { fillAmount = Clamp01(amount); }
    ui::FillSettings Fill() const { return {FillMethod, FillOrigin, FillClockwise, fillAmount}; }

    // Anchors collapse onto AnchorMin and the size becomes the sprite's pixel size. Images
    // without a sprite, or whose sprite does not load, keep their size.
    void SetNativeSize();

    // The geometry this image draws, in its local space, before colour (vertices white).
    // `spritePixels` is the sprite's size when known (for PreserveAspect); `pixelsPerUnit` how
    // many target pixels a local unit spans (for how round curves are).
    void BuildMesh(render::Mesh& out, float pixelsPerUnit,
                   std::optional<render::PixelSize> spritePixels = std::nullopt) const;
    // The rect the picture covers: the rect, or its aspect-fitted part with PreserveAspect.
    Rect DrawRect(std::optional<render::PixelSize> spritePixels) const;

protected:
    void Awake() override;
    void DrawGraphic(render::DrawContext& context) override;

private:
    float fillAmount = 1;
    mutable bool reportedPolygon = false;
};

}  // namespace aha::ui
