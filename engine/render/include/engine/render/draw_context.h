#pragma once
// What a Drawable gets when it is drawn: the renderer, the camera and its view, and helpers that
// draw local geometry of an object where its Transform puts it.
//
// Geometry handed to the helpers is in the object's local units (Transform::LocalToWorld takes
// it to world units, the view to the target's pixels). A DrawContext lives for one camera's pass.

#include <string_view>

#include "engine/core/camera.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"

namespace aha::render {

class DrawContext {
public:
    DrawContext(Renderer& to, const Camera* through, const Affine2& worldToPixels, PixelSize size)
        : renderer(to), camera(through), view(worldToPixels), target(size) {}

    Renderer& GetRenderer() const { return renderer; }
    // The camera of this pass; nullptr when the world is drawn without one (screen space: one
    // world unit is one screen pixel).
    const Camera* GetCamera() const { return camera; }
    // World units → pixels of the current target (y down). The renderer's view during the pass.
    const Affine2& View() const { return view; }
    PixelSize TargetSize() const { return target; }
    // The sorting order the current drawable is drawn at (see sorting_override.h).
    int SortingOrder() const { return sortingOrder; }

    // Local units of `at` → target pixels.
    Affine2 ToPixels(const Transform& at) const { return view * at.LocalToWorld(); }
    // How many target pixels one local unit of `at` spans (for curve detail and text size).
    float PixelsPerUnit(const Transform& at) const;

    // The helpers set DrawParams::Model from `at` (or take `model`: local → world units).
    void DrawMesh(const Mesh& mesh, const Transform& at, DrawParams params = {}) const;
    void DrawMesh(const Mesh& mesh, const Affine2& model, DrawParams params = {}) const;
    void DrawQuad(Rect local, const Transform& at, DrawParams params = {},
                  Rect uv = {0, 0, 1, 1}) const;
    void DrawText(std::string_view text, const TextStyle& style, Rect localBox,
                  const Transform& at) const;
    // `picture` cut away wherever `mask` has alpha; each placed by its own transform.
    void DrawCutOut(const Mesh& picture, const Transform& pictureAt, DrawParams pictureParams,
                    const Mesh& mask, const Transform& maskAt, DrawParams maskParams) const;

private:
    friend class SceneRenderer;
    Renderer& renderer;
    const Camera* camera;
    Affine2 view;
    PixelSize target;
    int sortingOrder = 0;
};

}  // namespace aha::render
