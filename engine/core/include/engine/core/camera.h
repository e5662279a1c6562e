#pragma once
// Orthographic camera and the screen it maps to.
//
// Screen space is in pixels with the origin at the bottom-left and y up. The main camera has a
// half-height of 5 world units, so the portrait screen is 10 world units tall whatever its pixel
// size. A camera with a TargetTexture renders into that render target (an id issued by the
// renderer) instead of the screen; the render module owns drawing, this file only the mapping.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace aha {

class World;

// Pixel size of the screen (or of the letterboxed game area in a window). A World service; the
// app keeps it up to date. Tests get the 1080 × 1920 reference when none is set.
struct Screen {
    int Width = 1080;
    int Height = 1920;
    static Screen Of(const World& world);
};

class Camera final : public Component {
    AHA_COMPONENT(Camera)
public:
    float OrthographicSize = 5;  // half of the view's height, world units
    float Depth = 0;             // lower renders first
    int CullingMask = -1;        // layers drawn (bit per layer index)
    Color Background{0, 0, 0, 1};
    bool ClearToTransparent = false;
    bool IsMain = false;    // the camera input and the canvas use
    int TargetTexture = 0;  // render-target id; 0 renders to the screen

    void Visit(FieldVisitor& v) override;

    // Pixel size of what this camera renders to: the screen, or its target's size when set.
    Vec2 PixelSize() const;
    void SetTargetSize(int width, int height) {
        targetWidth = width;
        targetHeight = height;
    }

    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // World → pixel transform of this camera's view (y up, origin bottom-left).
    Affine2 WorldToPixels() const;
    Rect WorldViewRect() const;

    // The main camera: the first active one marked IsMain, else the first active one that renders
    // to the screen, else nullptr.
    static Camera* Main(const World& world);

private:
    int targetWidth = 0, targetHeight = 0;
};

}  // namespace aha
