/*
 * Checks the canvas scale in two stages: first the functions that turn a screen size and a match
 * rule into a factor and a canvas size, then live canvases that lay out their children. The factor
 * is pixels per canvas unit, so canvas size times factor gives the screen back, and positions are
 * compared both in world units and in pixels. After a screen or camera has been changed, a frame
 * is stepped before the layout is read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "tests/engine/ui/ui_fixture.h"

namespace aha::ui {
namespace {

using test::UiScene;

struct ScaleCase {
    const char* name;
    Vec2 screen;
    ScreenMatchMode mode;
    float match;
    float expectFactor;
    friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

class CanvasScalerTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScalerTest, FactorFollowsTheMatchRule) {
    const ScaleCase& c = GetParam();
    CanvasScaling s{{1080, 1920}, c.mode, c.match};
    EXPECT_NEAR(ScaleFactor(c.screen, s), c.expectFactor, 1e-5f);
    Vec2 size = CanvasSize(c.screen, s);
    EXPECT_NEAR(size.x * c.expectFactor, c.screen.x, 1e-2f);
    EXPECT_NEAR(size.y * c.expectFactor, c.screen.y, 1e-2f);
}

// Against the 1080 × 1920 reference, 2160 × 1920 has the ratios 2 across and 1 down, which tells
// the rules apart: match 3 is cut to 1 and gives the height ratio 1, Expand gives 1 and Shrink 2.
// An empty screen has ratio 0 both ways and gets 1, a factor that can still be divided by.
INSTANTIATE_TEST_SUITE_P(
    Modes, CanvasScalerTest,
    ::testing::Values(
        ScaleCase{"reference_screen", {1080, 1920}, ScreenMatchMode::MatchWidthOrHeight, 1, 1},
        ScaleCase{"half_size_screen", {540, 960}, ScreenMatchMode::MatchWidthOrHeight, 1, 0.5f},
        ScaleCase{
            "wide_screen_matching_height", {1440, 1920}, ScreenMatchMode::MatchWidthOrHeight, 1, 1},
        ScaleCase{"wide_screen_matching_width",
                  {1440, 1920},
                  ScreenMatchMode::MatchWidthOrHeight,
                  0,
                  1440.0f / 1080},
        // Halfway in log space: 2^(0.5·log2 2 + 0.5·log2 1) = √2, not the linear 1.5.
        ScaleCase{"half_match_blends_in_log_space",
                  {2160, 1920},
                  ScreenMatchMode::MatchWidthOrHeight,
                  0.5f,
                  std::sqrt(2.0f)},
        ScaleCase{
            "match_above_one_is_clamped", {2160, 1920}, ScreenMatchMode::MatchWidthOrHeight, 3, 1},
        ScaleCase{"expand_takes_the_smaller_ratio", {2160, 1920}, ScreenMatchMode::Expand, 0, 1},
        ScaleCase{"shrink_takes_the_larger_ratio", {2160, 1920}, ScreenMatchMode::Shrink, 0, 2},
        ScaleCase{"empty_screen_gives_one", {0, 0}, ScreenMatchMode::MatchWidthOrHeight, 1, 1}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct ScreenCase {
    const char* name;
    int width, height;
    Vec2 expectCanvas;
    float expectFactor;
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

class CanvasLayoutTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasLayoutTest, ReferenceHeightFillsTheMainCameraView) {
    const ScreenCase& c = GetParam();
    UiScene scene(c.width, c.height);
    scene.Frame();
    Canvas& canvas = *scene.canvas;
    EXPECT_NEAR(canvas.ScaleFactor(), c.expectFactor, 1e-5f);
    EXPECT_NEAR(canvas.GetTransform().Size().x, c.expectCanvas.x, 1e-2f);
    EXPECT_NEAR(canvas.GetTransform().Size().y, c.expectCanvas.y, 1e-2f);
    // One canvas unit is 2·orthoSize/1920 world units whatever the screen's pixels.
    EXPECT_NEAR(canvas.WorldUnitsPerCanvasUnit(), 10.0f / 1920, 1e-7f);

    // A box pinned to the top-right corner ends at the corner of the camera's view.
    GameObject& corner = scene.Rect("corner", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100}});
    Vec3 corners[4];
    corner.GetTransform().WorldCorners(corners);
    // The view is 10 world units high, so its half width follows the screen's shape: 3.75 at 1440
    // × 1920 and 2.8125 at 1080 × 1920. In the array, corner 0 is the bottom left and corner 2 the
    // top right.
    float halfWidth = 5.0f * c.width / c.height;
    EXPECT_NEAR(corners[2].x, halfWidth, 1e-4f);
    EXPECT_NEAR(corners[2].y, 5.0f, 1e-4f);
    EXPECT_NEAR(corners[0].y, 5.0f - 100 * 10.0f / 1920, 1e-4f);
    Vec2 px = scene.ScreenPoint(corner, corner.GetTransform().LocalRect().Max());
    EXPECT_NEAR(px.x, c.width, 1e-2f);
    EXPECT_NEAR(px.y, c.height, 1e-2f);

    // A stretched panel inset by 20 units per side keeps the inset in canvas units.
    GameObject& panel = scene.Rect("panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}});
    // With anchors 0..1 the size is added to the parent's, so -40 takes 20 off each side. In
    // pixels that inset follows the factor: at 720 × 1280 it is 20 × 2/3, about 13.3.
    EXPECT_NEAR(panel.GetTransform().Size().x, c.expectCanvas.x - 40, 1e-2f);
    EXPECT_NEAR(panel.GetTransform().Size().y, c.expectCanvas.y - 40, 1e-2f);
    Vec2 bottomLeft = scene.ScreenPoint(panel, panel.GetTransform().LocalRect().Min());
    EXPECT_NEAR(bottomLeft.x, 20 * c.expectFactor, 1e-2f);
    EXPECT_NEAR(bottomLeft.y, 20 * c.expectFactor, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasLayoutTest,
    ::testing::Values(ScreenCase{"reference_1080x1920", 1080, 1920, {1080, 1920}, 1},
                      ScreenCase{"small_720x1280", 720, 1280, {1080, 1920}, 2.0f / 3},
                      ScreenCase{"wider_1440x1920", 1440, 1920, {1440, 1920}, 1}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(Canvas, LayoutFollowsTheScreenFromOneFrameToTheNext) {
    UiScene scene(1080, 1920);
    scene.Frame();
    EXPECT_NEAR(scene.canvas->GetTransform().Size().x, 1080, 1e-2f);
    scene.SetScreen(1200, 1600);  // the window was resized
    scene.Frame();
    // The height stays at 1920 units, so the factor is 1600 / 1920 and the width 1200 × 1.2 = 1440
    // units.
    EXPECT_NEAR(scene.canvas->GetTransform().Size().x, 1200 * 1920.0f / 1600, 1e-2f);
    EXPECT_NEAR(scene.canvas->GetTransform().Size().y, 1920, 1e-2f);
}

TEST(Canvas, SitsPlaneDistanceInFrontOfTheCameraAndFollowsIt) {
    UiScene scene;
    scene.camera->GetTransform().SetLocalPosition({3, -2, -10});
    scene.Frame();
    Vec3 p = scene.canvas->GetTransform().Position();
    EXPECT_NEAR(p.x, 3, 1e-5f);
    EXPECT_NEAR(p.y, -2, 1e-5f);
    // The test sets no plane distance; 90 is the camera's -10 plus 100.
    EXPECT_NEAR(p.z, 90, 1e-4f);
}

TEST(Canvas, WithoutACameraMapsOntoScreenPixels) {
    // Built by hand, since UiScene comes with a camera. World units are then pixels with the
    // origin at the bottom left, and the layout is read without a frame having been stepped.
    World world;
    world.SetService(std::make_unique<Screen>(Screen{540, 960}));
    GameObject& root = world.CreateObject("Canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    EXPECT_EQ(canvas.RenderCamera(), nullptr);
    EXPECT_NEAR(canvas.ScaleFactor(), 0.5f, 1e-6f);
    Vec3 corners[4];
    root.GetTransform().WorldCorners(corners);
    EXPECT_NEAR(corners[2].x, 540, 1e-3f);
    EXPECT_NEAR(corners[2].y, 960, 1e-3f);
    EXPECT_NEAR(corners[0].x, 0, 1e-3f);
}

TEST(Canvas, NestedCanvasInheritsOrOverridesSortingOrder) {
    UiScene scene;
    scene.canvas->SortingOrder = 3;
    GameObject& inner = scene.Rect("inner", {});
    Canvas& nested = inner.AddComponent<Canvas>();
    nested.SortingOrder = 10;
    EXPECT_FALSE(nested.IsRootCanvas());
    EXPECT_EQ(nested.EffectiveSortingOrder(), 3);
    nested.OverrideSorting = true;
    EXPECT_EQ(nested.EffectiveSortingOrder(), 10);
    // Nested canvases do not scale: the inner rect keeps its layout inside the root.
    scene.Frame();
    // A scale of its own here would be multiplied with the root's, so the content would be scaled
    // twice.
    EXPECT_NEAR(inner.GetTransform().LocalScale().x, 1, 1e-6f);
}

}  // namespace
}  // namespace aha::ui
