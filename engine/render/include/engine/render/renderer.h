#pragma once
// The renderer: one interface over the SDL window, the offscreen software target and the null
// backend (see sdl_renderer.h and null_renderer.h).
//
// Drawing model. Everything is indexed triangles with per-vertex position, colour and uv, an
// optional texture and a blend mode. A draw's positions go through its model transform into the
// space of the current view, and the view maps that space onto the current target's pixels
// (view.h builds views; the default after BeginFrame is the engine's screen space). Colours are
// straight (not premultiplied) alpha.
//
// Targets. The screen, or a render target texture. On a window the screen is the letterboxed
// 9:16 game area: ScreenSize() is its size in pixels and the black bars are out of reach.
//
// Layers and cut-out. BeginLayer() redirects drawing into a transparent scratch target of the
// current target's size; draws with BlendMode::Erase then cut it away where they cover it, and
// EndLayer() lays the result over what was beneath. DrawCutOut() is the one-call form: a picture
// made transparent wherever a mask has alpha (the scratch-off picture).
//
// Textures are owned by the renderer and named by TextureId values; a destroyed texture's id
// reads as stale. Bad files never crash: they log an error and give MissingTexture(), a magenta
// placeholder that shows on screen where the picture should be.
//
// Not thread-safe: main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"
#include "engine/render/pixel_size.h"
#include "engine/render/text_style.h"
#include "engine/render/texture_id.h"

namespace aha::render {

class FontLibrary;

enum class BlendMode : uint8_t {
    Alpha,     // source over destination
    Additive,  // destination + source × source alpha
    // Destination × (1 − source alpha), colour and alpha alike: removes the target where the
    // source covers it. Used inside a layer or on a render texture; the source colour is unused.
    Erase,
};

struct DrawParams {
    TextureId Texture{};  // none: vertex colours only
    BlendMode Blend = BlendMode::Alpha;
    aha::Color Tint = aha::Color::White();  // multiplies every vertex colour, alpha included
    Affine2 Model{};                        // mesh space → the current view's space
};

// Counters since the last BeginFrame; the null backend counts what it would have drawn.
struct RenderStats {
    int DrawCalls = 0;  // triangle batches handed to the backend
    int Triangles = 0;
    int TextDraws = 0;  // texts that reached the backend
    int Layers = 0;     // BeginLayer calls
    int CpuPasses = 0;  // compositing steps done on the CPU (targets without custom blending)
    int Rasters = 0;    // SVG rasters the frame made itself, none of them asked for ahead
};

// Frames a cache entry (text, vector-image size, layer target) may go unused before it is freed.
inline constexpr long kCacheFrames = 120;

class Renderer : public Object {
public:
    Renderer();
    ~Renderer() override;

    // ---- frame -------------------------------------------------------------------------------
    // Starts a frame: target back to the screen, view to ScreenView(ScreenSize()), statistics
    // reset, unused cache entries freed, the screen cleared to `clear` (window bars to black).
    // A window picks up a resize here, so ScreenSize() is constant during a frame.
    void BeginFrame(aha::Color clear = aha::Color::Black());
    // Clears the current target (on a window: the game area only).
    void Clear(aha::Color color);
    // Shows the frame (window); nothing elsewhere.
    virtual void Present() {}
    long FrameNumber() const { return frameNumber; }

    // ---- view --------------------------------------------------------------------------------
    void SetView(const Affine2& toPixels) { view = toPixels; }
    const Affine2& View() const { return view; }

    // ---- drawing -----------------------------------------------------------------------------
    // Indices come in threes; a mesh with an out-of-range index is skipped with a log error.
    void Draw(std::span<const Vertex> vertices, std::span<const int> indices,
              const DrawParams& params = {});
    void Draw(const Mesh& mesh, const DrawParams& params = {}) {
        Draw(mesh.Vertices, mesh.Indices, params);
    }
    // A rectangle of the model space with the texture's `uv` part stretched over it (uv y up).
    void DrawQuad(Rect rect, const DrawParams& params = {}, Rect uv = {0, 0, 1, 1});
    // `text` (UTF-8) aligned inside `box` of the model space. Rasterised once per font file,
    // pixel size, text, wrap width and alignment, and reused while it keeps being drawn; the
    // colour is applied as a tint. A missing font logs once and draws nothing.
    void DrawText(std::string_view text, const TextStyle& style, Rect box,
                  const Affine2& model = {});
    // Size of the text in the style's units when set at `pixelsPerUnit` pixels per unit and
    // wrapped at `wrapWidth` (0: at line breaks only). {0, 0} for an empty text or missing font.
    Vec2 MeasureText(std::string_view text, const TextStyle& style, float wrapWidth = 0,
                     float pixelsPerUnit = 1);
    // Fonts used by TextStyle faces when the style names no file.
    void SetDefaultFonts(std::string regular, std::string bold);

    // ---- layers and cut-out ------------------------------------------------------------------
    // Layers nest. The view is kept; the layer has the pixel geometry of the target it covers.
    void BeginLayer();
    // Composites the innermost layer over the target it was begun on, scaled by `opacity`.
    void EndLayer(float opacity = 1);
    int LayerDepth() const { return static_cast<int>(layers.size()); }
    // Draws `picture`, transparent wherever `mask` has alpha (mask alpha 1: fully cut away).
    // The mask's texture and blend are its own; its Blend field is ignored (always Erase).
    void DrawCutOut(const Mesh& picture, const DrawParams& pictureParams, const Mesh& mask,
                    const DrawParams& maskParams);

    // ---- textures ----------------------------------------------------------------------------
    // A PNG (or any format SDL_image reads) or an SVG, which is rasterised at the size it is
    // drawn at (a cached variant per pixel size). Each call loads the file anew: callers keep
    // the id (one per file). Failure: log error, MissingTexture().
    virtual TextureId LoadTexture(const std::string& path) = 0;
    // A texture with the image's pixels (straight alpha). An empty image gives MissingTexture().
    virtual TextureId CreateTexture(const Image& image) = 0;
    // A texture to draw into (SetRenderTarget), cleared to transparent. Sizes are clamped to
    // 1..8192 per side.
    virtual TextureId CreateRenderTarget(PixelSize size) = 0;
    // Frees the texture; stale ids and MissingTexture() are ignored. The screen is the target
    // again if the texture was the current one.
    void DestroyTexture(TextureId id);
    // Size in pixels (for an SVG its document size); nullopt for a stale or empty id.
    virtual std::optional<PixelSize> TextureSize(TextureId id) const = 0;
    bool IsLive(TextureId id) const { return TextureSize(id).has_value(); }
    // True for a live texture made by CreateRenderTarget.
    virtual bool IsRenderTarget(TextureId id) const = 0;
    TextureId MissingTexture() const { return missing; }
    // True when Foresee rasterises ahead (off the frame, on a worker thread); callers need not
    // work out sizes for it otherwise.
    virtual bool RastersAhead() const { return false; }
    // Starts rasterising the SVG texture `id` as it will be drawn at `drawn` pixels (the pixels
    // its whole quad spans: DrawnPixels), so that its first draw at that size takes that raster
    // instead of making one. Anything else (no SVG, a stale id, a size already held) is ignored.
    virtual void Foresee(TextureId /*id*/, PixelSize /*drawn*/) {}

    // ---- targets -----------------------------------------------------------------------------
    // none = the screen. A stale id or one that is not a render target logs an error and keeps
    // the current target.
    void SetRenderTarget(TextureId target);
    TextureId RenderTarget() const { return target; }
    PixelSize TargetSize() const;
    virtual PixelSize ScreenSize() const = 0;

    // ---- read back ---------------------------------------------------------------------------
    // The current target's pixels (on a window: the game area, read before Present, which
    // leaves the back buffer undefined). The null backend answers with a transparent image of
    // the target's size.
    virtual Image ReadPixels() = 0;
    bool SavePng(const std::string& path) { return ReadPixels().SavePng(path); }

    const RenderStats& Stats() const { return stats; }

protected:
    struct TextRaster {
        TextureId Texture;
        PixelSize Size;
    };
    struct TextKey {
        std::string FontPath;
        int PixelSize = 0;
        std::string Text;
        int WrapPixels = 0;  // 0: no wrapping
        HAlign Align = HAlign::Left;
        bool operator<(const TextKey& o) const;
    };

    // Backend hooks. Positions reaching SubmitTriangles are in target pixels (y down) and uv in
    // texture coordinates with the origin at the top-left; colours have the tint applied.
    // Textures handed to hooks are live.
    virtual void SubmitTriangles(std::span<const Vertex> device, std::span<const int> indices,
                                 TextureId texture, BlendMode blend) = 0;
    virtual void BindTarget(TextureId id) = 0;
    virtual void ClearTarget(aha::Color color) = 0;
    // Whole window black, before the game area is cleared.
    virtual void ClearOutsideScreen() {}
    virtual void ReleaseTexture(TextureId id) = 0;
    // Lays `layer` (premultiplied content of the current target's size) over the current target.
    virtual void CompositeLayer(TextureId layer, float opacity) = 0;
    virtual void OnBeginFrame() {}
    // True when each layer of a frame should get a texture of its own, not one another layer
    // of the same frame used: a backend that redraws only what changed compares a layer with
    // what it held the frame before.
    virtual bool KeepsLayersApart() const { return false; }
    virtual bool IsVector(TextureId) const { return false; }
    // The variant of a vector texture rasterised at `drawn` pixels.
    virtual TextureId ResolveVector(TextureId id, PixelSize /*drawn*/) { return id; }
    // The rasterised text, or nullopt when nothing is to be drawn (missing font, null backend).
    virtual std::optional<TextRaster> RasterizeText(const TextKey& key) = 0;

    void SetMissingTexture(TextureId id) { missing = id; }
    FontLibrary& Fonts();
    RenderStats& MutableStats() { return stats; }

private:
    struct PooledLayer {
        TextureId Texture;
        PixelSize Size;
        bool InUse = false;
        long LastUse = 0;
    };
    struct OpenLayer {
        int PoolIndex = 0;
        TextureId PreviousTarget;
    };

    PixelSize DrawnSize(std::span<const Vertex> device, std::span<const int> indices,
                        TextureId texture) const;
    int AcquireLayer(PixelSize size);
    void FreeUnusedLayers();

    Affine2 view;
    TextureId target;
    TextureId missing;
    long frameNumber = 0;
    RenderStats stats;
    std::vector<Vertex> deviceScratch;
    std::vector<PooledLayer> layerPool;
    std::vector<OpenLayer> layers;
    std::unordered_set<TextureId> reportedStale;
    std::unique_ptr<FontLibrary> fonts;
};

// The pixels per side that a quad over `local` (its uv spanning the whole texture) covers once
// `toPixels` (local units → target pixels) maps it: the size a draw of it rasterises an SVG at.
PixelSize DrawnPixels(const Affine2& toPixels, Rect local);

}  // namespace aha::render
