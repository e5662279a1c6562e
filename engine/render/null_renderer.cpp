/*
 * Records each texture's size and whether it is a render target, and keeps no pixels. The creation
 * calls add entries to one table, and the queries look them up there by id. The constructor
 * registers a placeholder first, and its id is what failed loads and empty images get.
 */
#include "engine/render/null_renderer.h"

#include <algorithm>

#include "engine/core/log.h"

namespace aha::render {

namespace {
constexpr int kMissingSize = 8;
constexpr int kMaxTargetSide = 8192;
}  // namespace

NullRenderer::NullRenderer(PixelSize screenSize) : screen(screenSize) {
    SetMissingTexture(textures.Add({{kMissingSize, kMissingSize}, false}));
}

TextureId NullRenderer::LoadTexture(const std::string& path) {
    // Decoding just for the size keeps native sizes and bad-file errors identical to the
    // drawing backends, which is what logic tests of layouts rely on.
    std::optional<Image> image = Image::Load(path);
    if (!image) return MissingTexture();
    return textures.Add({{image->Width(), image->Height()}, false});
}

TextureId NullRenderer::CreateTexture(const Image& image) {
    if (image.Empty()) {
        log::Error("render: CreateTexture with an empty image; the placeholder is used");
        return MissingTexture();
    }
    return textures.Add({{image.Width(), image.Height()}, false});
}

TextureId NullRenderer::CreateRenderTarget(PixelSize size) {
    // Each side is clamped by itself, so 0×10000 becomes 1×8192 and the proportions may change.
    size.Width = std::clamp(size.Width, 1, kMaxTargetSide);
    size.Height = std::clamp(size.Height, 1, kMaxTargetSide);
    return textures.Add({size, true});
}

std::optional<PixelSize> NullRenderer::TextureSize(TextureId id) const {
    // A stale or empty id finds no entry, so the caller gets nullopt rather than another texture's
    // size.
    const Entry* entry = textures.Find(id);
    if (!entry) return std::nullopt;
    return entry->Size;
}

bool NullRenderer::IsRenderTarget(TextureId id) const {
    const Entry* entry = textures.Find(id);
    return entry && entry->Target;
}

Image NullRenderer::ReadPixels() {
    PixelSize size = TargetSize();
    return Image(size.Width, size.Height);
}

}  // namespace aha::render
