#pragma once
// Shows a whole texture, or the UvRect part of it, stretched over its rect: a render target that
// a second camera draws into, a texture made by code, or an image file.
//
// What it shows, first that applies: Texture (set by code, such as the render target of the
// erase camera), else TexturePath (a resource path). With neither it draws a quad in its colour.
// A raw image is also the mask of the scratch-off picture: an Image or RawImage whose CutOutBy
// names this one is cut away wherever this texture has alpha.

#include <optional>
#include <string>

#include "engine/render/mesh.h"
#include "engine/render/texture_id.h"
#include "engine/ui/graphic.h"

namespace aha::render {
class Renderer;
}

namespace aha::ui {

class RawImage final : public Graphic {
    AHA_COMPONENT(RawImage)
public:
    std::string TexturePath;   // resource path of a PNG or SVG; used while Texture is none
    Rect UvRect{0, 0, 1, 1};   // part of the texture shown, normalised, origin bottom-left
    Handle<RawImage> CutOutBy; // another raw image whose texture cuts this one away

    // Set by code, not serialised: a texture owned by the renderer (the raw image never frees it).
    render::TextureId Texture;

    void Visit(FieldVisitor& v) override;

    // The texture drawn on `renderer` (Texture, else the file's, else none).
    render::TextureId CurrentTexture(render::Renderer& renderer);
    // Anchors collapse onto AnchorMin and the size becomes texture size × UvRect size. Needs the
    // texture's size: Texture's on `renderer`, or the file's. Nothing changes when it is unknown.
    void SetNativeSize(render::Renderer* renderer = nullptr);

    // Its quad in local space, uv from UvRect, white.
    void BuildMesh(render::Mesh& out) const;
};

}  // namespace aha::ui
