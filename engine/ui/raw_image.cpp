#include "engine/ui/raw_image.h"

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/render/shapes.h"
#include "engine/ui/sprite_library.h"

namespace aha::ui {

void RawImage::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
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
    if (TexturePath.empty()) return {};
    return SpriteLibrary::Of(GetWorld()).Texture(renderer, TexturePath, GetGameObject().Name);
}

void RawImage::SetNativeSize(render::Renderer* renderer) {
    std::optional<render::PixelSize> size;
    if (Texture) {
        if (renderer) size = renderer->TextureSize(Texture);
    } else if (!TexturePath.empty()) {
        size = SpriteLibrary::Of(GetWorld()).PixelSize(TexturePath, GetGameObject().Name);
    }
    if (!size) return;
    Transform& t = GetTransform();
    t.SetAnchorMax(t.AnchorMin());
    t.SetSizeDelta({size->Width * UvRect.width, size->Height * UvRect.height});
}

void RawImage::BuildMesh(render::Mesh& out) const {
    render::AppendRect(out, GetTransform().LocalRect(), aha::Color::White(), UvRect);
}

}  // namespace aha::ui
