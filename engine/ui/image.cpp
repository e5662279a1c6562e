/*
 * Builds an image's picture from its fields and draws it with a single tint. DrawGraphic resolves
 * the sprite's texture and pixel size, then BuildMesh makes a white quad or vector shape inside
 * DrawRect and clips it when the type is Filled. The mesh is rebuilt on each draw, so changed
 * fields show at the next one without any invalidation.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/draw_context.h"
#include "engine/render/shapes.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/sprite_library.h"
#include "enum_field.h"

namespace aha::ui {

void Image::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v("Sprite", Sprite);
    v("Shape", Shape);
    v("CornerRadius", CornerRadius);
    v("Points", Points);
    v("Type", Type);
    v("FillMethod", FillMethod);
    v("FillOrigin", FillOrigin);
    v("FillClockwise", FillClockwise);
    v("FillAmount", fillAmount);
    v("PreserveAspect", PreserveAspect);
    v("CutOutBy", CutOutBy);
}

void Image::Awake() {
    const GameObject& o = GetGameObject();
    // The counts and the listed values must grow together with their enums.
    CheckEnumField(Shape, 4, ImageShape::Rectangle, kTypeName, o, "Shape",
                   "0 Rectangle, 1 RoundedRectangle, 2 Ellipse, 3 Polygon");
    CheckEnumField(Type, 2, ImageType::Simple, kTypeName, o, "Type", "0 Simple, 1 Filled");
    CheckEnumField(FillMethod, 5, ui::FillMethod::Radial360, kTypeName, o, "FillMethod",
                   "0 Horizontal, 1 Vertical, 2 Radial90, 3 Radial180, 4 Radial360");
    // Visit writes fillAmount directly, bypassing the clamp in SetFillAmount.
    fillAmount = Clamp01(fillAmount);
}

void Image::SetNativeSize() {
    if (Sprite.empty()) return;
    std::optional<render::PixelSize> size =
        SpriteLibrary::Of(GetWorld()).PixelSize(Sprite, GetGameObject().Name);
    if (!size) return;
    Transform& t = GetTransform();
    // A size delta equals the rect's size only while the anchors coincide, so they are collapsed
    // first.
    t.SetAnchorMax(t.AnchorMin());
    t.SetSizeDelta({static_cast<float>(size->Width), static_cast<float>(size->Height)});
}

Rect Image::DrawRect(std::optional<render::PixelSize> spritePixels) const {
    Rect r = GetTransform().LocalRect();
    if (!PreserveAspect || Sprite.empty() || !spritePixels || spritePixels->Empty()) return r;
    // Keeps the aspect division below away from a zero height.
    if (r.width <= 0 || r.height <= 0) return r;
    float spriteAspect = static_cast<float>(spritePixels->Width) / spritePixels->Height;
    float rectAspect = r.width / r.height;
    Vec2 pivot = GetTransform().Pivot();
    // A relatively wider sprite keeps the full width and loses height. A 200 × 100 sprite in a 100
    // × 100 rect gets h = 50; pivot.y 0.5 moves it up by 25, while 0 leaves it at the bottom.
    if (spriteAspect > rectAspect) {
        float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::BuildMesh(render::Mesh& out, float pixelsPerUnit,
                      std::optional<render::PixelSize> spritePixels) const {
    Rect r = DrawRect(spritePixels);
    render::Mesh shape;
    const aha::Color white = aha::Color::White();
    if (!Sprite.empty()) {
        render::AppendRect(shape, r, white);
    } else {
        switch (Shape) {
            case ImageShape::RoundedRectangle: {
                float radius = std::max(0.0f, CornerRadius);
                // A quarter of the circle's segments per corner keeps corners as smooth as circles.
                int perCorner = std::max(1, render::CircleSegments(radius * pixelsPerUnit) / 4);
                render::AppendRoundedRect(shape, r, radius, perCorner, white);
                break;
            }
            case ImageShape::Ellipse: {
                Vec2 radii{r.width * 0.5f, r.height * 0.5f};
                // The larger radius sets the segment count, so a stretched ellipse is as smooth as
                // a circle of its longer half-axis.
                int segments = render::CircleSegments(std::max(radii.x, radii.y) * pixelsPerUnit);
                render::AppendEllipse(shape, r.Center(), radii, segments, white);
                break;
            }
            case ImageShape::Polygon: {
                std::vector<Vec2> outline;
                outline.reserve(Points.size());
                for (Vec2 p : Points)
                    outline.push_back({r.x + p.x * r.width, r.y + p.y * r.height});
                // AppendPolygon comes first in the condition, so it still runs after an error was
                // reported. The flag is never reset: later bad Points on this image draw nothing
                // silently.
                if (!render::AppendPolygon(shape, outline, white) && !reportedPolygon) {
                    reportedPolygon = true;
                    log::Error("Image '" + GetGameObject().Name + "': Points (" +
                               std::to_string(Points.size()) +
                               ") do not outline a polygon that can be filled; nothing is drawn");
                }
                break;
            }
            case ImageShape::Rectangle:
            default:
                render::AppendRect(shape, r, white);
                break;
        }
    }
    if (Type == ImageType::Filled) {
        // The fill is measured against r, the aspect-fitted rect, so half an amount shows half the
        // picture rather than half the object's rect.
        AppendFilled(shape, r, Fill(), out);
    } else {
        // Taken before the insert: with 4 vertices already in out, the shape's index 0 becomes 4.
        int base = static_cast<int>(out.Vertices.size());
        out.Vertices.insert(out.Vertices.end(), shape.Vertices.begin(), shape.Vertices.end());
        for (int i : shape.Indices) out.Indices.push_back(base + i);
    }
}

void Image::DrawGraphic(render::DrawContext& context) {
    aha::Color color = DrawColor();
    if (color.a <= 0) return;  // nothing to see; it still blocks the pointer
    render::Renderer& renderer = context.GetRenderer();
    render::DrawParams params;
    params.Tint = color;
    std::optional<render::PixelSize> spritePixels;
    if (!Sprite.empty()) {
        params.Texture =
            SpriteLibrary::Of(GetWorld()).Texture(renderer, Sprite, GetGameObject().Name);
        // The placeholder's size says nothing about the sprite, so it is withheld and
        // PreserveAspect lets the placeholder fill the whole rect.
        if (params.Texture != renderer.MissingTexture())
            spritePixels = renderer.TextureSize(params.Texture);
    }
    render::Mesh mesh;
    BuildMesh(mesh, context.PixelsPerUnit(GetTransform()), spritePixels);
    // Happens with a fill amount of 0 or a polygon that could not be filled.
    if (mesh.Empty()) return;
    DrawCutOutOrPlain(context, *this, mesh, params, CutOutBy.Get());
}

}  // namespace aha::ui
