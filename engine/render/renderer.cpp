/*
 * Checks meshes, maps them through model and view to target pixels and hands them to the backend's
 * SubmitTriangles. Quads and text end in Draw, so its checks and counts cover them too. Layers
 * send drawing to pooled scratch targets, tracked on a stack, and EndLayer composites them back.
 * Target, view and frame number are shared state that BeginFrame sets up, so it comes before a
 * frame's drawing.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "engine/core/log.h"
#include "engine/render/font_library.h"
#include "engine/render/view.h"

namespace aha::render {

namespace {

aha::Color Multiply(aha::Color p, aha::Color q) {
    return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a};
}

// Vector textures are rasterised at most this many pixels per side.
constexpr int kMaxVectorPixels = 4096;

int ClampVectorPixels(float v) {
    // Written as a negation so that NaN, which fails every comparison, also becomes 1. Otherwise
    // 300.6 gives 301 and 5000 gives 4096.
    if (!(v >= 1)) return 1;
    if (v > kMaxVectorPixels) return kMaxVectorPixels;
    return static_cast<int>(std::lround(v));
}

}  // namespace

// Orders by everything that shapes the raster. A field added to the key must go into both ties, or
// texts differing only in it would share a cache entry. Colour is left out because DrawText
// applies it as a tint.
bool Renderer::TextKey::operator<(const TextKey& o) const {
    return std::tie(FontPath, PixelSize, Text, WrapPixels, Align) <
           std::tie(o.FontPath, o.PixelSize, o.Text, o.WrapPixels, o.Align);
}

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

FontLibrary& Renderer::Fonts() {
    if (!fonts) fonts = std::make_unique<FontLibrary>();
    return *fonts;
}

void Renderer::SetDefaultFonts(std::string regular, std::string bold) {
    Fonts().SetDefaults(std::move(regular), std::move(bold));
}

// ---- frame ----------------------------------------------------------------------------------

void Renderer::BeginFrame(aha::Color clear) {
    if (!layers.empty()) {
        log::Error("render: " + std::to_string(layers.size()) +
                   " layer(s) were still open when the next frame began; their drawing is dropped."
                   " Pair every BeginLayer with EndLayer.");
        // Slots left InUse would be neither reused nor freed. A negative index marks a layer that
        // never got a scratch target.
        for (const OpenLayer& open : layers) {
            if (open.PoolIndex >= 0) layerPool[open.PoolIndex].InUse = false;
        }
        layers.clear();
    }
    // Raised first, because the cache ages checked below are measured against it.
    ++frameNumber;
    stats = {};
    // Comes before ScreenSize is read: the SDL backend picks up the current output size here.
    OnBeginFrame();
    FreeUnusedLayers();
    target = {};
    BindTarget({});
    view = ScreenView(ScreenSize());
    // Before ClearTarget, since the SDL backend blackens the whole window here, the game area
    // included.
    ClearOutsideScreen();
    ClearTarget(clear);
}

void Renderer::Clear(aha::Color color) {
    ClearTarget(color);
}

// ---- drawing --------------------------------------------------------------------------------

void Renderer::Draw(std::span<const Vertex> vertices, std::span<const int> indices,
                    const DrawParams& params) {
    if (indices.empty()) return;
    if (indices.size() % 3 != 0) {
        log::Error("render: a mesh has " + std::to_string(indices.size()) +
                   " indices, not a multiple of 3; it is not drawn");
        return;
    }
    // One bad index drops the whole mesh, before anything is submitted: the backend looks vertices
    // up by these values without checking them again.
    for (int index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= vertices.size()) {
            log::Error("render: a mesh index (" + std::to_string(index) + ") is outside its " +
                       std::to_string(vertices.size()) + " vertices; it is not drawn");
            return;
        }
    }
    TextureId texture = params.Texture;
    if (texture && !IsLive(texture)) {
        // insert succeeds only the first time, so a stale id is logged once and not every frame.
        if (reportedStale.insert(texture).second) {
            log::Error("render: a draw names a destroyed or unknown texture (slot " +
                       std::to_string(texture.Slot) + "); the placeholder is shown instead");
        }
        texture = missing;
    }

    Affine2 toPixels = view * params.Model;
    deviceScratch.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        // v is flipped, from growing upward in the caller's coordinates to growing downward in the
        // image: 0.25 becomes 0.75.
        deviceScratch[i] = {
            toPixels.Apply(v.Position), Multiply(v.Color, params.Tint), {v.Uv.x, 1.0f - v.Uv.y}};
    }
    // Has to follow the loop above, because the raster size is worked out from the pixel
    // positions.
    if (texture && IsVector(texture)) {
        texture = ResolveVector(texture, DrawnSize(deviceScratch, indices, texture));
    }
    ++stats.DrawCalls;
    stats.Triangles += static_cast<int>(indices.size() / 3);
    SubmitTriangles(deviceScratch, indices, texture, params.Blend);
}

// The pixel size the whole texture would have on the target, from the affine map between the
// uv and the pixel positions of the first triangle whose uv is not degenerate. Exact for quads,
// rotated or not, which is how vector images are drawn.
PixelSize Renderer::DrawnSize(std::span<const Vertex> device, std::span<const int> indices,
                              TextureId texture) const {
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vertex& v0 = device[indices[t]];
        const Vertex& v1 = device[indices[t + 1]];
        const Vertex& v2 = device[indices[t + 2]];
        Vec2 du1 = v1.Uv - v0.Uv, du2 = v2.Uv - v0.Uv;
        float det = du1.x * du2.y - du2.x * du1.y;
        // No area in uv means the map has no inverse; the next triangle is tried.
        if (std::fabs(det) < 1e-9f) continue;
        Vec2 dp1 = v1.Position - v0.Position, dp2 = v2.Position - v0.Position;
        // M = [dp1 dp2] · inverse([du1 du2]); its columns are the pixel steps of one u and one v.
        float i00 = du2.y / det, i01 = -du2.x / det, i10 = -du1.y / det, i11 = du1.x / det;
        // For a quad 200 pixels wide showing u from 0 to 0.5, dp1 is (200, 0), i00 is 2 and i10 is
        // 0, so perU is 400 pixels long: the width of the whole texture, not of the part shown.
        Vec2 perU = dp1 * i00 + dp2 * i10;
        Vec2 perV = dp1 * i01 + dp2 * i11;
        return {ClampVectorPixels(perU.Length()), ClampVectorPixels(perV.Length())};
    }
    return TextureSize(texture).value_or(PixelSize{1, 1});
}

// The counterpart of DrawnSize for a rectangle that shows a whole texture, needing no mesh. It
// measures edge lengths, not the bounding box, so at scale 1 a 100 by 50 rectangle gives 100 by 50
// at any rotation.
PixelSize DrawnPixels(const Affine2& toPixels, Rect local) {
    const Vec2 corner = toPixels.Apply(Vec2{local.x, local.y});
    const Vec2 perU = toPixels.Apply(Vec2{local.x + local.width, local.y}) - corner;
    const Vec2 perV = toPixels.Apply(Vec2{local.x, local.y + local.height}) - corner;
    return {ClampVectorPixels(perU.Length()), ClampVectorPixels(perV.Length())};
}

void Renderer::DrawQuad(Rect rect, const DrawParams& params, Rect uv) {
    const aha::Color white = aha::Color::White();
    const Vertex quad[4] = {
        {{rect.x, rect.y}, white, {uv.x, uv.y}},
        {{rect.x + rect.width, rect.y}, white, {uv.x + uv.width, uv.y}},
        {{rect.x + rect.width, rect.y + rect.height}, white, {uv.x + uv.width, uv.y + uv.height}},
        {{rect.x, rect.y + rect.height}, white, {uv.x, uv.y + uv.height}},
    };
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    Draw(quad, kQuadIndices, params);
}

void Renderer::DrawText(std::string_view text, const TextStyle& style, Rect box,
                        const Affine2& model) {
    if (text.empty() || !(style.Size > 0)) return;
    float pixelsPerUnit = PixelsPerUnit(view * model);
    if (!(pixelsPerUnit > 0)) return;
    int pixelSize = FontLibrary::ClampPixelSize(style.Size * pixelsPerUnit);
    // Divides by the clamped size, so the text keeps its height of style.Size units even where the
    // raster had to be smaller or larger. Size 0.5 rasterised at 32 pixels gives 1/64 unit per
    // pixel.
    float unitsPerPixel = style.Size / static_cast<float>(pixelSize);
    int wrapPixels = 0;
    // At least 1, because 0 stands for no wrapping.
    if (style.Wrap) wrapPixels = std::max(1, static_cast<int>(box.width / unitsPerPixel));

    TextKey key{Fonts().PathFor(style), pixelSize, std::string(text), wrapPixels, style.Horizontal};
    std::optional<TextRaster> raster = RasterizeText(key);
    ++stats.TextDraws;
    if (!raster) return;

    float w = raster->Size.Width * unitsPerPixel, h = raster->Size.Height * unitsPerPixel;
    // Text wider than its box overhangs: centred, a width of 14 in a box of 10 starts 2 units left
    // of it. Vertically, y grows upward, so Bottom is box.y.
    float x = style.Horizontal == HAlign::Left     ? box.x
              : style.Horizontal == HAlign::Center ? box.x + (box.width - w) * 0.5f
                                                   : box.x + box.width - w;
    float y = style.Vertical == VAlign::Bottom   ? box.y
              : style.Vertical == VAlign::Middle ? box.y + (box.height - h) * 0.5f
                                                 : box.y + box.height - h;
    // Whole-pixel placement keeps glyphs crisp: a raster shifted by a fraction of a pixel and
    // sampled nearest drops or doubles columns. Only for unrotated text, the usual case.
    Affine2 toPixels = view * model;
    if (std::fabs(toPixels.b) < 1e-4f && std::fabs(toPixels.c) < 1e-4f &&
        std::fabs(toPixels.a) > 1e-6f && std::fabs(toPixels.d) > 1e-6f) {
        // The raster's top left corner, y growing upward. The pixel error is divided by the signed
        // scale to get local units: a corner at 10.3 with a scale of 2 moves x by -0.15.
        Vec2 corner = toPixels.Apply(Vec2{x, y + h});
        x += (std::round(corner.x) - corner.x) / toPixels.a;
        y += (std::round(corner.y) - corner.y) / toPixels.d;
    }
    DrawQuad({x, y, w, h}, {raster->Texture, BlendMode::Alpha, style.Color, model});
}

// Repeats DrawText's size arithmetic, so both agree when given the same pixels per unit. Wrapping
// follows wrapWidth alone; style.Wrap is not consulted here.
Vec2 Renderer::MeasureText(std::string_view text, const TextStyle& style, float wrapWidth,
                           float pixelsPerUnit) {
    if (text.empty() || !(style.Size > 0) || !(pixelsPerUnit > 0)) return {};
    int pixelSize = FontLibrary::ClampPixelSize(style.Size * pixelsPerUnit);
    float unitsPerPixel = style.Size / static_cast<float>(pixelSize);
    int wrapPixels = wrapWidth > 0 ? std::max(1, static_cast<int>(wrapWidth / unitsPerPixel)) : 0;
    auto size = Fonts().Measure(Fonts().PathFor(style), pixelSize, text, wrapPixels);
    if (!size) return {};
    return {size->Width * unitsPerPixel, size->Height * unitsPerPixel};
}

// ---- layers ---------------------------------------------------------------------------------

int Renderer::AcquireLayer(PixelSize size) {
    for (size_t i = 0; i < layerPool.size(); ++i) {
        // Where the backend keeps layers apart, a slot used earlier in this frame is passed over
        // even when free, so two layers of one frame never share a texture.
        if (!layerPool[i].InUse && layerPool[i].Size == size &&
            !(KeepsLayersApart() && layerPool[i].LastUse == frameNumber)) {
            layerPool[i].InUse = true;
            layerPool[i].LastUse = frameNumber;
            return static_cast<int>(i);
        }
    }
    TextureId texture = CreateRenderTarget(size);
    if (!IsRenderTarget(texture)) return -1;
    layerPool.push_back({texture, size, true, frameNumber});
    return static_cast<int>(layerPool.size() - 1);
}

// Erasing shifts the later slots, which would spoil the PoolIndex of an open layer; BeginFrame
// therefore calls this once the layer stack is empty. Walking backward keeps the indices still to
// be visited valid.
void Renderer::FreeUnusedLayers() {
    for (size_t i = layerPool.size(); i-- > 0;) {
        if (!layerPool[i].InUse && frameNumber - layerPool[i].LastUse > kCacheFrames) {
            ReleaseTexture(layerPool[i].Texture);
            layerPool.erase(layerPool.begin() + static_cast<long>(i));
        }
    }
}

void Renderer::BeginLayer() {
    ++stats.Layers;
    int index = AcquireLayer(TargetSize());
    // Pushed even when no target was acquired, so that the matching EndLayer pops this entry and
    // not an outer layer's.
    layers.push_back({index, target});
    if (index < 0) {
        // Without a scratch target the content goes straight to the target: visible, merely
        // not cut, which beats losing it.
        log::Error("render: cannot create a layer target; drawing goes to the target directly");
        return;
    }
    target = layerPool[index].Texture;
    BindTarget(target);
    ClearTarget(aha::Color::Clear());
}

void Renderer::EndLayer(float opacity) {
    if (layers.empty()) {
        log::Error("render: EndLayer without BeginLayer; ignored");
        return;
    }
    OpenLayer open = layers.back();
    layers.pop_back();
    // Such a layer never switched targets, so there is nothing to restore or composite, and the
    // opacity has no effect.
    if (open.PoolIndex < 0) return;
    // Restored before compositing, because CompositeLayer draws into the current target.
    target = open.PreviousTarget;
    BindTarget(target);
    CompositeLayer(layerPool[open.PoolIndex].Texture, Clamp01(opacity));
    layerPool[open.PoolIndex].InUse = false;
    layerPool[open.PoolIndex].LastUse = frameNumber;
}

void Renderer::DrawCutOut(const Mesh& picture, const DrawParams& pictureParams, const Mesh& mask,
                          const DrawParams& maskParams) {
    // The layer confines the erase to the picture; drawn straight to the target, the mask would
    // also cut what lies beneath.
    BeginLayer();
    Draw(picture, pictureParams);
    DrawParams erase = maskParams;
    erase.Blend = BlendMode::Erase;
    Draw(mask, erase);
    EndLayer();
}

// ---- textures and targets -------------------------------------------------------------------

void Renderer::DestroyTexture(TextureId id) {
    // The placeholder is refused as well, since draws with stale textures fall back on it.
    if (!id || id == missing || !IsLive(id)) return;
    for (const PooledLayer& pooled : layerPool) {
        if (pooled.Texture == id) return;  // owned by the layer pool, not by the caller
    }
    // Drawing returns to the screen before the texture goes, so the current target never names a
    // released one.
    if (target == id) {
        target = {};
        BindTarget({});
    }
    ReleaseTexture(id);
}

void Renderer::SetRenderTarget(TextureId id) {
    // An empty id passes, as it means the screen. The view is not touched, so a caller switching
    // to a target of another size has to set one.
    if (id && !IsRenderTarget(id)) {
        log::Error(
            "render: SetRenderTarget with a texture that is not a live render target "
            "(slot " +
            std::to_string(id.Slot) + "); the target is unchanged");
        return;
    }
    target = id;
    BindTarget(id);
}

PixelSize Renderer::TargetSize() const {
    if (!target) return ScreenSize();
    return TextureSize(target).value_or(ScreenSize());
}

}  // namespace aha::render
