/*
 * Checks the geometry of transforms: poses composed through parents, rect layout from anchors,
 * lookup by path and sibling order, and the camera's mapping between screen and world. Each test
 * builds a small hierarchy in its own world, sets local values or anchors and reads the derived
 * ones back without stepping a frame. Several also write a world position and check the local or
 * anchored value that results, so both directions of the computation are covered. The expected
 * numbers are worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace aha {
namespace {

// Compares axis by axis, so a failure shows which coordinate is off. The tolerance allows for
// float error in the sines, cosines and scales.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, WorldPoseComposesTranslationRotationAndScale) {
    World world;
    GameObject& parent = world.CreateObject("parent");
    parent.GetTransform().SetLocalPosition({1, 2, 3});
    parent.GetTransform().SetLocalRotation(90);
    parent.GetTransform().SetLocalScale({2, 2, 1});
    GameObject& child = world.CreateObject("child", &parent);
    // Scale applies first, then rotation, then translation: (1, 0) becomes (2, 0), then (0, 2),
    // then (1, 4) after adding the parent's (1, 2). Depth is 1 + 3 = 4, as the z scale is 1.
    child.GetTransform().SetLocalPosition({1, 0, 1});

    ExpectNear(child.GetTransform().Position(), {1, 4, 4});  // (1,0) scaled 2, turned 90°
    EXPECT_NEAR(child.GetTransform().Rotation(), 90, 1e-4f);
    ExpectNear(child.GetTransform().LossyScale(), {2, 2, 1});

    // The inverse path: (-1, 2) less the parent's (1, 2) is (-2, 0), turned back by 90° it is (0,
    // 2), and divided by the scale 2 it is (0, 1).
    child.GetTransform().SetPosition({-1, 2, 3});
    ExpectNear(child.GetTransform().LocalPosition(), {0, 1, 0});
    ExpectNear(
        child.GetTransform().InverseTransformPoint(child.GetTransform().TransformPoint({5, 6, 7})),
        {5, 6, 7});
}

TEST(Transform, SetParentKeepsWorldPoseWhenAsked) {
    World world;
    GameObject& a = world.CreateObject("a");
    a.GetTransform().SetLocalPosition({10, 0, 0});
    a.GetTransform().SetLocalRotation(30);
    GameObject& o = world.CreateObject("o");
    o.GetTransform().SetLocalPosition({1, 1, 0});
    // With true the local pose is rewritten to cancel the parent's offset and turn, so the object
    // stays at (1, 1, 0) in the world.
    o.GetTransform().SetParent(&a.GetTransform(), true);
    ExpectNear(o.GetTransform().Position(), {1, 1, 0});
    o.GetTransform().SetParent(nullptr, false);
    EXPECT_EQ(o.Parent(), nullptr);
}

struct RectCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Vec2 expectSize;
    Vec2 expectLocal;  // local position of the pivot relative to the parent's pivot
    // GoogleTest finds this friend by argument-dependent lookup and prints the case name for a
    // failing parameter instead of its raw bytes.
    friend void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }
};

// Parent: 1000 × 2000 with a centred pivot.
class RectLayoutTest : public ::testing::TestWithParam<RectCase> {};

// Size is the parent's size times the anchor span, plus sizeDelta: the stretched case gives 1000 -
// 40 = 960 by 2000 - 40 = 1960. The pivot's position is its anchor point plus the anchored offset:
// the bottom-left corner lies at (-500, -1000) from the parent's centre, and (5, 5) more gives
// (-495, -995).
TEST_P(RectLayoutTest, SizeAndPositionFollowAnchors) {
    const RectCase& c = GetParam();
    World world;
    GameObject& parent = world.CreateObject("parent");
    parent.GetTransform().MakeRect();
    parent.GetTransform().SetSizeDelta({1000, 2000});
    GameObject& child = world.CreateObject("child", &parent);
    Transform& t = child.GetTransform();
    t.MakeRect();
    t.SetAnchorMin(c.anchorMin);
    t.SetAnchorMax(c.anchorMax);
    t.SetPivot(c.pivot);
    t.SetAnchoredPosition(c.anchored);
    t.SetSizeDelta(c.sizeDelta);
    EXPECT_NEAR(t.Size().x, c.expectSize.x, 1e-3f) << c.name;
    EXPECT_NEAR(t.Size().y, c.expectSize.y, 1e-3f) << c.name;
    EXPECT_NEAR(t.LocalPosition().x, c.expectLocal.x, 1e-3f) << c.name;
    EXPECT_NEAR(t.LocalPosition().y, c.expectLocal.y, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayoutTest,
    ::testing::Values(
        RectCase{"centred",
                 {.5f, .5f},
                 {.5f, .5f},
                 {.5f, .5f},
                 {10, 20},
                 {100, 50},
                 {100, 50},
                 {10, 20}},
        RectCase{"stretched inset 20",
                 {0, 0},
                 {1, 1},
                 {.5f, .5f},
                 {0, 0},
                 {-40, -40},
                 {960, 1960},
                 {0, 0}},
        RectCase{"bottom-left corner",
                 {0, 0},
                 {0, 0},
                 {0, 0},
                 {5, 5},
                 {100, 100},
                 {100, 100},
                 {-495, -995}},
        RectCase{"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 150}, {1000, 150}, {0, 1000}}),
    [](const auto& param) {
        std::string n = param.param.name;
        // Test names may hold only letters, digits and underscores, so "top bar" becomes
        // "top_bar". The cast matters because isalnum is undefined for negative char values.
        for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

TEST(Transform, RectChildFollowsParentResize) {
    World world;
    GameObject& parent = world.CreateObject("parent");
    parent.GetTransform().MakeRect();
    parent.GetTransform().SetSizeDelta({100, 100});
    GameObject& child = world.CreateObject("child", &parent);
    child.GetTransform().MakeRect();
    // Both anchors sit on the parent's top right corner, so the child's x is half the parent's
    // width: 50 at first, 150 after the resize to 300.
    child.GetTransform().SetAnchorMin({1, 1});
    child.GetTransform().SetAnchorMax({1, 1});
    EXPECT_NEAR(child.GetTransform().LocalPosition().x, 50, 1e-4f);
    parent.GetTransform().SetSizeDelta({300, 100});
    EXPECT_NEAR(child.GetTransform().LocalPosition().x, 150, 1e-4f);
    // Setting a world position writes the anchored position back.
    child.GetTransform().SetPosition({0, 0, 0});
    // The anchor is at x = 150, so reaching world x 0 takes an anchored offset of -150.
    EXPECT_NEAR(child.GetTransform().AnchoredPosition().x, -150, 1e-4f);
}

TEST(Transform, FindAndSiblingOrder) {
    World world;
    GameObject& root = world.CreateObject("root");
    GameObject& a = world.CreateObject("a", &root);
    world.CreateObject("b", &root);
    GameObject& deep = world.CreateObject("deep", &a);
    EXPECT_EQ(root.GetTransform().Find("a/deep"), &deep.GetTransform());
    EXPECT_EQ(root.GetTransform().Find("a/missing"), nullptr);
    // Moving "a" behind "b" changes its index from 0 to 1.
    a.GetTransform().SetAsLastSibling();
    EXPECT_EQ(root.Child(1), &a);
    EXPECT_EQ(a.GetTransform().GetSiblingIndex(), 1);
}

}  // namespace
}  // namespace aha

#include "engine/core/camera.h"

namespace aha {
namespace {

TEST(Camera, ScreenAndWorldMapBothWaysOnAPortraitScreen) {
    World world;
    // The camera's pixel mapping depends on this size: 960 pixels of height span 10 world units,
    // so the 540 of width span 5.625, or 2.8125 to each side.
    world.SetService(std::make_unique<Screen>(Screen{540, 960}));
    Camera& cam = world.CreateObject("Main Camera").AddComponent<Camera>();
    cam.IsMain = true;
    EXPECT_EQ(Camera::Main(world), &cam);
    Vec3 centre = cam.ScreenToWorldPoint({270, 480, 0});
    EXPECT_NEAR(centre.x, 0, 1e-4f);
    EXPECT_NEAR(centre.y, 0, 1e-4f);
    Vec3 topRight = cam.ScreenToWorldPoint({540, 960, 0});
    EXPECT_NEAR(topRight.y, 5, 1e-4f) << "half-height 5";
    EXPECT_NEAR(topRight.x, 5 * 540.0f / 960.0f, 1e-4f);
    // The camera is moved off the origin first, so that a direction of the mapping that left out
    // its position would break the round trip.
    cam.GetTransform().SetPosition({1, 2, -10});
    Vec3 back = cam.WorldToScreenPoint(cam.ScreenToWorldPoint({100, 200, 0}));
    EXPECT_NEAR(back.x, 100, 1e-3f);
    EXPECT_NEAR(back.y, 200, 1e-3f);
}

}  // namespace
}  // namespace aha
