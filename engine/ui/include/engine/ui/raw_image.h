#pragma once
// Shows a whole texture, or the UvRect part of it, stretched over its rect: a render target that
// a second camera draws into, a texture made by code, or an image file.
//
// What it shows, first that applies: Texture (set by code), else the render target of
// SourceCamera (what a second camera draws this frame), else TexturePath (a resource path). With
// none it draws a quad in its colour.
//
// A raw image is also the mask of the scratch-off picture: an Image or RawImage whose CutOutBy
// names this one is cut away wherever this texture has alpha. The mask is this raw image's rect,
// UvRect and texture, not its colour, and it works whether or not the raw image is drawn itself
// (switch the raw image's component off to use it only as a mask).

#include <optional>
#include <string>

#include "engine/core/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/texture_id.h"
#include "engine/ui/graphic.h"

namespace aha::render {
class Renderer;
struct DrawParams;
}  // namespace aha::render

namespace aha::ui {

class RawImage final : public Graphic {
    AHA_COMPONENT(RawImage)
public:
    Handle<Camera> SourceCamera;  // shows this camera's TargetTexture
    std::string TexturePath;      // resource path of a PNG or SVG
    Rect UvRect{0, 0, 1, 1};      // part of the texture shown, normalised, origin bottom-left
    Handle<RawImage> CutOutBy;    // another raw image whose texture cuts this one away

    // Set by code, not serialised: a texture owned by the renderer (the raw image never frees it).
    render::TextureId Texture;

    void Visit(FieldVisitor& v) override;

    // The texture drawn on `renderer` (Texture, else the camera's target, else the file's, else
    // none).
    render::TextureId CurrentTexture(render::Renderer& renderer);
    // Anchors collapse onto AnchorMin and the size becomes texture size × UvRect size. Needs the
    // texture's size: Texture's on `renderer`, or the file's. Nothing changes when it is unknown.
    void SetNativeSize(render::Renderer* renderer = nullptr);

    // Its quad in local space, uv from UvRect, white.
    void BuildMesh(render::Mesh& out) const;

protected:
    void DrawGraphic(render::DrawContext& context) override;
};

// Draws `mesh` (in `picture`'s local space) with `params`, cut away by `mask`'s texture when the
// mask is there and has a live texture; plainly otherwise.
void DrawCutOutOrPlain(render::DrawContext& context, const Graphic& picture,
                       const render::Mesh& mesh, const render::DrawParams& params, RawImage* mask);

}  // namespace aha::ui
