// Exact shape tests and polygon decomposition, without any scene.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/polygon_decomposition.h"
#include "engine/physics/shape_queries.h"

namespace aha::physics {
namespace {

// Corners run counter-clockwise. The nearest-point and convex sweep cases take their expected
// numbers from this exact square, so moving a corner invalidates those tables.
const std::vector<Vec2> kUnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

struct NearestCase {
    const char* Name;
    Vec2 Point;
    float Distance;
};

TEST(ShapeQueries, NearestOnConvexCountsTheOutlineAsInside) {
    const NearestCase cases[] = {
        {"centre", {0.5f, 0.5f}, 0},
        {"on an edge", {1, 0.3f}, 0},
        {"on a corner", {0, 0}, 0},
        {"just beyond an edge", {1.005f, 0.5f}, 0.005f},
        {"beside a corner", {2, 2}, std::sqrt(2.0f)},
        {"below", {0.5f, -3}, 3},
    };
    for (const NearestCase& c : cases) {
        EXPECT_NEAR(NearestOnConvex(kUnitSquare, c.Point).Distance, c.Distance, 1e-6f) << c.Name;
    }
    // Distance alone would not show which point was picked, so the corner itself is checked too.
    Nearest corner = NearestOnConvex(kUnitSquare, {2, 2});
    EXPECT_NEAR(corner.Point.x, 1, 1e-6f);
    EXPECT_NEAR(corner.Point.y, 1, 1e-6f);
}

// Corners that all lie on one line make every edge cross product zero for points on that line, so
// a plain side-of-edge test would call {3, 0} inside. The expected 1 is its distance from the end
// at {2, 0}.
TEST(ShapeQueries, CollapsedPolygonsKeepOnlyTheirSegmentOrPoint) {
    // What a box becomes on an object scaled to zero along one axis, then along both.
    const std::vector<Vec2> segment{{0, 0}, {2, 0}, {2, 0}, {0, 0}};
    EXPECT_EQ(NearestOnConvex(segment, {1, 0}).Distance, 0);
    EXPECT_NEAR(NearestOnConvex(segment, {1, 0.5f}).Distance, 0.5f, 1e-6f);
    EXPECT_NEAR(NearestOnConvex(segment, {3, 0}).Distance, 1, 1e-6f);
    // With four equal corners every edge has zero length, and a side-of-edge test would accept any
    // point at all. Only {1, 1} itself may give 0.
    const std::vector<Vec2> point{{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    EXPECT_EQ(NearestOnConvex(point, {1, 1}).Distance, 0);
    EXPECT_NEAR(NearestOnConvex(point, {1, 2}).Distance, 1, 1e-6f);
    // An empty list has no nearest point; a distance of 0 would read as inside.
    EXPECT_TRUE(std::isinf(NearestOnConvex({}, {0, 0}).Distance));
}

TEST(ShapeQueries, NearestOnCircle) {
    EXPECT_EQ(NearestOnCircle({0, 0}, 1, {1, 0}).Distance, 0) << "the rim is inside";
    EXPECT_NEAR(NearestOnCircle({0, 0}, 1, {0, 3}).Distance, 2, 1e-6f);
    EXPECT_NEAR(NearestOnCircle({0, 0}, 1, {0, 3}).Point.y, 1, 1e-6f);
    // A circle of radius zero acts as a point, giving the 3-4-5 triangle.
    EXPECT_NEAR(NearestOnCircle({0, 0}, 0, {3, 4}).Distance, 5, 1e-5f);
}

// A Radius of 0 makes the sweep a ray. Distance is how far the centre travels along Dir, which has
// unit length in each case; Distance and Normal are not read when Hits is false.
struct SweepCase {
    const char* Name;
    Vec2 Origin, Dir;
    float Radius, MaxDistance;
    bool Hits;
    float Distance;
    Vec2 Normal;
};

TEST(ShapeQueries, SweepsFindTheFirstTouchOfTheSquare) {
    const float diag = std::sqrt(0.5f);
    // For the clipped corner, the centre runs 0.3 above {1, 1}, so with radius 0.5 it touches when
    // sqrt(0.25 - 0.09) = 0.4 to the right. That is x = 1.4 after travelling 0.6, and the normal
    // is {0.4, 0.3} / 0.5 = {0.8, 0.6}. A sweep that starts in contact reports distance 0 and the
    // reverse of Dir as its normal, not the normal of the nearest face.
    const SweepCase cases[] = {
        {"ray onto the left face", {-2, 0.5f}, {1, 0}, 0, 10, true, 2, {-1, 0}},
        {"ray too short", {-2, 0.5f}, {1, 0}, 0, 1.5f, false, 0, {}},
        {"ray pointing away", {-2, 0.5f}, {-1, 0}, 0, 10, false, 0, {}},
        {"ray starting inside", {0.5f, 0.5f}, {0, 1}, 0, 10, true, 0, {0, -1}},
        {"ray grazing the top edge", {-1, 1}, {1, 0}, 0, 10, true, 1, {-1, 0}},
        {"circle onto the top face", {0.5f, 3}, {0, -1}, 0.5f, 10, true, 1.5f, {0, 1}},
        {"circle onto a corner",
         {2, 2},
         {-diag, -diag},
         0.5f,
         10,
         true,
         std::sqrt(2.0f) - 0.5f,
         {diag, diag}},
        {"circle clipping a corner", {2, 1.3f}, {-1, 0}, 0.5f, 10, true, 0.6f, {0.8f, 0.6f}},
        {"circle passing above", {2, 1.6f}, {-1, 0}, 0.5f, 10, false, 0, {}},
        {"circle starting in reach", {1.4f, 0.5f}, {1, 0}, 0.5f, 10, true, 0, {-1, 0}},
    };
    for (const SweepCase& c : cases) {
        auto hit = SweepConvex(kUnitSquare, c.Origin, c.Dir, c.Radius, c.MaxDistance);
        // A mismatch ends the test here, so the hit is never read when it is missing.
        ASSERT_EQ(hit.has_value(), c.Hits) << c.Name;
        if (!hit) continue;
        EXPECT_NEAR(hit->Distance, c.Distance, 1e-5f) << c.Name;
        EXPECT_NEAR(hit->Normal.x, c.Normal.x, 1e-5f) << c.Name;
        EXPECT_NEAR(hit->Normal.y, c.Normal.y, 1e-5f) << c.Name;
        // The touch point lies on the outline, one radius back from the circle's centre.
        Vec2 centre = c.Origin + c.Dir * hit->Distance;
        EXPECT_NEAR(NearestOnConvex(kUnitSquare, hit->Point).Distance, 0, 1e-5f) << c.Name;
        // A sweep that starts in reach can have its centre nearer than one radius: at x = 1.4 it
        // is 0.4 from the face with radius 0.5.
        if (hit->Distance > 0) {
            EXPECT_NEAR(Vec2::Distance(centre, hit->Point), c.Radius, 1e-5f) << c.Name;
        }
    }
}

TEST(ShapeQueries, SweepsOfACircleShape) {
    // Contact comes when the centres are 1 + 0.5 = 1.5 apart, so the moving centre stops at x =
    // -1.5 after 3.5. The limit of 3 below therefore ends just short.
    auto hit = SweepCircle({0, 0}, 1, {-5, 0}, {1, 0}, 0.5f, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->Distance, 3.5f, 1e-5f);
    EXPECT_NEAR(hit->Point.x, -1, 1e-5f);
    EXPECT_NEAR(hit->Normal.x, -1, 1e-5f);
    EXPECT_FALSE(SweepCircle({0, 0}, 1, {-5, 2}, {1, 0}, 0.5f, 10)) << "passes 0.5 above the reach";
    EXPECT_FALSE(SweepCircle({0, 0}, 1, {-5, 0}, {1, 0}, 0.5f, 3));
    auto inside = SweepCircle({0, 0}, 1, {0.5f, 0}, {0, 1}, 0, 10);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->Distance, 0);
}

// ---- decomposition ----

bool InsideByCrossings(const std::vector<Vec2>& outline, Vec2 p) {
    // Even-odd rule, kept independent of the engine's queries so that it can check the
    // decomposition. Each edge crossed to the right of the point flips the answer, whatever the
    // winding.
    bool inside = false;
    // j trails i by one and starts at the last corner, which brings in the closing edge.
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        Vec2 a = outline[i], b = outline[j];
        // The strict comparison on both ends counts a corner level with the point once for a
        // passing outline, and skips horizontal edges, so the division never sees a zero height.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

float DistanceToOutline(const std::vector<Vec2>& outline, Vec2 p) {
    float best = 1e30f;
    for (size_t i = 0; i < outline.size(); ++i) {
        // Each edge goes in as a two-point shape because the whole outline would give 0 for
        // interior points, and may not be convex. Repeated corners just become single points.
        std::vector<Vec2> edge{outline[i], outline[(i + 1) % outline.size()]};
        best = std::min(best, NearestOnConvex(edge, p).Distance);
    }
    return best;
}

// Shoelace sum: positive for counter-clockwise corners, negative for clockwise. The unit square
// sums to 2 and gives 1.
float Area(const std::vector<Vec2>& p) {
    float sum = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        Vec2 a = p[i], b = p[(i + 1) % p.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum * 0.5f;
}

std::vector<Vec2> RegularPolygon(int n, float radius) {
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return out;
}

std::vector<Vec2> Star(int spikes) {
    std::vector<Vec2> out;
    for (int i = 0; i < 2 * spikes; ++i) {
        float a = kPi * static_cast<float>(i) / static_cast<float>(spikes);
        // Even corners are tips and odd ones are notches, deep enough at 0.8 to be reflex for five
        // spikes.
        float r = i % 2 == 0 ? 2.0f : 0.8f;
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

struct SplitCase {
    const char* Name;
    std::vector<Vec2> Points;
    int MaxPieces;  // 0: rejected
    const char* Error = "";
};

TEST(PolygonDecomposition, PiecesAreConvexAndCoverExactlyTheOutline) {
    // One cut per reflex corner is enough, so the bounds are that count plus one: L has 1, U has
    // 2, the star 5. The twelve-gon is convex but exceeds eight corners; one diagonal splits it
    // into two pieces of seven.
    const SplitCase cases[] = {
        {"triangle", {{0, 0}, {2, 0}, {1, 1}}, 1},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
        {"octagon", RegularPolygon(8, 1), 1},
        {"twelve-gon", RegularPolygon(12, 1), 2},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2},
        {"U shape", {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3},
        {"star", Star(5), 6},
        {"closing point, repeats and a straight run",
         {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
         1},
        {"canvas-sized box", {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}, 1},
        {"two points", {{0, 0}, {1, 1}}, 0, "at least 3 points"},
        {"points on one line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0, "no area"},
        {"one point three times", {{1, 1}, {1, 1}, {1, 1}}, 0, "no area"},
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 0, "cross or touch"},
        {"touching itself at a corner",
         {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}},
         0,
         "cross or touch"},
        {"not a number", {{0, 0}, {1, 0}, {std::nanf(""), 1}}, 0, "not a finite number"},
    };
    for (const SplitCase& c : cases) {
        PolygonDecomposition split = DecomposePolygon(c.Points);
        if (c.MaxPieces == 0) {
            EXPECT_FALSE(split.Ok()) << c.Name;
            EXPECT_NE(split.Error.find(c.Error), std::string::npos)
                << c.Name << ": " << split.Error;
            // A rejected outline must not leave partial pieces behind.
            EXPECT_TRUE(split.Pieces.empty()) << c.Name;
            continue;
        }
        ASSERT_TRUE(split.Ok()) << c.Name << ": " << split.Error;
        EXPECT_GE(split.Pieces.size(), 1u) << c.Name;
        EXPECT_LE(static_cast<int>(split.Pieces.size()), c.MaxPieces) << c.Name;
        float pieceArea = 0;
        for (const auto& piece : split.Pieces) {
            EXPECT_GE(piece.size(), 3u) << c.Name;
            EXPECT_LE(piece.size(), 8u) << c.Name;
            for (size_t i = 0; i < piece.size(); ++i) {
                Vec2 a = piece[i], b = piece[(i + 1) % piece.size()],
                     d = piece[(i + 2) % piece.size()];
                // Cross product of two consecutive edges: positive for a left turn, near zero for
                // a straight run, which is allowed within rounding.
                float turn = (b - a).x * (d - b).y - (b - a).y * (d - b).x;
                EXPECT_GE(turn, -1e-5f) << c.Name << ": piece not convex or not counter-clockwise";
            }
            pieceArea += Area(piece);
        }
        // Clockwise input has a negative area while the pieces are counter-clockwise, hence the
        // absolute value. The tolerance scales with size: 10 for the box of area 10000.
        // Overlapping pieces would push the sum too high.
        EXPECT_NEAR(pieceArea, std::fabs(Area(c.Points)), 1e-3f * std::fabs(Area(c.Points)))
            << c.Name;
        // Away from the outline, a point is in some piece exactly when it is in the polygon.
        float lo = 1e30f, hi = -1e30f;
        for (Vec2 p : c.Points) lo = std::min({lo, p.x, p.y}), hi = std::max({hi, p.x, p.y});
        for (int iy = 0; iy <= 40; ++iy) {
            for (int ix = 0; ix <= 40; ++ix) {
                // The 41 by 41 grid reaches 0.1 past the bounds on each side, so points outside
                // are tested too.
                Vec2 p{lo - 0.1f + (hi - lo + 0.2f) * static_cast<float>(ix) / 40,
                       lo - 0.1f + (hi - lo + 0.2f) * static_cast<float>(iy) / 40};
                // On the outline itself the two inside tests may disagree through rounding or edge
                // rules.
                if (DistanceToOutline(c.Points, p) < 1e-3f * (hi - lo)) continue;
                bool inPiece = false;
                // Distance 0 includes a piece's own edges, so points on a cut between two pieces
                // still count as covered.
                for (const auto& piece : split.Pieces)
                    inPiece |= NearestOnConvex(piece, p).Distance == 0;
                EXPECT_EQ(inPiece, InsideByCrossings(c.Points, p))
                    << c.Name << " at " << p.x << ", " << p.y;
            }
        }
    }
}

TEST(PolygonDecomposition, SmallerVertexLimitsGiveMorePieces) {
    PolygonDecomposition split = DecomposePolygon(RegularPolygon(8, 1), 4);
    ASSERT_TRUE(split.Ok());
    // Cutting along diagonals adds two corners per cut, so k pieces share 8 + 2(k - 1) corners.
    // With at most 4 each, k must be at least 3.
    EXPECT_GE(split.Pieces.size(), 3u);
    for (const auto& piece : split.Pieces) EXPECT_LE(piece.size(), 4u);
}

}  // namespace
}  // namespace aha::physics
