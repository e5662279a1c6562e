/*
 * Runs the fade and fill tweens of a graphic frame by frame and checks the values they write, what
 * becomes of them when the graphic is destroyed, and how many are stopped through it.
 */
#include <gtest/gtest.h>

#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"
#include "tests/engine/ui/ui_fixture.h"

namespace aha::ui {
namespace {

using test::UiScene;

TEST(UiTweens, FadeChangesAlphaOnlyAndKeepsColourChangesMadeMeanwhile) {
    UiScene scene;
    Image& image = scene.Rect("i", {}).AddComponent<Image>();
    image.Color = {1, 0, 0, 1};
    Fade(image, 0, 1).SetEase(tween::Ease::Linear);
    for (int i = 0; i < 30; ++i) scene.Frame();
    EXPECT_NEAR(image.Color.a, 0.5f, 1e-3f);
    image.Color.g = 1;  // someone else changes the colour mid-fade
    // 31 frames rather than 30 bring the total just past 1 s, so rounding in the summed steps
    // can't leave the fade unfinished.
    for (int i = 0; i < 31; ++i) scene.Frame();
    EXPECT_NEAR(image.Color.a, 0, 1e-6f);
    EXPECT_EQ(image.Color.g, 1);
    EXPECT_EQ(image.Color.r, 1);
}

TEST(UiTweens, FillAmountEndIsClampedAndOvershootNeverLeavesTheRange) {
    UiScene scene;
    Image& image = scene.Rect("i", {}).AddComponent<Image>();
    image.Type = ImageType::Filled;
    image.SetFillAmount(0);
    tween::TweenHandle h = FillAmount(image, 3, 0.5f);
    EXPECT_TRUE(h.IsActive());
    float highest = 0;
    // OutBack overshoots its end before settling, so going from 0 to 1 would pass 1 on the way;
    // the callback keeps the largest value seen.
    h.SetEase(tween::Ease::OutBack).OnUpdate([&] {
        highest = std::max(highest, image.FillAmount());
    });
    for (int i = 0; i < 40; ++i) scene.Frame();
    EXPECT_EQ(image.FillAmount(), 1);
    EXPECT_LE(highest, 1);
}

TEST(UiTweens, TweensDieWithTheirGraphic) {
    UiScene scene;
    GameObject& o = scene.Rect("i", {});
    Image& image = o.AddComponent<Image>();
    tween::TweenHandle h = Fade(image, 0, 1);
    scene.Frame();
    scene.world.Destroy(o);
    scene.Frame();
    scene.Frame();
    // Three frames are 0.05 s of a 1 s fade, so the handle is inactive because the graphic was
    // destroyed, not because the fade ran out.
    EXPECT_FALSE(h.IsActive());
}

TEST(UiTweens, KillTweensOfTheGraphicFindsThem) {
    UiScene scene;
    Image& image = scene.Rect("i", {}).AddComponent<Image>();
    Fade(image, 0, 1);
    FillAmount(image, 0, 1);
    EXPECT_EQ(tween::KillTweensOf(image), 2);
}

}  // namespace
}  // namespace aha::ui
