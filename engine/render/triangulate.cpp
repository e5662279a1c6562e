#include "engine/render/triangulate.h"

#include <algorithm>
#include <cmath>

namespace aha::render {

namespace {

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Inside or on the boundary of the counter-clockwise triangle abc.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float eps) {
    return Cross(b - a, p - a) >= -eps && Cross(c - b, p - b) >= -eps &&
           Cross(a - c, p - c) >= -eps;
}

}  // namespace

float SignedArea2(std::span<const Vec2> outline) {
    float sum = 0;
    for (size_t i = 0, n = outline.size(); i < n; ++i) {
        sum += Cross(outline[i], outline[(i + 1) % n]);
    }
    return sum;
}

std::vector<int> Triangulate(std::span<const Vec2> outline) {
    std::vector<int> out;
    const int n = static_cast<int>(outline.size());
    if (n < 3) return out;
    float area2 = SignedArea2(outline);
    // Tolerances scale with the polygon so that canvas units and world units behave alike.
    float extent = 0;
    for (Vec2 p : outline) extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
    const float eps = 1e-6f * std::max(extent * extent, 1e-12f);
    if (std::fabs(area2) <= eps) return out;

    std::vector<int> ring(n);
    for (int i = 0; i < n; ++i) ring[i] = area2 > 0 ? i : n - 1 - i;
    out.reserve(static_cast<size_t>(n - 2) * 3);

    while (ring.size() > 3) {
        const int m = static_cast<int>(ring.size());
        bool cut = false;
        for (int i = 0; i < m && !cut; ++i) {
            int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            Vec2 a = outline[ia], b = outline[ib], c = outline[ic];
            float turn = Cross(b - a, c - b);
            if (turn < -eps) continue;  // reflex corner: not an ear
            if (turn <= eps) {          // collinear or repeated: drop the vertex, no triangle
                ring.erase(ring.begin() + i);
                cut = true;
                break;
            }
            bool blocked = false;
            for (int j = 0; j < m && !blocked; ++j) {
                int ij = ring[j];
                if (ij == ia || ij == ib || ij == ic) continue;
                Vec2 p = outline[ij];
                if (p == a || p == b || p == c) continue;  // a touching vertex of a pinched outline
                blocked = InTriangle(p, a, b, c, eps);
            }
            if (blocked) continue;
            out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + i);
            cut = true;
        }
        if (!cut) return {};  // self-crossing outline
    }
    Vec2 a = outline[ring[0]], b = outline[ring[1]], c = outline[ring[2]];
    if (Cross(b - a, c - b) > eps) out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return out;
}

}  // namespace aha::render
