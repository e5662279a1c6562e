#include "engine/render/polyline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace aha::render {

namespace {

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 Perp(Vec2 d) { return {-d.y, d.x}; }  // left of d

class StrokeBuilder {
public:
    StrokeBuilder(Mesh& m, aha::Color c) : mesh(m), color(c) {}

    int Add(Vec2 p) {
        mesh.Vertices.push_back({p, color, {}});
        return static_cast<int>(mesh.Vertices.size()) - 1;
    }
    void Triangle(Vec2 a, Vec2 b, Vec2 c) {
        int ia = Add(a), ib = Add(b), ic = Add(c);
        mesh.Indices.insert(mesh.Indices.end(), {ia, ib, ic});
    }
    void Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
        int ia = Add(a), ib = Add(b), ic = Add(c), id = Add(d);
        mesh.Indices.insert(mesh.Indices.end(), {ia, ib, ic, ia, ic, id});
    }
    // A fan around `center` from direction `from` turning by `sweep` radians (sign: direction).
    void Arc(Vec2 center, Vec2 from, float sweep, float radius, int segmentsPerHalfTurn) {
        int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kPi *
                                                           float(segmentsPerHalfTurn))));
        float start = std::atan2(from.y, from.x);
        int c = Add(center);
        int prev = Add(center + Vec2{std::cos(start), std::sin(start)} * radius);
        for (int i = 1; i <= steps; ++i) {
            float a = start + sweep * float(i) / float(steps);
            int next = Add(center + Vec2{std::cos(a), std::sin(a)} * radius);
            mesh.Indices.insert(mesh.Indices.end(), {c, prev, next});
            prev = next;
        }
    }

private:
    Mesh& mesh;
    aha::Color color;
};

// Fills the outer side of the corner at `p` between segments with unit directions d0 and d1.
void Join(StrokeBuilder& b, Vec2 p, Vec2 d0, Vec2 d1, float half, const StrokeStyle& style) {
    float turn = Cross(d0, d1);
    float along = Vec2::Dot(d0, d1);
    if (std::fabs(turn) < 1e-6f && along > 0) return;  // straight on
    // Turning left, the outer side is the right one, and the other way round.
    float side = turn > 0 ? -1.0f : 1.0f;
    Vec2 n0 = Perp(d0) * side, n1 = Perp(d1) * side;
    Vec2 o0 = p + n0 * half, o1 = p + n1 * half;
    if (style.Join == LineJoin::Round) {
        float sweep = std::atan2(Cross(n0, n1), Vec2::Dot(n0, n1));
        b.Arc(p, n0, sweep, half, style.RoundSegments);
        return;
    }
    if (style.Join == LineJoin::Miter) {
        Vec2 bisector = n0 + n1;
        float len = bisector.Length();
        if (len > 1e-6f) {
            Vec2 m = bisector / len;
            float cosHalf = Vec2::Dot(m, n0);  // cos of half the angle between the normals
            float miter = cosHalf > 1e-6f ? half / cosHalf : 1e30f;
            if (miter * 2.0f <= style.MiterLimit * style.Width) {
                Vec2 tip = p + m * miter;
                b.Triangle(p, o0, tip);
                b.Triangle(p, tip, o1);
                return;
            }
        }
    }
    b.Triangle(p, o0, o1);
}

void Cap(StrokeBuilder& b, Vec2 p, Vec2 outward, float half, const StrokeStyle& style) {
    if (style.Cap == LineCap::Round) {
        b.Arc(p, Perp(outward), -kPi, half, style.RoundSegments);
    } else if (style.Cap == LineCap::Square) {
        Vec2 n = Perp(outward) * half, e = outward * half;
        b.Quad(p + n, p - n, p - n + e, p + n + e);
    }
}

}  // namespace

void AppendPolyline(Mesh& mesh, std::span<const Vec2> points, const StrokeStyle& style,
                    aha::Color color) {
    const float half = 0.5f * std::fabs(style.Width);
    if (!(half > 0)) return;
    std::vector<Vec2> pts;
    pts.reserve(points.size());
    for (Vec2 p : points) {
        if (pts.empty() || Vec2::Distance(pts.back(), p) > 1e-6f) pts.push_back(p);
    }
    if (style.Closed && pts.size() > 2 && Vec2::Distance(pts.front(), pts.back()) <= 1e-6f) {
        pts.pop_back();
    }
    StrokeBuilder b(mesh, color);
    if (pts.size() == 1) {
        Cap(b, pts[0], {1, 0}, half, style);
        Cap(b, pts[0], {-1, 0}, half, style);
        return;
    }
    if (pts.size() < 2) return;

    const bool closed = style.Closed && pts.size() > 2;
    const size_t n = pts.size();
    const size_t segments = closed ? n : n - 1;
    auto dir = [&](size_t i) {  // unit direction of segment i
        Vec2 d = pts[(i + 1) % n] - pts[i];
        return d / d.Length();
    };
    for (size_t i = 0; i < segments; ++i) {
        Vec2 a = pts[i], c = pts[(i + 1) % n];
        Vec2 off = Perp(dir(i)) * half;
        b.Quad(a + off, a - off, c - off, c + off);
    }
    for (size_t i = 1; i < segments; ++i) Join(b, pts[i], dir(i - 1), dir(i), half, style);
    if (closed) {
        Join(b, pts[0], dir(n - 1), dir(0), half, style);
    } else {
        Cap(b, pts[0], -dir(0), half, style);
        Cap(b, pts[n - 1], dir(n - 2), half, style);
    }
}

}  // namespace aha::render
