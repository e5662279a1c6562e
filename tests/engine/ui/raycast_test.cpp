/*
 * Checks which graphic lies under the pointer. HitTest runs one box through a table of small
 * changes; the other tests cover rotation, text, a graphic without a canvas, and the order of
 * overlapping graphics. Moving the pointer runs a frame, in which the event system makes a pass
 * and keeps the result for IsPointerOverGameObject and PointerOverObject, while RaycastAll answers
 * immediately with a list of hits, topmost first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/sorting_override.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace aha::ui {
namespace {

using test::UiScene;

struct HitCase {
    // Also becomes the test's name suffix, so it may hold only letters, digits and underscores,
    // and must be unique.
    const char* name;
    Vec2 localPoint;  // in the 200 × 100 box's rect, centred pivot
    // Null leaves the box as built; otherwise it runs before the pointer moves.
    std::function<void(UiScene&, GameObject& box, Image& image)> setup;
    bool expectHit;
    // GoogleTest finds this by argument-dependent lookup and prints the name instead of the
    // object's raw bytes.
    friend void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }
};

class HitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTest, RaycastFindsOnlyWhatCounts) {
    const HitCase& c = GetParam();
    UiScene scene;
    GameObject& box =
        scene.Rect("box", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, -300}, {200, 100}});
    Image& image = box.AddComponent<Image>();
    if (c.setup) c.setup(scene, box, image);
    // Worked out after setup, so the point follows whatever setup did to the box's transform.
    Vec2 screen = scene.ScreenPoint(box, c.localPoint);
    scene.Move(screen);
    EXPECT_EQ(scene.events->IsPointerOverGameObject(), c.expectHit);
    EXPECT_EQ(scene.events->PointerOverObject(), c.expectHit ? &box : nullptr);
}

// The box is centred on its pivot, so x runs from −100 to 100 and y from −50 to 50: {101, 0} and
// {0, 51} are just outside, {99.9, 49.9} just inside. Cases with a setup aim at the middle, so a
// miss there comes from the change alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTest,
    ::testing::Values(HitCase{"inside", {30, 20}, nullptr, true},
                      HitCase{"outside_to_the_right", {101, 0}, nullptr, false},
                      HitCase{"outside_above", {0, 51}, nullptr, false},
                      HitCase{"on_the_edge", {99.9f, 49.9f}, nullptr, true},
                      HitCase{"transparent_image_still_blocks",
                              {0, 0},
                              [](UiScene&, GameObject&, Image& i) { i.Color.a = 0; },
                              true},
                      HitCase{"empty_fill_still_blocks",
                              {0, 0},
                              [](UiScene&, GameObject&, Image& i) {
                                  // The rect decides, not how much of the image is filled.
                                  i.Type = ImageType::Filled;
                                  i.SetFillAmount(0);
                              },
                              true},
                      HitCase{"raycast_target_off_is_ignored",
                              {0, 0},
                              [](UiScene&, GameObject&, Image& i) { i.RaycastTarget = false; },
                              false},
                      HitCase{"inactive_object_is_ignored",
                              {0, 0},
                              [](UiScene&, GameObject& b, Image&) { b.SetActive(false); },
                              false},
                      HitCase{"inactive_parent_hides_it",
                              {0, 0},
                              [](UiScene& s, GameObject&, Image&) {
                                  s.canvas->GetGameObject().SetActive(false);
                              },
                              false},
                      HitCase{"disabled_image_is_ignored",
                              {0, 0},
                              [](UiScene&, GameObject&, Image& i) { i.SetEnabled(false); },
                              false},
                      HitCase{"disabled_canvas_hides_it",
                              {0, 0},
                              [](UiScene& s, GameObject&, Image&) { s.canvas->SetEnabled(false); },
                              false},
                      HitCase{"zero_scale_catches_nothing",
                              {0, 0},
                              [](UiScene&, GameObject& b, Image&) {
                                  // With x and y scaled to 0 the rect shrinks to a point and the
                                  // scale has no inverse, so a screen point can't be mapped back
                                  // into the box, not even at its pivot.
                                  b.GetTransform().SetLocalScale({0, 0, 1});
                              },
                              false}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Points are mapped into each graphic's own space, so a turned box is hit where it now lies.
TEST(Raycast, RotationIsTakenIntoAccount) {
    UiScene scene;
    GameObject& box =
        scene.Rect("box", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    box.AddComponent<Image>();
    // Near a corner of the unturned box. After the turn x only reaches ±50, so 95 lies outside.
    Vec2 oldCorner = scene.ScreenPoint(box, {95, 45});
    Vec2 farAlongTheLength = scene.ScreenPoint(box, {0, 0});
    box.GetTransform().SetLocalRotation(90);  // now 100 wide, 200 tall
    scene.Move(oldCorner);
    EXPECT_FALSE(scene.events->IsPointerOverGameObject());
    // 90 canvas units up, turned into pixels by the scale factor: inside the turned box's half
    // height of 100 but beyond the old 50.
    scene.Move(farAlongTheLength + Vec2{0, 90 * scene.canvas->ScaleFactor()});
    EXPECT_TRUE(scene.events->IsPointerOverGameObject());
}

TEST(Raycast, TextCountsLikeAnyGraphic) {
    UiScene scene;
    GameObject& label = scene.Rect("label", {});
    label.AddComponent<Text>().Value = "Play";
    scene.Move(scene.Centre(label));
    EXPECT_EQ(scene.events->PointerOverObject(), &label);
}

TEST(Raycast, GraphicOutsideAnyCanvasIsNeverHit) {
    UiScene scene;
    // Made directly in the world, since Rect() would put it under the canvas; it has a size and an
    // image, and only the canvas is lacking.
    GameObject& loose = scene.world.CreateObject("loose");
    loose.GetTransform().MakeRect();
    loose.GetTransform().SetSizeDelta({100, 100});
    loose.AddComponent<Image>();
    scene.Move(scene.ScreenPoint(loose));
    EXPECT_FALSE(scene.events->IsPointerOverGameObject());
}

TEST(Raycast, PointerOverFollowsTheMostRecentPass) {
    UiScene scene;
    GameObject& box = scene.Rect("box", {});
    box.AddComponent<Image>();
    scene.Move(scene.Centre(box));
    EXPECT_TRUE(scene.events->IsPointerOverGameObject());
    scene.Move(scene.Centre(box) + Vec2{300, 0});
    EXPECT_FALSE(scene.events->IsPointerOverGameObject());
    // Switching the box off is seen by the next pass, not before.
    scene.Move(scene.Centre(box));
    box.SetActive(false);
    EXPECT_TRUE(scene.events->IsPointerOverGameObject());
    // A frame without pointer movement still makes a new pass.
    scene.Frame();
    EXPECT_FALSE(scene.events->IsPointerOverGameObject());
}

TEST(Raycast, LaterInHierarchyIsOnTopUnlessASortingOverrideSaysOtherwise) {
    UiScene scene;
    GameObject& first = scene.Rect("first", {});
    first.AddComponent<Image>();
    GameObject& second = scene.Rect("second", {});
    second.AddComponent<Image>();
    // Created last but still below second: order follows the tree (first, its child, then second),
    // not the time of creation.
    GameObject& child = scene.Rect("child of first", {}, &first);
    child.AddComponent<Image>();
    Vec2 p = scene.Centre(first);

    std::vector<RaycastResult> hits = scene.events->RaycastAll(p);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].Object, &second);  // drawn last
    EXPECT_EQ(hits[1].Object, &child);   // children draw over their parent
    EXPECT_EQ(hits[2].Object, &first);

    Canvas& lifted = first.AddComponent<Canvas>();
    lifted.OverrideSorting = true;
    lifted.SortingOrder = 1;
    // The new order shows without a frame in between, as RaycastAll takes the sorting as it stands
    // at the call.
    hits = scene.events->RaycastAll(p);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].Object, &child);  // the lifted canvas's content, in its own order
    EXPECT_EQ(hits[1].Object, &first);
    EXPECT_EQ(hits[2].Object, &second);

    // SortingOrder is still 1 here, but it counts only while OverrideSorting is on.
    lifted.OverrideSorting = false;  // back to the root's order
    EXPECT_EQ(scene.events->RaycastAll(p)[0].Object, &second);

    // The render module's plain sorting override counts the same way, as it does for drawing.
    second.AddComponent<render::SortingOverride>().Order = -1;
    // At −1 second drops below the root canvas's other content, which leaves child on top.
    EXPECT_EQ(scene.events->RaycastAll(p)[0].Object, &child);
}

}  // namespace
}  // namespace aha::ui
