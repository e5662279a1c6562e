/*
 * Turns a list of points into a stroked mesh and draws it. Each Draw that has something to show
 * rebuilds the mesh, because the fineness of round joins and caps depends on the current view's
 * scale. The stroke is built at full opacity, and the line's alpha comes in only at the end,
 * through a layer, when it is below 1.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/draw_context.h"
#include "engine/render/shapes.h"
#include "engine/render/view.h"

namespace aha::render {

void LineRenderer::Visit(FieldVisitor& v) {
    v("Points", Points);
    v("Width", Width);
    v("Color", Color);
    v("UseWorldSpace", UseWorldSpace);
    v("Loop", Loop);
    v("Join", Join);
    v("Cap", Cap);
}

void LineRenderer::SetPositionCount(int count) {
    Points.resize(static_cast<size_t>(std::max(count, 0)));
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) {
        log::Error("render: line '" + GetGameObject().Name + "': GetPosition(" +
                   std::to_string(index) + ") outside its " + std::to_string(PositionCount()) +
                   " points");
        return {};
    }
    return Points[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index < 0 || index >= PositionCount()) {
        log::Error("render: line '" + GetGameObject().Name + "': SetPosition(" +
                   std::to_string(index) + ") outside its " + std::to_string(PositionCount()) +
                   " points; ignored");
        return;
    }
    Points[static_cast<size_t>(index)] = position;
}

void LineRenderer::BuildMesh(Mesh& out, float pixelsPerUnit) const {
    out.Clear();
    std::vector<Vec2> flat;
    flat.reserve(Points.size());
    for (const Vec3& p : Points) flat.push_back(p.xy());
    StrokeStyle style;
    style.Width = Width;
    style.Join = Join;
    style.Cap = Cap;
    style.Closed = Loop;
    // CircleSegments counts a full circle of a radius in pixels, while the stroke wants segments
    // per half turn, hence the halving. Width 0.2 at 100 pixels per unit gives a radius of 10
    // pixels.
    style.RoundSegments = std::max(2, CircleSegments(0.5f * Width * pixelsPerUnit) / 2);
    AppendPolyline(out, flat, style, {Color.r, Color.g, Color.b, 1});
}

void LineRenderer::Draw(DrawContext& context) {
    // Written as a negation so that a NaN width is turned away too.
    if (Points.empty() || !(Width > 0) || Color.a <= 0) return;
    // World-space points skip the object's transform, so its scale does not widen the line either.
    Affine2 model = UseWorldSpace ? Affine2{} : GetTransform().LocalToWorld();
    BuildMesh(mesh, PixelsPerUnit(context.View() * model));
    if (mesh.Empty()) return;
    Renderer& renderer = context.GetRenderer();
    if (Color.a >= 1) {
        context.DrawMesh(mesh, model);
        return;
    }
    // Drawn opaque into a layer that then gets the alpha: the overlapping quads at the corners
    // would otherwise come out darker than the rest of the stroke.
    renderer.BeginLayer();
    context.DrawMesh(mesh, model);
    renderer.EndLayer(Color.a);
}

}  // namespace aha::render
