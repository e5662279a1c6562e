// The demo scene booted offscreen on the real assets: what its frames show, and what a click and a
// scratch do to them. Fixed 1/60 s frames and the default seed, so every run draws the same.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/application.h"
#include "app/demo/demo_components.h"
#include "app/demo/demo_controller.h"
#include "engine/assets/component_registry.h"
#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/platform/pointer_input.h"
#include "engine/render/image.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_service.h"
#include "engine/skeleton/skeleton_graphic.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/text.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/engine/render/render_test_util.h"

namespace aha::app {
namespace {

using render::Rgba8;
using render::testing::Near;
using render::testing::Show;

// A quarter of the reference size: one screen pixel is four canvas units.
constexpr int kW = 270, kH = 480;

// The palette of Scenes/Demo.json.
constexpr Rgba8 kNight{0x1F, 0x2A, 0x44, 255};       // background
constexpr Rgba8 kGlow{0x24, 0x31, 0x50, 255};        // the soft circles behind
constexpr Rgba8 kInk{0x14, 0x1C, 0x30, 255};         // empty bar
constexpr Rgba8 kTeal{0x3F, 0xC1, 0xB0, 255};        // filled bar, ground line, robot body
constexpr Rgba8 kGold{0xFF, 0xC8, 0x57, 255};        // the prize under the cover
constexpr Rgba8 kCoral{0xFF, 0x7A, 0x5C, 255};       // the button
constexpr Rgba8 kMist{0xA9, 0xB4, 0xCF, 255};        // the cover between its diamonds
constexpr Rgba8 kBadgeHeart{0xFF, 0xA5, 0x8C, 255};  // centre of the badge's star

class DemoScene : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions o;
        o.Display = Backend::Offscreen;
        o.Width = kW;
        o.Height = kH;
        o.AssetsDir = std::string(AHA_SOURCE_DIR) + "/assets";
        o.DataDir = aha::test::ProcessTempPath("aha-demo-test");
        aha::test::RemoveAtExit(o.DataDir);
        o.Scene = "Scenes/Demo";
        app = std::make_unique<Application>(o);
        app->RegisterComponents = [](ComponentRegistry& r) { RegisterDemoComponents(r); };
        ASSERT_TRUE(app->Boot());
        demo = app->GetWorld().FindObjectOfType<DemoController>();
        ASSERT_NE(demo, nullptr);
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i) app->StepFrame();
    }
    render::Image Frame() { return render::FindRenderer(app->GetWorld())->ReadPixels(); }

    // Screen pixel (bottom-left origin) of a world point, through the main camera.
    Vec2 ScreenOfWorld(Vec3 world) const {
        return Camera::Main(app->GetWorld())->WorldToScreenPoint(world).xy();
    }
    // Screen pixel of a point in an object's local space.
    Vec2 ScreenOf(const Transform& t, Vec2 local) const {
        return ScreenOfWorld(t.TransformPoint(Vec3(local)));
    }
    // Screen pixel of a point of a rect given in its normalised space ((0, 0) bottom-left).
    Vec2 ScreenOfNormalised(const Transform& t, Vec2 n) const {
        Rect r = t.LocalRect();
        return ScreenOf(t, {r.x + n.x * r.width, r.y + n.y * r.height});
    }
    static Rgba8 At(const render::Image& image, Vec2 screen) {
        return image.At(static_cast<int>(screen.x), kH - 1 - static_cast<int>(screen.y));
    }
    template <class T>
    T* Named(const char* name) const {
        GameObject* o = app->GetWorld().Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // Press at `from`, move in a straight line to `to` over `frames` frames, release there.
    void Drag(Vec2 from, Vec2 to, int frames) {
        app->Pointer().Down(from);
        app->StepFrame();
        for (int i = 1; i <= frames; ++i) {
            app->Pointer().Move(Vec2::Lerp(from, to, static_cast<float>(i) / frames));
            app->StepFrame();
        }
        app->Pointer().Up(to);
        app->StepFrame();
    }

    std::unique_ptr<Application> app;
    DemoController* demo = nullptr;
};

#define EXPECT_COLOUR(image, screen, colour)                                                    \
    do {                                                                                        \
        Vec2 at_ = (screen);                                                                    \
        Rgba8 got_ = At(image, at_);                                                            \
        EXPECT_TRUE(Near(got_, colour, 3))                                                      \
            << #colour << " expected at " << at_.x << "," << at_.y << ", found " << Show(got_); \
    } while (0)

TEST_F(DemoScene, EveryPartDrawsInItsColourAndTheScriptedScratchShowsThePrize) {
    Step(90);  // 1.5 s: the scripted stroke is complete, the bar is on its way up
    render::Image frame = Frame();
    ui::Image* cover = Named<ui::Image>("Cover");
    ui::Image* bar = Named<ui::Image>("Energy Fill");
    ui::Image* button = Named<ui::Image>("Celebrate Button");
    render::LineRenderer* ground = Named<render::LineRenderer>("Ground");
    skeleton::SkeletonGraphic* robot = Named<skeleton::SkeletonGraphic>("Robot");
    ASSERT_TRUE(cover && bar && button && ground && robot);

    // Background, between the badge row and the button, clear of the soft circles.
    EXPECT_COLOUR(frame, ScreenOf(button->GetTransform(), {0, 130}), kNight);
    // The button, at its right end, clear of its label.
    EXPECT_COLOUR(frame, ScreenOf(button->GetTransform(), {235, 0}), kCoral);

    // The bar is filled up to its fill amount and empty beyond, whatever the amount is now.
    float fill = bar->FillAmount();
    EXPECT_GT(fill, 0.3f);
    EXPECT_LT(fill, 0.85f);
    EXPECT_COLOUR(frame, ScreenOfNormalised(bar->GetTransform(), {fill - 0.06f, 0.5f}), kTeal);
    EXPECT_COLOUR(frame, ScreenOfNormalised(bar->GetTransform(), {fill + 0.06f, 0.5f}), kInk);
    EXPECT_EQ(Named<ui::Text>("Energy Value")->Value,
              std::to_string(static_cast<int>(std::lround(fill * 100))) + "%");

    // The ground line, at one of its own points far from the robot.
    Vec3 onLine = ground->GetPosition(1);  // (-400, -7), local canvas units
    EXPECT_COLOUR(frame, ScreenOf(ground->GetTransform(), onLine.xy()), kTeal);

    // The robot's body, just above its belly panel, wherever the animation has taken it.
    ASSERT_TRUE(robot->HasData());
    skeleton::TrackEntry* idle = robot->GetAnimationState().GetCurrent(0);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->GetAnimation().Name, "idle");
    EXPECT_TRUE(idle->Loop);
    skeleton::Bone* body = robot->GetSkeleton().FindBone("body");
    ASSERT_NE(body, nullptr);
    Vec2 aboveBelly = (robot->SkeletonToLocal() * body->World).Apply(Vec2{0, 52});
    EXPECT_COLOUR(frame, ScreenOf(robot->GetTransform(), aboveBelly), kTeal);

    // The scratch-off card: the prize shows where the scripted stroke ran (two of its corners,
    // clear of the prize's star and words), the cover's own colour where it did not.
    const std::vector<Vec3>& stroke = demo->ScriptedStroke();
    ASSERT_EQ(stroke.size(), demo->ScratchZigZag.size());
    ASSERT_GE(stroke.size(), 4u);
    EXPECT_EQ(Named<render::LineRenderer>("Scratch Strokes")->Points.back(), stroke.back());
    EXPECT_COLOUR(frame, ScreenOfWorld(stroke[2]), kGold);
    EXPECT_COLOUR(frame, ScreenOfWorld(stroke[3]), kGold);
    EXPECT_COLOUR(frame, ScreenOfNormalised(cover->GetTransform(), {0.8f, 0.25f}), kMist);
    EXPECT_COLOUR(frame, ScreenOfNormalised(cover->GetTransform(), {0.8f, 0.667f}), kMist);
}

TEST_F(DemoScene, ScratchStrokeGrowsOverItsFirstSecond) {
    render::LineRenderer* line = Named<render::LineRenderer>("Scratch Strokes");
    ASSERT_NE(line, nullptr);
    Step(30);
    const std::vector<Vec3>& stroke = demo->ScriptedStroke();
    ASSERT_EQ(stroke.size(), demo->ScratchZigZag.size());
    ASSERT_GE(stroke.size(), 4u);
    // Half way through, the line has come part of the way along the zig-zag, not to its end.
    EXPECT_GE(line->PositionCount(), 2);
    EXPECT_LT(line->PositionCount(), static_cast<int>(stroke.size()));
    EXPECT_EQ(line->Points.front(), stroke.front());
    Vec2 lastCorner = ScreenOfWorld(stroke.back());
    EXPECT_FALSE(Near(At(Frame(), lastCorner), kGold, 3)) << "the far end is still covered";
    Step(40);
    EXPECT_EQ(line->Points, stroke);
    EXPECT_COLOUR(Frame(), lastCorner, kGold);
}

TEST_F(DemoScene, ClickingTheButtonFliesTheBadgeChimesAndBursts) {
    Step(10);
    ui::Image* badge = Named<ui::Image>("Badge");
    ui::Image* buttonImage = Named<ui::Image>("Celebrate Button");
    ui::Button* button = Named<ui::Button>("Celebrate Button");
    ui::ParticleBurst* stars = Named<ui::ParticleBurst>("Star Burst");
    ui::ParticleBurst* dots = Named<ui::ParticleBurst>("Dot Burst");
    audio::AudioSource* chime = Named<audio::AudioSource>("Demo");
    ASSERT_TRUE(badge && buttonImage && button && stars && dots && chime);
    Transform& t = badge->GetTransform();
    Vec2 home = t.LocalPosition().xy();
    EXPECT_EQ(home, demo->BadgeHome());
    Vec2 homeOnScreen = ScreenOf(t, {0, 0});
    EXPECT_COLOUR(Frame(), homeOnScreen, kBadgeHeart);
    EXPECT_FALSE(stars->IsPlaying());
    ASSERT_NE(chime->Clip(), nullptr);  // the synthesised chime
    EXPECT_GT(chime->Clip()->Length(), 0.5);

    // Press: the button shows its pressed tint (and nothing happens yet).
    Vec2 onButton = ScreenOf(buttonImage->GetTransform(), {235, 0});
    app->Pointer().Down(onButton);
    app->StepFrame();
    EXPECT_TRUE(button->IsPressed());
    Rgba8 pressed = At(Frame(), onButton);
    EXPECT_LT(pressed.g, kCoral.g - 20) << Show(pressed);
    EXPECT_EQ(demo->Celebrations(), 0);
    // Release over it: a click.
    app->Pointer().Up(onButton);
    app->StepFrame();
    EXPECT_EQ(demo->Celebrations(), 1);
    EXPECT_TRUE(stars->IsPlaying());
    EXPECT_TRUE(dots->IsPlaying());
    EXPECT_TRUE(chime->IsPlaying());
    EXPECT_TRUE(demo->IsCelebrating());

    // Mid-flight: away from home, grown, drawn where it is now and no longer at home.
    Step(30);
    Vec2 now = t.LocalPosition().xy();
    EXPECT_GT(Vec2::Distance(now, home), 150.0f);
    EXPECT_GT(t.LocalScale().x, 1.2f);
    render::Image flying = Frame();
    EXPECT_COLOUR(flying, ScreenOf(t, {0, 0}), kBadgeHeart);
    EXPECT_COLOUR(flying, homeOnScreen, kGlow);

    // At the far end it is on the ring it flies to.
    Step(36);  // 1.1 s of flight from the click
    Vec2 end = demo->BadgePath.back();
    EXPECT_LT(Vec2::Distance(t.LocalPosition().xy(), end), 2.0f);

    // Then it fades out there and pops back in at home, whole.
    Step(60);
    EXPECT_FALSE(demo->IsCelebrating());
    EXPECT_EQ(t.LocalPosition().xy(), home);
    EXPECT_NEAR(t.LocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(badge->Color.a, 1.0f, 1e-4f);
    EXPECT_FALSE(stars->IsPlaying());
    EXPECT_COLOUR(Frame(), homeOnScreen, kBadgeHeart);
}

TEST_F(DemoScene, DraggingOnTheCoverScratchesItAwayAndOnlyThere) {
    Step(70);
    ui::Image* cover = Named<ui::Image>("Cover");
    ASSERT_NE(cover, nullptr);
    const Transform& c = cover->GetTransform();
    Vec2 spot = ScreenOfNormalised(c, {0.8f, 0.25f});
    EXPECT_COLOUR(Frame(), spot, kMist);

    // A drag that starts beside the card scratches nothing, even when it crosses the card.
    Drag(ScreenOfNormalised(c, {0.8f, -0.3f}), spot, 8);
    EXPECT_EQ(demo->UserStrokes(), 0);
    EXPECT_COLOUR(Frame(), spot, kMist);

    // A drag across the cover, through the spot, reveals the prize there.
    Drag(ScreenOfNormalised(c, {0.7f, 0.25f}), ScreenOfNormalised(c, {0.9f, 0.25f}), 10);
    EXPECT_EQ(demo->UserStrokes(), 1);
    render::Image scratched = Frame();
    EXPECT_COLOUR(scratched, spot, kGold);
    EXPECT_COLOUR(scratched, ScreenOfNormalised(c, {0.8f, 0.667f}), kMist);  // above the stroke
}

// The same session twice draws the same last frame to the byte: particles, tweens and the
// skeleton all run on the seeded World and the fixed step.
TEST(DemoSceneDeterminism, TheSameSessionDrawsTheSameFrame) {
    auto session = [] {
        AppOptions o;
        o.Display = Backend::Offscreen;
        o.Width = 270;
        o.Height = 480;
        o.AssetsDir = std::string(AHA_SOURCE_DIR) + "/assets";
        o.DataDir = aha::test::ProcessTempPath("aha-demo-test");
        aha::test::RemoveAtExit(o.DataDir);
        o.Scene = "Scenes/Demo";
        Application app(o);
        app.RegisterComponents = [](ComponentRegistry& r) { RegisterDemoComponents(r); };
        EXPECT_TRUE(app.Boot());
        for (int i = 0; i < 20; ++i) app.StepFrame();
        Vec2 button{135, 75};  // the button's centre: canvas (0, -660) at a quarter scale
        app.Pointer().Down(button);
        app.StepFrame();
        app.Pointer().Up(button);
        for (int i = 0; i < 25; ++i) app.StepFrame();
        auto* demo = app.GetWorld().FindObjectOfType<DemoController>();
        EXPECT_TRUE(demo && demo->IsCelebrating());  // the frame caught the flight and the burst
        return render::FindRenderer(app.GetWorld())->ReadPixels();
    };
    render::Image a = session(), b = session();
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) differing += a.At(x, y) == b.At(x, y) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace aha::app
