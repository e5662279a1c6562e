// Polygon decomposition: clean the outline, reject what is not a simple polygon, ear-clip it into
// triangles, then merge neighbouring pieces across their shared diagonals while the result stays
// convex and within the vertex limit.

#include "engine/physics/polygon_decomposition.h"

#include <algorithm>
#include <cmath>

namespace aha::physics {
namespace {

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
float Orient(Vec2 a, Vec2 b, Vec2 c) {
    return Cross(b - a, c - b);
}

// Twice the signed area (positive when counter-clockwise).
float SignedArea2(const std::vector<Vec2>& p) {
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& a = p[i];
        const Vec2& b = p[(i + 1) % p.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(sum);
}

bool OnSegment(Vec2 a, Vec2 b, Vec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Closed segments ab and cd share a point (touching counts).
bool SegmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float eps) {
    float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    auto sign = [eps](float v) { return v > eps ? 1 : (v < -eps ? -1 : 0); };
    int s1 = sign(d1), s2 = sign(d2), s3 = sign(d3), s4 = sign(d4);
    if (s1 * s2 < 0 && s3 * s4 < 0) return true;
    return (s1 == 0 && OnSegment(a, b, c)) || (s2 == 0 && OnSegment(a, b, d)) ||
           (s3 == 0 && OnSegment(c, d, a)) || (s4 == 0 && OnSegment(c, d, b));
}

// Drops repeated points, then points that do not turn the outline (straight runs and zero-width
// spikes), which would leave zero-length edges or zero-area triangles.
std::vector<Vec2> Clean(std::span<const Vec2> points, float eps) {
    std::vector<Vec2> out;
    for (Vec2 p : points) {
        if (out.empty() || Vec2::Distance(out.back(), p) > eps) out.push_back(p);
    }
    while (out.size() > 1 && Vec2::Distance(out.front(), out.back()) <= eps) out.pop_back();
    // Removing one point can straighten its neighbours, so sweep until a pass removes nothing.
    for (bool removed = true; removed && out.size() >= 3;) {
        removed = false;
        for (size_t i = 0; i < out.size() && out.size() >= 3;) {
            Vec2 prev = out[(i + out.size() - 1) % out.size()];
            Vec2 next = out[(i + 1) % out.size()];
            Vec2 e1 = out[i] - prev, e2 = next - out[i];
            if (std::fabs(Cross(e1, e2)) <= eps * (e1.Length() + e2.Length())) {
                out.erase(out.begin() + static_cast<long>(i));
                removed = true;
            } else {
                ++i;
            }
        }
    }
    return out;
}

bool IsConvex(const std::vector<Vec2>& p, const std::vector<int>& idx, float eps) {
    const size_t n = idx.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[idx[(i + n - 1) % n]], b = p[idx[i]], c = p[idx[(i + 1) % n]];
        if (Orient(a, b, c) < -eps * ((b - a).Length() + (c - b).Length())) return false;
    }
    return true;
}

bool InTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
    return Orient(a, b, p) >= 0 && Orient(b, c, p) >= 0 && Orient(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon; empty when no ear can be found.
std::vector<std::vector<int>> Triangulate(const std::vector<Vec2>& p) {
    std::vector<int> ring(p.size());
    for (size_t i = 0; i < p.size(); ++i) ring[i] = static_cast<int>(i);
    std::vector<std::vector<int>> triangles;
    while (ring.size() > 3) {
        const size_t n = ring.size();
        bool clipped = false;
        for (size_t i = 0; i < n && !clipped; ++i) {
            int ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
            Vec2 a = p[ia], b = p[ib], c = p[ic];
            if (Orient(a, b, c) <= 0) continue;  // reflex corner
            bool blocked = false;
            for (int j : ring) {
                if (j == ia || j == ib || j == ic) continue;
                if (InTriangle(a, b, c, p[j])) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            triangles.push_back({ia, ib, ic});
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
        }
        if (!clipped) return {};
    }
    triangles.push_back(ring);
    return triangles;
}

// Joins piece `j` onto piece `i` when they share an edge and the union is convex and small enough.
bool TryMerge(const std::vector<Vec2>& p, std::vector<int>& a, const std::vector<int>& b,
              int maxVertices, float eps) {
    const size_t na = a.size(), nb = b.size();
    if (static_cast<int>(na + nb) - 2 > maxVertices) return false;
    for (size_t i = 0; i < na; ++i) {
        int from = a[i], to = a[(i + 1) % na];
        for (size_t j = 0; j < nb; ++j) {
            if (b[j] != to || b[(j + 1) % nb] != from) continue;
            // a: … from, to … ; b: … to, from … → to, (rest of a) …, from, (rest of b) …
            std::vector<int> merged;
            for (size_t k = 0; k < na; ++k) merged.push_back(a[(i + 1 + k) % na]);
            for (size_t k = 2; k < nb; ++k) merged.push_back(b[(j + k) % nb]);
            if (!IsConvex(p, merged, eps)) return false;
            a = std::move(merged);
            return true;
        }
    }
    return false;
}

}  // namespace

PolygonDecomposition DecomposePolygon(std::span<const Vec2> points, int maxVertices) {
    PolygonDecomposition result;
    maxVertices = std::max(3, maxVertices);
    float extent = 0;
    for (Vec2 v : points) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            result.Error = "a point is not a finite number";
            return result;
        }
        extent = std::max({extent, std::fabs(v.x), std::fabs(v.y)});
    }
    // Tolerances scale with the outline so that canvas-sized and world-sized outlines behave alike.
    const float eps = 1e-6f * std::max(extent, 1e-3f);

    std::vector<Vec2> p = Clean(points, eps);
    if (p.size() < 3) {
        result.Error = points.size() < 3
                           ? "it needs at least 3 points"
                           : "it has no area (its points are repeated or on one line)";
        return result;
    }
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            bool adjacent = j == i + 1 || (i == 0 && j == n - 1);
            if (adjacent) continue;
            if (SegmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n], eps * extent)) {
                result.Error = "its edges cross or touch (the outline must be a simple polygon)";
                return result;
            }
        }
    }
    // Checked after the crossings: a symmetric bow tie has zero net area but is not "flat".
    float area2 = SignedArea2(p);
    if (std::fabs(area2) <= eps * extent) {
        result.Error = "it has no area (its points are repeated or on one line)";
        return result;
    }
    if (area2 < 0) std::reverse(p.begin(), p.end());

    std::vector<std::vector<int>> pieces;
    std::vector<int> all(n);
    for (size_t i = 0; i < n; ++i) all[i] = static_cast<int>(i);
    if (static_cast<int>(n) <= maxVertices && IsConvex(p, all, eps)) {
        pieces.push_back(all);
    } else {
        pieces = Triangulate(p);
        if (pieces.empty()) {
            result.Error = "it could not be split into convex pieces";
            return result;
        }
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < pieces.size() && !merged; ++i) {
                for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                    if (TryMerge(p, pieces[i], pieces[j], maxVertices, eps)) {
                        pieces.erase(pieces.begin() + static_cast<long>(j));
                        merged = true;
                    }
                }
            }
        }
    }
    for (const auto& piece : pieces) {
        std::vector<Vec2> out;
        out.reserve(piece.size());
        for (int index : piece) out.push_back(p[index]);
        result.Pieces.push_back(std::move(out));
    }
    return result;
}

}  // namespace aha::physics
