/*
 * Turns rectangles, rounded rectangles, ellipses and polygons into indexed triangles appended to a
 * caller's Mesh. Each append takes the current vertex count as its index base, so shapes
 * accumulate without disturbing earlier ones. Rounded rectangles and ellipses build a ring of
 * outline points for a shared fan builder, while polygons go through Triangulate. Except for plain
 * rectangles, texture coordinates come from a point's position within the shape's bounds.
 */
#include "engine/render/shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/triangulate.h"

namespace aha::render {

namespace {

struct Bounds {
    Vec2 Min, Size;
    // Min maps to 0 and the opposite edge to 1; an axis of zero size yields 0 instead of a
    // division by zero.
    Vec2 Uv(Vec2 p) const {
        return {Size.x != 0 ? (p.x - Min.x) / Size.x : 0, Size.y != 0 ? (p.y - Min.y) / Size.y : 0};
    }
};

// A convex outline as a fan around `center`.
void AppendFan(Mesh& mesh, Vec2 center, const std::vector<Vec2>& ring, const Bounds& bounds,
               aha::Color color) {
    if (ring.size() < 3) return;
    const int base = static_cast<int>(mesh.Vertices.size());
    mesh.Vertices.push_back({center, color, bounds.Uv(center)});
    for (Vec2 p : ring) mesh.Vertices.push_back({p, color, bounds.Uv(p)});
    const int count = static_cast<int>(ring.size());
    for (int i = 0; i < count; ++i) {
        // The modulo closes the fan: with base 10 and 4 ring points, the last triangle is 10, 14,
        // 11.
        mesh.Indices.insert(mesh.Indices.end(), {base, base + 1 + i, base + 1 + (i + 1) % count});
    }
}

}  // namespace

int CircleSegments(float radiusPixels) {
    // Written as a negation so that NaN also takes this exit.
    if (!(radiusPixels > 0)) return 8;
    // A chord of angle a deviates r(1 − cos(a/2)) from the arc; keep that at 0.25 px.
    float cosHalf = 1.0f - 0.25f / std::max(radiusPixels, 0.25f);
    float angle = 2.0f * std::acos(Clamp(cosHalf, -1.0f, 1.0f));
    // At radius 100 the angle is about 0.1414, giving 45 segments. For huge radii cosHalf rounds
    // to 1 and the angle to 0, hence the fallback.
    int segments = angle > 0 ? static_cast<int>(std::ceil(2.0f * kPi / angle)) : 256;
    return std::clamp(segments, 8, 256);
}

void AppendRect(Mesh& mesh, Rect rect, aha::Color color, Rect uv) {
    const int base = static_cast<int>(mesh.Vertices.size());
    mesh.Vertices.push_back({{rect.x, rect.y}, color, {uv.x, uv.y}});
    mesh.Vertices.push_back({{rect.x + rect.width, rect.y}, color, {uv.x + uv.width, uv.y}});
    mesh.Vertices.push_back(
        {{rect.x + rect.width, rect.y + rect.height}, color, {uv.x + uv.width, uv.y + uv.height}});
    mesh.Vertices.push_back({{rect.x, rect.y + rect.height}, color, {uv.x, uv.y + uv.height}});
    mesh.Indices.insert(mesh.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void AppendRoundedRect(Mesh& mesh, Rect rect, float radius, int cornerSegments, aha::Color color) {
    // Half the shorter side is the limit, so opposite arcs cannot overlap: a 100 by 40 rect with
    // radius 30 gets 20.
    float r = Clamp(radius, 0.0f, 0.5f * std::min(std::fabs(rect.width), std::fabs(rect.height)));
    if (r <= 0) {
        AppendRect(mesh, rect, color);
        return;
    }
    const int steps = std::max(cornerSegments, 1);
    // Corner centres counter-clockwise from the bottom-right; each arc sweeps a quarter turn.
    const Vec2 centers[4] = {{rect.x + rect.width - r, rect.y + r},
                             {rect.x + rect.width - r, rect.y + rect.height - r},
                             {rect.x + r, rect.y + rect.height - r},
                             {rect.x + r, rect.y + r}};
    std::vector<Vec2> ring;
    ring.reserve(4 * (static_cast<size_t>(steps) + 1));
    for (int corner = 0; corner < 4; ++corner) {
        float start = -0.5f * kPi + corner * 0.5f * kPi;
        // Both arc ends are included; the straight sides are the gaps between one corner's last
        // point and the next corner's first.
        for (int i = 0; i <= steps; ++i) {
            float a = start + 0.5f * kPi * float(i) / float(steps);
            ring.push_back(centers[corner] + Vec2{std::cos(a), std::sin(a)} * r);
        }
    }
    AppendFan(mesh, rect.Center(), ring, {rect.Min(), {rect.width, rect.height}}, color);
}

void AppendEllipse(Mesh& mesh, Vec2 center, Vec2 radii, int segments, aha::Color color) {
    // AppendFan drops rings of fewer than three points.
    const int n = std::max(segments, 3);
    std::vector<Vec2> ring(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float a = 2.0f * kPi * float(i) / float(n);
        ring[i] = {center.x + radii.x * std::cos(a), center.y + radii.y * std::sin(a)};
    }
    AppendFan(mesh, center, ring, {center - radii, radii * 2.0f}, color);
}

bool AppendPolygon(Mesh& mesh, std::span<const Vec2> outline, aha::Color color) {
    std::vector<int> triangles = Triangulate(outline);
    // Returning here leaves the mesh untouched and guards the read of outline[0] below.
    if (triangles.empty()) return false;
    Vec2 lo = outline[0], hi = outline[0];
    for (Vec2 p : outline) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    Bounds bounds{lo, hi - lo};
    const int base = static_cast<int>(mesh.Vertices.size());
    for (Vec2 p : outline) mesh.Vertices.push_back({p, color, bounds.Uv(p)});
    // Triangulate returns positions in the outline, and the vertices were pushed in that order, so
    // adding base is enough.
    for (int index : triangles) mesh.Indices.push_back(base + index);
    return true;
}

}  // namespace aha::render
