#pragma once
// The null backend, for logic tests and headless runs that need no pixels.
//
// It accepts every call and draws nothing. Textures are real entries with real sizes (image files
// are decoded once to learn theirs, and a bad file logs the same error as the drawing backends),
// statistics count what would have been drawn, and ReadPixels answers with a transparent image of
// the target's size.

#include <string>

#include "engine/render/renderer.h"
#include "engine/render/texture_table.h"

namespace aha::render {

class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(PixelSize screen = {1080, 1920});

    TextureId LoadTexture(const std::string& path) override;
    TextureId CreateTexture(const Image& image) override;
    TextureId CreateRenderTarget(PixelSize size) override;
    std::optional<PixelSize> TextureSize(TextureId id) const override;
    bool IsRenderTarget(TextureId id) const override;
    PixelSize ScreenSize() const override { return screen; }
    void SetScreenSize(PixelSize size) { screen = size; }
    Image ReadPixels() override;

protected:
    void SubmitTriangles(std::span<const Vertex>, std::span<const int>, TextureId,
                         BlendMode) override {}
    void BindTarget(TextureId) override {}
    void ClearTarget(aha::Color) override {}
    void ReleaseTexture(TextureId id) override { textures.Remove(id); }
    void CompositeLayer(TextureId, float) override {}
    std::optional<TextRaster> RasterizeText(const TextKey&) override { return std::nullopt; }

private:
    struct Entry {
        PixelSize Size;
        bool Target = false;
    };
    TextureTable<Entry> textures;
    PixelSize screen;
};

}  // namespace aha::render
