#pragma once
// Draws a World: every camera's view of the hierarchy, render-texture cameras first.
//
// One frame (Render):
//   1. BeginFrame, the screen cleared to the first screen camera's Background (transparent with
//      ClearToTransparent; black without any screen camera).
//   2. Cameras with a TargetTexture, by Depth: each clears its texture to transparent and draws
//      into it, so a later draw in the same frame (a raw image showing it) sees this frame's
//      content. A camera whose texture is stale or not a render target is skipped (logged once).
//   3. Screen cameras by Depth (equal depths in hierarchy order), each drawing over the last.
//      With none, the hierarchy is drawn once in screen space (a world unit is a screen pixel),
//      which is how a canvas without a camera lays itself out.
// Per camera: a depth-first walk in hierarchy order over active objects; an object whose layer is
// outside the camera's CullingMask does not draw (its children still may); every enabled
// Drawable component draws, stably sorted by sorting order (sorting_override.h).
// The frame ends with the screen as target and the screen-space view, ready for overlays;
// Present is the caller's.

#include <set>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace aha::render {

class Drawable;

class SceneRenderer {
public:
    explicit SceneRenderer(Renderer& to) : renderer(to) {}

    void Render(World& world);
    // Draws `world` through `camera` (nullptr: screen space) into the current target, without
    // clearing. For tools and tests; Render does this per camera.
    void DrawThrough(World& world, const Camera* camera);

    Renderer& GetRenderer() const { return renderer; }

private:
    struct Item {
        Drawable* Target;
        int Order;
    };
    void Collect(GameObject& object, int inheritedOrder, unsigned mask);

    Renderer& renderer;
    std::vector<Item> items;
    std::set<int> reportedTargets;
};

}  // namespace aha::render
