#pragma once
// The SDL2 backend, in two forms that share every drawing path:
//
//   OpenWindow     a resizable window. The 9:16 game area is letterboxed inside it (black bars);
//                  the screen is that area and ScreenSize() its size in drawable pixels, picked
//                  up at each BeginFrame. SDL chooses the accelerated renderer it finds.
//   OpenOffscreen  SDL's software renderer on an ARGB8888 surface of a fixed size (no window,
//                  no display needed); frames are read back with ReadPixels / SavePng.
//
// Events stay with the app: it polls SDL, hands window resizes nothing (the next BeginFrame
// notices them), and maps pointer positions with WindowToScreen / NormalizedToScreen, which use
// the letterbox of the frame on display.
//
// Erase and layer compositing use custom blend modes where the SDL renderer has them (the
// OpenGL ones) and a CPU pass over read-back pixels where it does not (the software renderer);
// both give the same pixels.
//
// Offscreen, drawing is recorded and run when the frame is read back or the next one begins.
// The surface keeps the last frame's pixels, so only the area where this frame's draws differ
// from the last one's is drawn again, clipped to it; the pixels are those of a full redraw.
//
// In a window, draws into render targets are recorded with the same content keys and run when
// the target is drawn from or read; a target whose draws come to what its texture already holds
// (a cut-out whose picture and mask did not change) is not drawn again.
//
// In both forms a render target has no texture until something is drawn into it (clearing it
// to transparent costs nothing), and then only as much of one as its draws reach, grown as they
// reach further; drawing from it or reading it back makes it whole.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/letterbox.h"
#include "engine/render/renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Color;

namespace aha::render {

struct WindowDef {
    std::string Title = "Aha";
    int Width = 540, Height = 960;  // window size in window coordinates
    bool Resizable = true;
    bool VSync = true;
    bool HighDpi = true;  // drawable in device pixels on high-density displays
    int AspectWidth = 9, AspectHeight = 16;
};

struct OffscreenDef {
    PixelSize Size{1080, 1920};
};

class SdlRenderer final : public Renderer {
public:
    // nullptr, with a log error saying why, when SDL cannot give a window or a renderer.
    static std::unique_ptr<SdlRenderer> OpenWindow(const WindowDef& def = {});
    static std::unique_ptr<SdlRenderer> OpenOffscreen(const OffscreenDef& def = {});
    ~SdlRenderer() override;

    bool IsWindowed() const;
    SDL_Window* Window() const;  // nullptr offscreen
    SDL_Renderer* Native() const;
    const char* BackendName() const;  // SDL's renderer name: "software", "opengl", ...
    // True when erase and layers run on the renderer, false when they take the CPU pass.
    bool HasCustomBlending() const;

    // The game area in drawable pixels (offscreen: the whole surface).
    Letterbox GameArea() const;
    // A point in window coordinates (SDL mouse events) to screen space (pixels of the game area,
    // origin bottom-left, y up). Offscreen, window coordinates are the surface's pixels.
    Vec2 WindowToScreen(Vec2 windowPoint) const;
    // A point in 0..1 of the window (SDL touch-finger events) to screen space.
    Vec2 NormalizedToScreen(Vec2 normalized) const;

    void Present() override;
    TextureId LoadTexture(const std::string& path) override;
    TextureId CreateTexture(const Image& image) override;
    TextureId CreateRenderTarget(PixelSize size) override;
    std::optional<PixelSize> TextureSize(TextureId id) const override;
    bool IsRenderTarget(TextureId id) const override;
    bool RastersAhead() const override;
    void Foresee(TextureId id, PixelSize drawn) override;
    PixelSize ScreenSize() const override;
    Image ReadPixels() override;

protected:
    void SubmitTriangles(std::span<const Vertex> device, std::span<const int> indices,
                         TextureId texture, BlendMode blend) override;
    void BindTarget(TextureId id) override;
    void ClearTarget(aha::Color color) override;
    void ClearOutsideScreen() override;
    void ReleaseTexture(TextureId id) override;
    void CompositeLayer(TextureId layer, float opacity) override;
    void OnBeginFrame() override;
    bool KeepsLayersApart() const override;
    bool IsVector(TextureId id) const override;
    TextureId ResolveVector(TextureId id, PixelSize drawn) override;
    std::optional<TextRaster> RasterizeText(const TextKey& key) override;

private:
    struct State;
    explicit SdlRenderer(std::unique_ptr<State> state);
    TextureId DocumentRaster(TextureId id);
    void RunAheadOfRaster();
    Image ReadNative(PixelSize size);
    Image ReadNative(const SDL_Rect& area);
    void WriteNative(const Image& image, const SDL_Rect& area);
    void EraseOnCpu(TextureId eraser, std::span<const int> indices);
    bool CoverageDrawn(TextureId eraser, std::span<const int> indices, const SDL_Rect& area,
                       Image& coverage);
    // The drawing itself, into ExecTarget (what the hooks record offscreen and run at Flush).
    void DrawTriangles(std::span<const int> indices, TextureId texture, BlendMode blend);
    void DrawClear(SDL_Color color);
    void DrawLayer(TextureId layer, float opacity);
    bool BindNative(TextureId id);
    bool BindExec();
    bool Whole(TextureId id);
    bool HoldInWindow(const SDL_Rect* area, bool keep);
    std::span<const int> InsideClip(std::span<const int> indices);
    PixelSize ExecSize() const;
    // Runs the recorded draws; `frameEnd` when the frame is complete, `mayClip` when the screen
    // may keep last frame's pixels where nothing changed.
    void Flush(bool frameEnd, bool mayClip);
    // In a window: runs the draws render targets were given since (see the .cpp), and draws now.
    void RunInWindow();
    void RunTriangles(TextureId onto, std::span<const int> indices, TextureId texture,
                      BlendMode blend);
    void RunClear(TextureId onto, const SDL_Color& c);
    void RunComposite(TextureId onto, TextureId layer, float opacity);
    std::vector<TextureId> ClippableTargets() const;
    void DrawSplitByOpacity(std::span<const int> indices, SDL_Texture* white);
    void FillSolid(std::span<const int> indices);
    void BlendTextured(TextureId texture, std::span<const int> indices);
    struct CpuCanvas;
    bool OpenCanvas(std::span<const int> indices, CpuCanvas& canvas);
    void CloseCanvas(CpuCanvas& canvas);
    template <typename Fill>
    void FillOnCpu(SDL_Texture* native, std::span<const int> indices, Fill&& fill);
    const std::vector<uint32_t>* PictureTexels(TextureId id);
    void Geometry(SDL_Texture* native, std::span<const int> indices);  // the shared vertices
    void RenderGeometry(SDL_Texture* native, std::span<const int> indices);
    void GeometryInTiles(SDL_Texture* native, std::span<const int> indices);
    bool TileTriangle(std::span<const int> one);

    std::unique_ptr<State> s;
};

}  // namespace aha::render
