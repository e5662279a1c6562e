#include "engine/ui/image_fill.h"

#include <cmath>
#include <vector>

namespace aha::ui {
namespace {

using render::Mesh;
using render::Vertex;

// Keeps points p (normalised rect space) with Nx·p.x + Ny·p.y ≥ Offset.
struct HalfPlane {
    float Nx = 0, Ny = 0, Offset = 0;
};

// A convex region as an intersection of half-planes.
struct ConvexRegion {
    HalfPlane Planes[2];
    int Count = 0;
};

Vertex LerpVertex(const Vertex& a, const Vertex& b, float t) {
    return {Vec2::Lerp(a.Position, b.Position, t), Color::Lerp(a.Color, b.Color, t),
            Vec2::Lerp(a.Uv, b.Uv, t)};
}

// Sutherland–Hodgman against one plane, measured in the rect's normalised space.
void ClipPolygon(std::vector<Vertex>& poly, const HalfPlane& plane, Rect rect) {
    auto distance = [&](const Vertex& v) {
        float u = rect.width != 0 ? (v.Position.x - rect.x) / rect.width : 0;
        float w = rect.height != 0 ? (v.Position.y - rect.y) / rect.height : 0;
        return plane.Nx * u + plane.Ny * w - plane.Offset;
    };
    std::vector<Vertex> out;
    out.reserve(poly.size() + 2);
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vertex& a = poly[i];
        const Vertex& b = poly[(i + 1) % poly.size()];
        float da = distance(a), db = distance(b);
        if (da >= 0) out.push_back(a);
        if ((da >= 0) != (db >= 0)) out.push_back(LerpVertex(a, b, da / (da - db)));
    }
    poly.swap(out);
}

// The wedge swept from `startDeg` by `sweepDeg` (≤ 180, sign = direction) around `centre`.
ConvexRegion Wedge(Vec2 centre, float startDeg, float sweepDeg) {
    float a0 = startDeg * kDegToRad;
    float a1 = (startDeg + sweepDeg) * kDegToRad;
    float dir = sweepDeg >= 0 ? 1.0f : -1.0f;
    Vec2 d0{std::cos(a0), std::sin(a0)};
    Vec2 d1{std::cos(a1), std::sin(a1)};
    // cross(d0, q)·dir ≥ 0 and cross(q, d1)·dir ≥ 0 with q = p − centre.
    HalfPlane first{-d0.y * dir, d0.x * dir, 0};
    first.Offset = first.Nx * centre.x + first.Ny * centre.y;
    HalfPlane second{d1.y * dir, -d1.x * dir, 0};
    second.Offset = second.Nx * centre.x + second.Ny * centre.y;
    return {{first, second}, 2};
}

// Where a radial fill pivots, and the direction its sweep starts from.
struct RadialFrame {
    Vec2 Centre;
    float StartDeg = 0;
    float Span = 360;
};

RadialFrame FrameFor(FillMethod method, int origin, float dir) {
    origin = ((origin % 4) + 4) % 4;
    switch (method) {
        case FillMethod::Radial90: {
            // Pivot in a corner; the sweep runs from one of its edges to the other.
            static const Vec2 kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static const float kInward[4] = {45, -45, -135, 135};
            return {kCorners[origin], kInward[origin] - dir * 45, 90};
        }
        case FillMethod::Radial180: {
            // Pivot in the middle of an edge; the sweep runs from that edge back to it.
            static const Vec2 kEdges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static const float kInward[4] = {90, 0, -90, 180};
            return {kEdges[origin], kInward[origin] - dir * 90, 180};
        }
        default: {
            // Pivot at the centre; the sweep starts pointing at the origin side.
            static const float kTowards[4] = {-90, 0, 90, 180};
            return {{0.5f, 0.5f}, kTowards[origin], 360};
        }
    }
}

ConvexRegion OnePlane(float nx, float ny, float offset) {
    ConvexRegion r;
    r.Planes[0] = {nx, ny, offset};
    r.Count = 1;
    return r;
}

void AppendRegion(const Mesh& mesh, Rect rect, const ConvexRegion& region, Mesh& out) {
    std::vector<Vertex> poly;
    for (size_t t = 0; t + 2 < mesh.Indices.size(); t += 3) {
        poly.clear();
        for (int k = 0; k < 3; ++k) {
            int index = mesh.Indices[t + k];
            if (index < 0 || index >= static_cast<int>(mesh.Vertices.size())) break;
            poly.push_back(mesh.Vertices[index]);
        }
        if (poly.size() != 3) continue;
        for (int p = 0; p < region.Count && poly.size() >= 3; ++p) {
            ClipPolygon(poly, region.Planes[p], rect);
        }
        if (poly.size() < 3) continue;
        int base = static_cast<int>(out.Vertices.size());
        out.Vertices.insert(out.Vertices.end(), poly.begin(), poly.end());
        for (int k = 1; k + 1 < static_cast<int>(poly.size()); ++k) {
            out.Indices.insert(out.Indices.end(), {base, base + k, base + k + 1});
        }
    }
}

void AppendCopy(const Mesh& mesh, Mesh& out) {
    int base = static_cast<int>(out.Vertices.size());
    out.Vertices.insert(out.Vertices.end(), mesh.Vertices.begin(), mesh.Vertices.end());
    for (int i : mesh.Indices) out.Indices.push_back(base + i);
}

}  // namespace

void AppendFilled(const Mesh& mesh, Rect rect, const FillSettings& fill, Mesh& out) {
    float amount = Clamp01(fill.Amount);
    if (amount <= 0) return;
    if (amount >= 1) {
        AppendCopy(mesh, out);
        return;
    }
    switch (fill.Method) {
        case FillMethod::Horizontal:
            // Origin left keeps u ≤ amount; origin right keeps u ≥ 1 − amount.
            AppendRegion(mesh, rect,
                         fill.Origin == 1 ? OnePlane(1, 0, 1 - amount) : OnePlane(-1, 0, -amount),
                         out);
            return;
        case FillMethod::Vertical:
            AppendRegion(mesh, rect,
                         fill.Origin == 1 ? OnePlane(0, 1, 1 - amount) : OnePlane(0, -1, -amount),
                         out);
            return;
        default:
            break;
    }
    float dir = fill.Clockwise ? -1.0f : 1.0f;  // angles grow counter-clockwise (y up)
    RadialFrame frame = FrameFor(fill.Method, fill.Origin, dir);
    float sweep = frame.Span * amount;
    // A wedge wider than half a turn is not convex: cut it into two that are.
    float first = sweep > 180 ? 180 : sweep;
    AppendRegion(mesh, rect, Wedge(frame.Centre, frame.StartDeg, dir * first), out);
    if (sweep > 180) {
        AppendRegion(mesh, rect,
                     Wedge(frame.Centre, frame.StartDeg + dir * 180, dir * (sweep - 180)), out);
    }
}

}  // namespace aha::ui
