#include "engine/render/polyline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace aha::render {

namespace {

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
Vec2 Perp(Vec2 d) {
    return {-d.y, d.x};
}  // left of d

// Rasterisers leave hairline gaps where a vertex sits in the middle of another triangle's edge
// (a T-junction). So every segment quad is split at its centre line, and the wedges of joins and
// caps fan out of the centre point to corner points computed by the very same expressions as
// the quads' corners: the pieces meet only at vertices in the same place.
//
// Every triangle gets vertices of its own, never indices shared with its neighbour: SDL's
// software renderer takes two consecutive triangles that share two indices and make an upright
// rectangle (both halves of a level or upright segment) for a rectangle fill, which rounds its
// far side down where the triangle filler would not, and leaves a pixel column or row inside the
// stroke to neither piece. Equal positions still rasterise alike, so the pieces stay watertight.
class StrokeBuilder {
public:
    StrokeBuilder(Mesh& m, aha::Color c) : mesh(m), color(c) {}

    void Triangle(Vec2 a, Vec2 b, Vec2 c) {
        int ia = Add(a), ib = Add(b), ic = Add(c);
        mesh.Indices.insert(mesh.Indices.end(), {ia, ib, ic});
    }
    // The segment a → c with its left offset `off`, as four triangles around the centre line.
    void Segment(Vec2 a, Vec2 c, Vec2 off) {
        Triangle(a, a + off, c + off);
        Triangle(a, c + off, c);
        Triangle(a, c, c - off);
        Triangle(a, c - off, a - off);
    }
    // A fan around `center` from `from` to `to` (both on the circle of `radius`), turning by
    // `sweep` radians; the ends are used as given, not recomputed.
    void Arc(Vec2 center, Vec2 from, Vec2 to, float sweep, float radius, int segmentsPerHalfTurn) {
        int steps = std::max(
            1, static_cast<int>(std::ceil(std::fabs(sweep) / kPi * float(segmentsPerHalfTurn))));
        Vec2 d = from - center;
        float start = std::atan2(d.y, d.x);
        Vec2 prev = from;
        for (int i = 1; i <= steps; ++i) {
            float a = start + sweep * float(i) / float(steps);
            Vec2 next = i == steps ? to : center + Vec2{std::cos(a), std::sin(a)} * radius;
            Triangle(center, prev, next);
            prev = next;
        }
    }

private:
    int Add(Vec2 p) {
        mesh.Vertices.push_back({p, color, {}});
        return static_cast<int>(mesh.Vertices.size()) - 1;
    }

    Mesh& mesh;
    aha::Color color;
};

// Fills the outer side of the corner at `p` between segments with unit directions d0 and d1 and
// left offsets off0 and off1 (the same values their quads were built with).
void Join(StrokeBuilder& b, Vec2 p, Vec2 d0, Vec2 d1, Vec2 off0, Vec2 off1, float half,
          const StrokeStyle& style) {
    float turn = Cross(d0, d1);
    float along = Vec2::Dot(d0, d1);
    if (std::fabs(turn) < 1e-6f && along > 0) return;  // straight on
    // Turning left, the outer side is the right one, and the other way round.
    const bool left = turn > 0;
    Vec2 o0 = left ? p - off0 : p + off0;
    Vec2 o1 = left ? p - off1 : p + off1;
    Vec2 n0 = (o0 - p) / half, n1 = (o1 - p) / half;
    if (style.Join == LineJoin::Round) {
        float sweep = std::atan2(Cross(n0, n1), Vec2::Dot(n0, n1));
        b.Arc(p, o0, o1, sweep, half, style.RoundSegments);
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

// The end of a line at `p`, pointing `outward`; `off` is the left offset of the end segment.
void Cap(StrokeBuilder& b, Vec2 p, Vec2 outward, Vec2 off, float half, const StrokeStyle& style) {
    // Seen looking outward, the segment's left corner is p + off at an outgoing end and p − off
    // at the start of the line, where the segment points the other way.
    Vec2 leftCorner = Vec2::Dot(Perp(outward), off) > 0 ? p + off : p - off;
    Vec2 rightCorner = p + p - leftCorner;
    if (style.Cap == LineCap::Round) {
        b.Arc(p, leftCorner, rightCorner, -kPi, half, style.RoundSegments);
    } else if (style.Cap == LineCap::Square) {
        Vec2 e = outward * half;
        b.Triangle(p, leftCorner, leftCorner + e);
        b.Triangle(p, leftCorner + e, rightCorner + e);
        b.Triangle(p, rightCorner + e, rightCorner);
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
        Vec2 off{0, half};
        Cap(b, pts[0], {1, 0}, off, half, style);
        Cap(b, pts[0], {-1, 0}, off, half, style);
        return;
    }
    if (pts.size() < 2) return;

    const bool closed = style.Closed && pts.size() > 2;
    const size_t n = pts.size();
    const size_t segments = closed ? n : n - 1;
    std::vector<Vec2> dirs(segments), offs(segments);
    for (size_t i = 0; i < segments; ++i) {
        Vec2 d = pts[(i + 1) % n] - pts[i];
        dirs[i] = d / d.Length();
        offs[i] = Perp(dirs[i]) * half;
        b.Segment(pts[i], pts[(i + 1) % n], offs[i]);
    }
    for (size_t i = 1; i < segments; ++i) {
        Join(b, pts[i], dirs[i - 1], dirs[i], offs[i - 1], offs[i], half, style);
    }
    if (closed) {
        Join(b, pts[0], dirs[n - 1], dirs[0], offs[n - 1], offs[0], half, style);
    } else {
        Cap(b, pts[0], -dirs[0], offs[0], half, style);
        Cap(b, pts[n - 1], dirs[n - 2], offs[n - 2], half, style);
    }
}

}  // namespace aha::render
