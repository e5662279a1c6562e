// Geometry of the tessellators, checked on the triangles themselves: what they cover and what
// area they add up to.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/polyline.h"
#include "engine/render/shapes.h"
#include "engine/render/triangulate.h"

namespace aha::render {
namespace {

// The z component of the 3D cross product: positive when b turns counter-clockwise from a, and
// twice the signed area of the triangle they span.
float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// p is inside when it is on the same side of all three edges. Testing for mixed signs, not for one
// given sign, accepts triangles of either winding; a zero counts for neither side, so points on an
// edge are inside.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
    bool hasNeg = d1 < 0 || d2 < 0 || d3<0, hasPos = d1> 0 || d2 > 0 || d3 > 0;
    return !(hasNeg && hasPos);
}

// True at the first triangle that holds p, so it finds gaps but not overlaps; MeshArea shows
// those. Writing the bound as t + 2 < size also keeps an empty mesh from wrapping the unsigned
// count.
bool Covers(const Mesh& mesh, Vec2 p) {
    for (size_t t = 0; t + 2 < mesh.Indices.size(); t += 3) {
        if (InTriangle(p, mesh.Vertices[mesh.Indices[t]].Position,
                       mesh.Vertices[mesh.Indices[t + 1]].Position,
                       mesh.Vertices[mesh.Indices[t + 2]].Position)) {
            return true;
        }
    }
    return false;
}

// Each triangle's area is taken as positive, so opposite windings cannot cancel out. Overlapping
// triangles are counted twice and push the sum above the area of the shape.
float MeshArea(const Mesh& mesh) {
    float sum = 0;
    for (size_t t = 0; t + 2 < mesh.Indices.size(); t += 3) {
        Vec2 a = mesh.Vertices[mesh.Indices[t]].Position,
             b = mesh.Vertices[mesh.Indices[t + 1]].Position,
             c = mesh.Vertices[mesh.Indices[t + 2]].Position;
        sum += 0.5f * std::fabs(Cross(b - a, c - a));
    }
    return sum;
}

// Even-odd rule: counts the edges crossed by a ray from p towards +x. The y test comes first
// because it skips horizontal edges, which would otherwise divide by zero, and counts a vertex
// shared by two edges consistently.
bool InPolygon(Vec2 p, const std::vector<Vec2>& poly) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x <
                (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x) {
            inside = !inside;
        }
    }
    return inside;
}

struct PolygonCase {
    std::string Name;
    std::vector<Vec2> Outline;
};

TEST(Triangulate, FillsSimplePolygonsExactlyWithTrianglesInsideThem) {
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36° apart, starting straight up, with radius 5 and 2 in turn: a five-pointed
        // star whose inner corners are all reflex.
        float a = kPi * 0.5f + float(i) * kPi / 5.0f, r = i % 2 == 0 ? 5.0f : 2.0f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const PolygonCase cases[] = {
        {"square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}},
        {"clockwise square", {{0, 0}, {0, 4}, {4, 4}, {4, 0}}},
        {"L shape", {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}}},
        {"star", star},
        {"collinear point on an edge", {{0, 0}, {2, 0}, {4, 0}, {4, 3}, {0, 3}}},
        {"repeated point", {{0, 0}, {4, 0}, {4, 0}, {4, 3}, {0, 3}}},
        {"comb",
         {{0, 0},
          {9, 0},
          {9, 4},
          {8, 4},
          {8, 1},
          {6, 1},
          {6, 4},
          {5, 4},
          {5, 1},
          {3, 1},
          {3, 4},
          {2, 4},
          {2, 1},
          {1, 1},
          {1, 4},
          {0, 4}}},
    };
    for (const PolygonCase& c : cases) {
        Mesh mesh;
        ASSERT_TRUE(AppendPolygon(mesh, c.Outline)) << c.Name;
        // SignedArea2 gives twice the area, negative for one of the two windings, hence the half
        // and the fabs. The comb, for example, has a 9 × 1 spine and four 1 × 3 teeth: 21.
        EXPECT_NEAR(MeshArea(mesh), 0.5f * std::fabs(SignedArea2(c.Outline)), 1e-3f) << c.Name;
        for (size_t t = 0; t + 2 < mesh.Indices.size(); t += 3) {
            // The area alone could match with one triangle outside and a gap inside. The centroid
            // is used because it lies off the triangle's own edges, where InPolygon could go
            // either way.
            Vec2 centroid = (mesh.Vertices[mesh.Indices[t]].Position +
                             mesh.Vertices[mesh.Indices[t + 1]].Position +
                             mesh.Vertices[mesh.Indices[t + 2]].Position) /
                            3.0f;
            EXPECT_TRUE(InPolygon(centroid, c.Outline)) << c.Name << ": a triangle lies outside";
        }
    }
}

TEST(Triangulate, GivesNothingForOutlinesWithoutArea) {
    // No points, too few points, and three points on one line. A refusal must also leave the mesh
    // without stray vertices.
    const std::vector<Vec2> cases[] = {{}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}, {2, 2}}};
    for (const auto& outline : cases) {
        Mesh mesh;
        EXPECT_FALSE(AppendPolygon(mesh, outline));
        EXPECT_TRUE(mesh.Vertices.empty());
    }
}

TEST(Shapes, RoundedRectangleCutsItsCornersOnly) {
    Mesh mesh;
    AppendRoundedRect(mesh, {0, 0, 10, 6}, 2, 16);
    // Each corner loses r² - πr²/4, so four lose (4 - π)r². With r = 2 that leaves about 56.57 of
    // 60; the tolerance allows for arcs made of straight pieces.
    EXPECT_NEAR(MeshArea(mesh), 60.0f - (4.0f - kPi) * 4.0f, 0.05f);
    // 2.55 from the corner's arc centre at (2, 2), so beyond the radius of 2. The point (1, 1)
    // below is 1.41 away and stays covered.
    EXPECT_FALSE(Covers(mesh, {0.2f, 0.2f}));
    EXPECT_FALSE(Covers(mesh, {9.8f, 5.8f}));
    EXPECT_TRUE(Covers(mesh, {5, 0.05f}));
    EXPECT_TRUE(Covers(mesh, {0.05f, 3}));
    EXPECT_TRUE(Covers(mesh, {1, 1}));
}

TEST(Shapes, EllipseCoversItsAreaAndUvSpansItsBox) {
    Mesh mesh;
    AppendEllipse(mesh, {5, 5}, {4, 2}, 128);
    EXPECT_NEAR(MeshArea(mesh), kPi * 8.0f, 0.05f);
    EXPECT_TRUE(Covers(mesh, {8.9f, 5}));
    EXPECT_FALSE(Covers(mesh, {8.5f, 6.5f}));
    for (const Vertex& v : mesh.Vertices) {
        // The box runs from (1, 3) to (9, 7), so u is (x - 1) / 8 and v is (y - 3) / 4.
        EXPECT_NEAR(v.Uv.x, (v.Position.x - 1) / 8.0f, 1e-5f);
        EXPECT_NEAR(v.Uv.y, (v.Position.y - 3) / 4.0f, 1e-5f);
    }
}

struct StrokeCase {
    std::string Name;
    std::vector<Vec2> Points;
    StrokeStyle Style;
    Vec2 Probe;
    bool Covered;
};

TEST(Polyline, JoinsAndCapsCoverTheirShapes) {
    const std::vector<Vec2> corner = {{0, 0}, {10, 0}, {10, 10}};
    const std::vector<Vec2> bar = {{0, 0}, {10, 0}};
    const std::vector<Vec2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const StrokeStyle miter{.Width = 2, .Join = LineJoin::Miter};
    const StrokeStyle bevel{.Width = 2, .Join = LineJoin::Bevel};
    const StrokeStyle round{.Width = 2, .Join = LineJoin::Round, .Cap = LineCap::Round};
    const StrokeStyle squareCap{.Width = 2, .Cap = LineCap::Square};
    const StrokeStyle loop{.Width = 2, .Join = LineJoin::Miter, .Closed = true};
    // Width 2 reaches 1 to each side, so the outer corner's miter tip is (11, -1). The bevel cuts
    // from (10, -1) to (11, 0): (10.4, -0.4) is within it and (10.9, -0.9) beyond. The round join
    // reaches 1 from (10, 0): (10.6, -0.6) is 0.85 away, (10.9, -0.9) is 1.27.
    const StrokeCase cases[] = {
        {"along a segment", corner, miter, {5, 0.9f}, true},
        {"just beside a segment", corner, miter, {5, 1.1f}, false},
        {"miter fills the outer corner", corner, miter, {10.9f, -0.9f}, true},
        {"bevel cuts the corner tip", corner, bevel, {10.9f, -0.9f}, false},
        {"bevel fills the corner wedge", corner, bevel, {10.4f, -0.4f}, true},
        {"round join fills its arc", corner, round, {10.6f, -0.6f}, true},
        {"round join stops at its radius", corner, round, {10.9f, -0.9f}, false},
        {"butt cap ends at the point", bar, miter, {-0.5f, 0}, false},
        {"square cap extends half the width", bar, squareCap, {-0.5f, 0}, true},
        {"square cap ends there", bar, squareCap, {-1.5f, 0}, false},
        {"round cap is a half disc", bar, round, {-0.7f, 0}, true},
        {"round cap leaves its corners", bar, round, {-0.8f, 0.8f}, false},
        {"closed loop joins at the first point", square, loop, {-0.9f, -0.9f}, true},
        {"open line leaves the first corner", square, miter, {-0.9f, -0.9f}, false},
        {"a lone point with round caps is a dot", {{0, 0}, {0, 0}}, round, {0.5f, 0.5f}, true},
    };
    for (const StrokeCase& c : cases) {
        Mesh mesh;
        AppendPolyline(mesh, c.Points, c.Style);
        EXPECT_EQ(Covers(mesh, c.Probe), c.Covered) << c.Name;
    }
}

TEST(Polyline, SharpSpikeBeyondTheMiterLimitIsBevelled) {
    Mesh mesh;
    // The line folds back at about 5.7°, which makes the miter some 20 times the width, far over
    // the limit of 4. The bevel keeps the tip close to x = 10.
    AppendPolyline(mesh, std::vector<Vec2>{{0, 0}, {10, 0}, {0, 1}}, {.Width = 1, .MiterLimit = 4});
    float reach = 0;
    for (const Vertex& v : mesh.Vertices) reach = std::max(reach, v.Position.x);
    EXPECT_LT(reach, 10.6f);  // an unlimited miter would reach x ≈ 20
}

TEST(Polyline, ManyShortSegmentsLeaveNoGaps) {
    // A finger stroke: 60 steps along a quarter circle, each much shorter than the width.
    std::vector<Vec2> arc;
    for (int i = 0; i <= 60; ++i) {
        float a = 0.5f * kPi * float(i) / 60.0f;
        arc.push_back({std::cos(a), std::sin(a)});
    }
    for (LineJoin join : {LineJoin::Miter, LineJoin::Bevel, LineJoin::Round}) {
        Mesh mesh;
        AppendPolyline(mesh, arc, {.Width = 0.8f, .Join = join});
        // 299 angles against 60 segments puts probes both on the joints and between them, leaving
        // out the two butt ends. The stroke spans radius 0.6 to 1.4, so 0.65 and 1.35 test just
        // inside its edges, where gaps between segments would open.
        for (int i = 1; i < 300; ++i) {
            float a = 0.5f * kPi * float(i) / 300.0f;
            for (float r : {0.65f, 1.0f, 1.35f}) {
                ASSERT_TRUE(Covers(mesh, {r * std::cos(a), r * std::sin(a)}))
                    << "join " << int(join) << " r " << r << " angle " << a;
            }
        }
    }
}

TEST(Polyline, ButtCappedPointDrawsNothing) {
    Mesh mesh;
    // Two equal points give no direction and no length, and butt caps add nothing. With round caps
    // the same input gives a dot, as the join and cap cases check.
    AppendPolyline(mesh, std::vector<Vec2>{{3, 3}, {3, 3}}, {.Width = 2});
    EXPECT_TRUE(mesh.Empty());
}

}  // namespace
}  // namespace aha::render
