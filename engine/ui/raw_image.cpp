/*
 * Picks a texture, maps part of it onto the rect and draws it, with another raw image as an
 * optional mask. The texture is looked up again at each draw, so a camera target that appears or
 * changes later is picked up without any notice. The mask goes through the same lookup and mesh
 * building as the picture, and DrawCutOutOrPlain() takes any Graphic as the picture.
 */
#include "engine/ui/raw_image.h"

#include "engine/core/game_object.h"
#include "engine/render/draw_context.h"
#include "engine/render/renderer.h"
#include "engine/render/shapes.h"
#include "engine/ui/sprite_library.h"

namespace aha::ui {

void RawImage::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v("SourceCamera", SourceCamera);
    v("TexturePath", TexturePath);
    v.Record("UvRect", [this](FieldVisitor& r) {
        r("x", UvRect.x);
        r("y", UvRect.y);
        r("width", UvRect.width);
        r("height", UvRect.height);
    });
    v("CutOutBy", CutOutBy);
}

render::TextureId RawImage::CurrentTexture(render::Renderer& renderer) {
    if (Texture) return Texture;
    // A camera whose TargetTexture is still 0 does not count, so TexturePath serves as the
    // fallback until it has one.
    if (const Camera* cam = SourceCamera.Get(); cam && cam->TargetTexture != 0) {
        return render::TextureId::FromInt(cam->TargetTexture);
    }
    if (TexturePath.empty()) return {};
    return SpriteLibrary::Of(GetWorld()).Texture(renderer, TexturePath, GetGameObject().Name);
}

void RawImage::SetNativeSize(render::Renderer* renderer) {
    std::optional<render::PixelSize> size;
    const Camera* cam = SourceCamera.Get();
    // Follows the same order of sources as CurrentTexture(), so the size belongs to the texture
    // shown. The first two sources need a renderer to ask; a file's size does not.
    if (Texture || (cam && cam->TargetTexture != 0)) {
        if (renderer) size = renderer->TextureSize(CurrentTexture(*renderer));
    } else if (!TexturePath.empty()) {
        size = SpriteLibrary::Of(GetWorld()).PixelSize(TexturePath, GetGameObject().Name);
    }
    if (!size) return;
    Transform& t = GetTransform();
    t.SetAnchorMax(t.AnchorMin());
    // A 512 x 256 texture with a UvRect 0.5 wide and 1 high gives a size of 256 x 256.
    t.SetSizeDelta({size->Width * UvRect.width, size->Height * UvRect.height});
}

void RawImage::BuildMesh(render::Mesh& out) const {
    // The vertices stay white because the colour is applied as the draw's tint, which lets the
    // mask path reuse this mesh uncoloured.
    render::AppendRect(out, GetTransform().LocalRect(), aha::Color::White(), UvRect);
}

void RawImage::DrawGraphic(render::DrawContext& context) {
    aha::Color color = DrawColor();
    // Returns before the texture lookup, so a fully transparent image does not cause its file to
    // be loaded.
    if (color.a <= 0) return;
    render::DrawParams params;
    params.Texture = CurrentTexture(context.GetRenderer());
    params.Tint = color;
    render::Mesh mesh;
    BuildMesh(mesh);
    DrawCutOutOrPlain(context, *this, mesh, params, CutOutBy.Get());
}

void DrawCutOutOrPlain(render::DrawContext& context, const Graphic& picture,
                       const render::Mesh& mesh, const render::DrawParams& params, RawImage* mask) {
    render::TextureId maskTexture;
    // An image that names itself as its mask is treated as having none.
    if (mask && mask != &picture) maskTexture = mask->CurrentTexture(context.GetRenderer());
    if (!maskTexture || !context.GetRenderer().IsLive(maskTexture)) {
        // No mask yet (the erase camera has not made its target): the picture shows whole.
        context.DrawMesh(mesh, picture.GetTransform(), params);
        return;
    }
    render::Mesh maskMesh;
    // The mask brings its own mesh and transform, so its rect need not match the picture's.
    mask->BuildMesh(maskMesh);
    render::DrawParams maskParams;
    maskParams.Texture = maskTexture;
    context.DrawCutOut(mesh, picture.GetTransform(), params, maskMesh, mask->GetTransform(),
                       maskParams);
}

}  // namespace aha::ui
