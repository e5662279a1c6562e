/*
 * Forwards draw calls to the renderer after turning each Transform into a local-to-world matrix.
 * Parameters arrive by value, so setting Model leaves the caller's copy unchanged.
 */
#include "engine/render/draw_context.h"

#include "engine/render/view.h"

namespace aha::render {

float DrawContext::PixelsPerUnit(const Transform& at) const {
    // The qualifier is needed: a bare PixelsPerUnit would find this member instead of the free
    // function.
    return render::PixelsPerUnit(ToPixels(at));
}

void DrawContext::DrawMesh(const Mesh& mesh, const Transform& at, DrawParams params) const {
    DrawMesh(mesh, at.LocalToWorld(), params);
}

void DrawContext::DrawMesh(const Mesh& mesh, const Affine2& model, DrawParams params) const {
    // Replaces whatever Model the caller had set.
    params.Model = model;
    renderer.Draw(mesh, params);
}

void DrawContext::DrawQuad(Rect local, const Transform& at, DrawParams params, Rect uv) const {
    params.Model = at.LocalToWorld();
    renderer.DrawQuad(local, params, uv);
}

void DrawContext::DrawText(std::string_view text, const TextStyle& style, Rect localBox,
                           const Transform& at) const {
    renderer.DrawText(text, style, localBox, at.LocalToWorld());
}

void DrawContext::DrawCutOut(const Mesh& picture, const Transform& pictureAt,
                             DrawParams pictureParams, const Mesh& mask, const Transform& maskAt,
                             DrawParams maskParams) const {
    // Picture and mask are placed independently, each by its own transform.
    pictureParams.Model = pictureAt.LocalToWorld();
    maskParams.Model = maskAt.LocalToWorld();
    renderer.DrawCutOut(picture, pictureParams, mask, maskParams);
}

}  // namespace aha::render
