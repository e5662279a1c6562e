// Ray and circle casts: the zero-direction forms the zones use, and swept casts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_test_scene.h"

namespace aha::physics::test {
namespace {

// A row along +x: a box around the origin, then unit boxes at x = 2 and 6, a circle at x = 4,
// and a box on another layer at x = 8.
class CastScene : public ::testing::Test {
protected:
    // The unit shapes reach 0.5 to each side, so a ray along the row from the origin enters them
    // at 1.5, 3.5, 5.5 and 7.5. Creation order matters as well: later objects are drawn on top and
    // come first in zero-direction results.
    void SetUp() override {
        SpawnBox(world, "start", {0, 0}, {1, 1}, kZoneLayer);
        SpawnBox(world, "box 2", {2, 0}, {1, 1}, kPassBoxLayer);
        SpawnBox(world, "box 6", {6, 0}, {1, 1}, kPassBoxLayer);
        SpawnCircle(world, "circle 4", {4, 0}, 0.5f, kPassBoxLayer);
        SpawnBox(world, "other layer", {8, 0}, {1, 1}, kMoveItemLayer);
    }
    PhysicsWorld& Physics() { return PhysicsWorld::Of(world); }
    World world;
};

TEST_F(CastScene, ZeroDirectionCastsAreThePointAndCircleTests) {
    // The points cover the inside of a box, a corner of box 2, the inside of the circle, the gap
    // between two shapes and the other layer. At (3, 0) a ray finds nothing, while the 0.6 circle
    // bridges the 0.5 to both neighbours.
    const Vec2 points[] = {{0, 0}, {2.5f, 0.5f}, {4, 0.2f}, {3, 0}, {8, 0}};
    for (Vec2 p : points) {
        // The zones' form: zero direction, length 10.
        EXPECT_EQ(Names(Physics().RaycastAll(p, {0, 0}, 10, kAllLayers)),
                  Names(Physics().OverlapPoint(p)))
            << p.x << ", " << p.y;
        EXPECT_EQ(Names(Physics().CircleCastAll(p, 0.6f, {0, 0}, 10, kAllLayers)),
                  Names(Physics().OverlapCircle(p, 0.6f)))
            << p.x << ", " << p.y;
    }
    EXPECT_EQ(Names(Physics().RaycastAll({2, 0}, {0, 0}, 10, LayerMask("PassBox"))),
              Strings{"box 2"});
    // The circle touches box 2 at x = 2.5 and circle 4 at x = 3.5, equally far away. The circle
    // comes first because it was created later.
    EXPECT_EQ(Names(Physics().CircleCastAll({3, 0}, 0.5f, {0, 0}, 10, LayerMask("PassBox"))),
              (Strings{"circle 4", "box 2"}));
    auto hits = Physics().RaycastAll({2, 0.25f}, {0, 0}, 10, kAllLayers);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Point, (Vec2{2, 0.25f}));
    EXPECT_EQ(hits[0].Distance, 0);
}

// Radius 0 selects a ray, anything above it a circle cast. Distances runs parallel to Expected,
// with one entry for each expected hit.
struct CastCase {
    const char* Name;
    Vec2 Origin, Direction;
    float Radius, Distance;
    int Mask;
    Strings Expected;
    std::vector<float> Distances;
};

TEST_F(CastScene, CastsWithADirectionReportEveryColliderAlongTheWayNearestFirst) {
    const int passBox = LayerMask("PassBox");
    // Distance counts world units whatever the direction's length: {5, 0} with distance 4 stops at
    // x = 4, so box 6 at 5.5 is missed. For the circle at height 0.9 the box tops are 0.4 below
    // its centre; with radius 0.5 it meets a corner 0.3 before reaching it, since 0.3² + 0.4² =
    // 0.5², so 1.5 becomes 1.2. Against circle 4 the centres are 1 apart at contact, and 1 - 0.9²
    // leaves the 0.19 under the root.
    const CastCase cases[] = {
        {"ray along the row",
         {0, 0},
         {1, 0},
         0,
         10,
         passBox,
         {"box 2", "circle 4", "box 6"},
         {1.5f, 3.5f, 5.5f}},
        {"ray from inside the start box",
         {0, 0},
         {1, 0},
         0,
         3,
         kAllLayers,
         {"start", "box 2"},
         {0, 1.5f}},
        {"unnormalised direction",
         {0, 0},
         {5, 0},
         0,
         4,
         passBox,
         {"box 2", "circle 4"},
         {1.5f, 3.5f}},
        {"ray backwards",
         {10, 0},
         {-1, 0},
         0,
         10,
         kAllLayers,
         {"other layer", "box 6", "circle 4", "box 2", "start"},
         {1.5f, 3.5f, 5.5f, 7.5f, 9.5f}},
        {"ray above the row", {0, 1}, {1, 0}, 0, 10, kAllLayers, {}, {}},
        {"circle above the row",
         {0, 0.9f},
         {1, 0},
         0.5f,
         10,
         passBox,
         {"box 2", "circle 4", "box 6"},
         {1.2f, 4 - std::sqrt(0.19f), 5.2f}},  // clipping the top corners, and the circle
        {"ray down through a box", {2, 5}, {0, -1}, 0, 10, kAllLayers, {"box 2"}, {4.5f}},
    };
    for (const CastCase& c : cases) {
        auto hits = c.Radius > 0 ? Physics().CircleCastAll(c.Origin, c.Radius, c.Direction,
                                                           c.Distance, c.Mask)
                                 : Physics().RaycastAll(c.Origin, c.Direction, c.Distance, c.Mask);
        EXPECT_EQ(Names(hits), c.Expected) << c.Name;
        // Bounded by both lists, so a wrong number of hits fails the name check above without
        // reading past the end of either.
        for (size_t i = 0; i < hits.size() && i < c.Distances.size(); ++i) {
            EXPECT_NEAR(hits[i].Distance, c.Distances[i], 1e-4f) << c.Name << " #" << i;
        }
    }
}

TEST_F(CastScene, CastHitsCarryTheTouchPointAndNormal) {
    auto ray = Physics().RaycastAll({2, 5}, {0, -1}, 10, kAllLayers);
    ASSERT_EQ(ray.size(), 1u);
    EXPECT_NEAR(ray[0].Point.x, 2, 1e-5f);
    EXPECT_NEAR(ray[0].Point.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ray[0].Normal.y, 1, 1e-5f);

    // The direction has length 2, yet the expected normal is -1: it is the reversed direction at
    // unit length.
    auto inside = Physics().RaycastAll({0, 0}, {0, 2}, 10, LayerMask("Zone"));
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].Distance, 0);
    EXPECT_NEAR(inside[0].Normal.y, -1, 1e-5f) << "starting inside: against the direction";

    // A turned box: the ray meets its corner face at 45°.
    GameObject& turned = SpawnBox(world, "turned", {0, -5}, {2, 2}, kWaterLayer);
    turned.GetTransform().SetLocalRotation(45);
    // Turned by 45°, the 2 × 2 box reaches √2 from its centre, so its left corner is at x = -√2
    // and the ray from x = -5 travels 5 - √2, about 3.586. The second ray runs 0.5 higher and
    // meets the upper left face, whose normal points up and left.
    auto diagonal = Physics().RaycastAll({-5, -5}, {1, 0}, 10, LayerMask("Water"));
    ASSERT_EQ(diagonal.size(), 1u);
    EXPECT_NEAR(diagonal[0].Distance, 5 - std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(diagonal[0].Normal.x, -std::sqrt(0.5f), 1e-4f) << "a corner takes a face's normal";
    auto face = Physics().RaycastAll({-5, -4.5f}, {1, 0}, 10, LayerMask("Water"));
    ASSERT_EQ(face.size(), 1u);
    EXPECT_NEAR(face[0].Normal.x, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(face[0].Normal.y, std::sqrt(0.5f), 1e-4f);
}

TEST_F(CastScene, ANegativeDistanceIsLoggedAndLeavesOnlyWhatContainsTheOrigin) {
    LogCapture log;
    EXPECT_EQ(Names(Physics().RaycastAll({0, 0}, {1, 0}, -1, kAllLayers)), Strings{"start"});
    EXPECT_TRUE(log.Contains("must not be negative"));
    // The origin lies left of the start box, so all five colliders are ahead of the ray and none
    // contains it.
    EXPECT_EQ(Names(Physics().RaycastAll({-1, 0}, {1, 0}, std::numeric_limits<float>::infinity(),
                                         kAllLayers))
                  .size(),
              5u)
        << "an infinite distance reaches everything";
}

}  // namespace
}  // namespace aha::physics::test
