#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/tween_path.h"

namespace aha::tween {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float tolerance, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

const std::vector<Vec3> kZigzag = {{0, 0, 0}, {1, 2, 0}, {3, 1, 0}, {4, 4, 1}};

TEST(TweenPath, CatmullRomPassesThroughEveryWaypoint) {
    TweenPath path(kZigzag, PathType::CatmullRom, 10);
    int segments = static_cast<int>(kZigzag.size()) - 1;
    for (int k = 0; k <= segments; ++k) {
        ExpectNear(path.EvaluateRaw(static_cast<float>(k) / segments), kZigzag[k], 1e-5f);
    }
    ExpectNear(path.Evaluate(0), kZigzag.front(), 1e-5f);
    ExpectNear(path.Evaluate(1), kZigzag.back(), 1e-5f);
}

TEST(TweenPath, CatmullRomUsesTheSecondWaypointAsGhostBeforeTheFirst) {
    // Segment 0 with a = p1 (not mirrored): at u = 0.5 the formula gives
    // 0.5·((−a+3b−3c+d)/8 + (2a−5b+4c−d)/4 + (−a+c)/2 + 2b).
    std::vector<Vec3> p = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    TweenPath path(p, PathType::CatmullRom);
    Vec3 a = p[1], b = p[0], c = p[1], d = p[2];
    Vec3 expected = ((-a + b * 3 - c * 3 + d) * 0.125f + (a * 2 - b * 5 + c * 4 - d) * 0.25f +
                     (-a + c) * 0.5f + b * 2) *
                    0.5f;
    ExpectNear(path.EvaluateRaw(0.25f), expected, 1e-5f);
}

TEST(TweenPath, CatmullRomExtendsPastTheLastWaypointByItsLastStep) {
    // Ghost after the last point = last + (last − previous): on a straight, evenly spaced line
    // the last segment's midpoint is then exactly halfway.
    std::vector<Vec3> p = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    TweenPath path(p, PathType::CatmullRom);
    ExpectNear(path.EvaluateRaw(0.75f), {1.5f, 0, 0}, 1e-5f);
}

TEST(TweenPath, LinearPathMovesAtConstantSpeed) {
    // Segments of length 1 and 3: a quarter of the way is the first corner.
    std::vector<Vec3> p = {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}};
    TweenPath path(p, PathType::Linear);
    EXPECT_NEAR(path.Length(), 4, 1e-6);
    ExpectNear(path.Evaluate(0.25f), {1, 0, 0}, 1e-6f);
    ExpectNear(path.Evaluate(0.5f), {1, 1, 0}, 1e-6f);
    ExpectNear(path.Evaluate(0.125f), {0.5f, 0, 0}, 1e-6f);
    float previous = 0;
    for (int i = 1; i <= 40; ++i) {
        Vec3 a = path.Evaluate(static_cast<float>(i - 1) / 40),
             b = path.Evaluate(static_cast<float>(i) / 40);
        float step = Vec3::Distance(a, b);
        if (i > 1 && i != 11) {  // step 11 turns the corner
            EXPECT_NEAR(step, previous, 1e-5) << i;
        }
        previous = step;
    }
}

TEST(TweenPath, CatmullRomWalksAtNearlyConstantSpeedByArcLength) {
    TweenPath path(kZigzag, PathType::CatmullRom, 10);
    const int steps = 50;
    float expected = path.Length() / steps;
    for (int i = 1; i <= steps; ++i) {
        float step = Vec3::Distance(path.Evaluate(static_cast<float>(i - 1) / steps),
                                    path.Evaluate(static_cast<float>(i) / steps));
        EXPECT_NEAR(step, expected, expected * 0.1f) << i;
    }
    // The raw parameter is not constant speed on this uneven path.
    float rawFirst = Vec3::Distance(path.EvaluateRaw(0), path.EvaluateRaw(0.02f));
    float rawMiddle = Vec3::Distance(path.EvaluateRaw(0.5f), path.EvaluateRaw(0.52f));
    EXPECT_GT(std::abs(rawFirst - rawMiddle), expected * 0.1f);
}

TEST(TweenPath, HigherResolutionMeasuresLengthMoreClosely) {
    // A quarter-ish arc through three points; the true length is approached from below.
    std::vector<Vec3> p = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    float coarse = TweenPath(p, PathType::CatmullRom, 1).Length();
    float fine = TweenPath(p, PathType::CatmullRom, 50).Length();
    float finer = TweenPath(p, PathType::CatmullRom, 200).Length();
    EXPECT_LT(coarse, fine);
    EXPECT_NEAR(fine, finer, 1e-3);
}

TEST(TweenPath, DegeneratePathsStayPut) {
    EXPECT_EQ(TweenPath({}, PathType::Linear).Evaluate(0.5f), Vec3{});
    ExpectNear(TweenPath({{1, 2, 3}}, PathType::CatmullRom).Evaluate(0.7f), {1, 2, 3}, 0);
    ExpectNear(TweenPath({{1, 2, 3}, {1, 2, 3}}, PathType::Linear).Evaluate(0.7f), {1, 2, 3}, 0);
}

TEST(TweenPath, CurrentPositionIsPrependedUnlessItIsTheFirstWaypoint) {
    std::vector<Vec3> p = {{1, 0, 0}, {2, 0, 0}};
    EXPECT_EQ(WithStartPoint({0, 0, 0}, p).size(), 3u);
    EXPECT_EQ(WithStartPoint({0, 0, 0}, p).front(), (Vec3{0, 0, 0}));
    EXPECT_EQ(WithStartPoint({1, 0, 0}, p).size(), 2u);
    EXPECT_EQ(WithStartPoint({1.0002f, 0, 0}, p).size(), 2u);  // roughly equal
    EXPECT_EQ(WithStartPoint({1.01f, 0, 0}, p).size(), 3u);
}

}  // namespace
}  // namespace aha::tween
