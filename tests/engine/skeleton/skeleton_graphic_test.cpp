/*
 * Runs SkeletonGraphic as a component inside a World and checks loading, timing, sharing, failure
 * handling and drawing. GraphicScene.Add configures the component on a detached object and then
 * attaches it, which triggers the load. From there World.Step advances the animation and raises
 * its events, while DrawPose or SceneRenderer turns the current pose into draw calls. The pixel
 * tests render draw.json to a 200 × 200 offscreen target by both routes and expect the same
 * picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/null_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/view.h"
#include "engine/skeleton/skeleton_graphic.h"
#include "engine/ui/canvas.h"
#include "skeleton_test_util.h"

namespace aha::skeleton {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Settings for one graphic. The defaults play the 1 s "quest" loop at normal speed, and a test
// names just the fields it changes.
struct GraphicDef {
    std::string Path = "skeleton/chain";
    std::string Starting = "quest";
    bool Loop = true;
    float TimeScale = 1;
    bool Freeze = false;
    bool Unscaled = false;
    float Scale = 1;
};

// A World whose resources are the test fixtures, so "skeleton/chain" names chain.json.
struct GraphicScene {
    World world;
    GraphicScene() { world.SetService(std::make_unique<Resources>(AHA_TEST_FIXTURES)); }

    SkeletonGraphic& Add(const GraphicDef& def, const std::string& name = "Anim") {
        std::unique_ptr<GameObject> object = world.CreateDetached(name);
        object->GetTransform().MakeRect();
        object->GetTransform().SetSizeDelta({200, 200});
        // The reference stays good after the std::move below, which hands over the pointer and
        // leaves the object where it is.
        auto& graphic = object->AddComponent<SkeletonGraphic>();
        // All fields are set while the object is still detached. Attach runs Awake, which reads
        // the path and the starting animation, so later values would miss it.
        graphic.SkeletonDataPath = def.Path;
        graphic.StartingAnimation = def.Starting;
        graphic.StartingLoop = def.Loop;
        graphic.TimeScale = def.TimeScale;
        graphic.Freeze = def.Freeze;
        graphic.UseUnscaledTime = def.Unscaled;
        graphic.SkeletonScale = def.Scale;
        world.Attach(std::move(object));  // Awake loads the data
        return graphic;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Step(kFrame);
    }
};

TEST(SkeletonGraphic, LoadsItsDataAtAwakeAndShowsTheStartingAnimationAtOnce) {
    GraphicScene scene;
    SkeletonGraphic& graphic =
        scene.Add({.Path = "skeleton/chain", .Starting = "C", .Loop = false});
    ASSERT_TRUE(graphic.HasData());
    TrackEntry* current = graphic.GetAnimationState().GetCurrent(0);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->GetAnimation().Name, "C");
    EXPECT_FALSE(current->Loop);
    // No frame has been stepped yet, so the pose must have been applied during Awake. Otherwise
    // the graphic would show its setup pose first.
    EXPECT_TRUE(current->WasApplied());
    const Slot& lid = *graphic.GetSkeleton().FindSlot("lid");
    EXPECT_EQ(lid.Attachment, lid.Data->FindAttachment("open"));  // C's pose before any frame
}

struct TimingCase {
    const char* Name;
    GraphicDef Def;
    float WorldTimeScale;
    int Frames;
    int Completes;  // of the 1 s looping "quest"
};

class SkeletonGraphicTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(SkeletonGraphicTiming, AdvancesInUpdateByTheFramesDeltaAndRaisesEventsThere) {
    GraphicScene scene;
    // World time and the graphic's own TimeScale are separate factors; this one has no effect on a
    // graphic that uses unscaled time.
    scene.world.GetTime().TimeScale = GetParam().WorldTimeScale;
    SkeletonGraphic& graphic = scene.Add(GetParam().Def);
    // Attached after Awake has already started "quest", so the log misses that Start. Only
    // completions are counted here.
    testing::EventLog log(graphic.GetAnimationState());
    scene.Frames(GetParam().Frames);
    EXPECT_EQ(log.Count("Complete quest"), GetParam().Completes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonGraphicTiming,
    ::testing::Values(TimingCase{"OneSecond", {}, 1, 60, 1},
                      TimingCase{"ShortOfOneSecond", {}, 1, 59, 0},
                      TimingCase{"TimeScaleTwo", {.TimeScale = 2}, 1, 30, 1},
                      TimingCase{"Frozen", {.Freeze = true}, 1, 120, 0},
                      TimingCase{"WorldPaused", {}, 0, 120, 0},
                      TimingCase{"UnscaledWhileWorldPaused", {.Unscaled = true}, 0, 120, 2},
                      TimingCase{"WorldSlowMotion", {}, 0.5f, 120, 1}),
    [](const ::testing::TestParamInfo<TimingCase>& param) { return param.param.Name; });

// What the level's animation driver does: reset the slots, loop "quest", then on a solved step
// chain A → B from Complete handlers and loop C, all inside the World's frames.
TEST(SkeletonGraphic, StepChainSetFromCompleteHandlersRunsInsideWorldFrames) {
    GraphicScene scene;
    // An empty name starts nothing, which leaves track 0 to the calls below.
    SkeletonGraphic& graphic = scene.Add({.Starting = ""});
    AnimationState& state = graphic.GetAnimationState();
    graphic.GetSkeleton().SetSlotsToSetupPose();
    state.SetAnimation(0, "quest", true);
    scene.Frames(20);

    bool lastBegun = false;
    // The handlers refer to lastBegun and state by reference and run during later frames, so both
    // must stay in scope until the stepping is over.
    state.SetAnimation(0, "A", false)->OnComplete = [&](TrackEntry&) {
        state.SetAnimation(0, "B", false)->OnComplete = [&](TrackEntry&) {
            lastBegun = true;
            state.SetAnimation(0, "C", true);
        };
    };
    scene.Frames(89);
    EXPECT_FALSE(lastBegun);
    scene.Frames(1);  // 60 frames of A, then 30 of B
    EXPECT_TRUE(lastBegun);
    // Five seconds are two and a half cycles of the 2 s C. It is still current because it loops.
    scene.Frames(300);
    EXPECT_EQ(state.GetCurrent(0)->GetAnimation().Name, "C");
    const Slot& lid = *graphic.GetSkeleton().FindSlot("lid");
    EXPECT_EQ(lid.Attachment, lid.Data->FindAttachment("open"));
}

TEST(SkeletonGraphic, GraphicsNamingTheSameFileShareOneData) {
    GraphicScene scene;
    SkeletonGraphic& a = scene.Add({}, "A");
    SkeletonGraphic& b = scene.Add({}, "B");
    EXPECT_EQ(a.GetSkeleton().DataPtr(), b.GetSkeleton().DataPtr());
    // The data is shared, but each graphic has a skeleton of its own, so posing one does not move
    // the other.
    EXPECT_NE(&a.GetSkeleton(), &b.GetSkeleton());
}

TEST(SkeletonGraphic, MissingOrBrokenDataLogsAnErrorAndEveryCallStaysSafe) {
    struct Case {
        const char* Path;
        const char* Expected;
    };
    // Covers a file that does not exist, one with a bad bone parent, a path that leaves the
    // resource folder and an empty path. Each must name its cause in the log.
    for (Case c : {Case{"skeleton/nothing_here", "skeleton: 'skeleton/nothing_here' of 'Anim'"},
                   Case{"skeleton/missing_parent", "/bones/1/parent"},
                   Case{"../secret", "skeleton: '../secret' of 'Anim'"},
                   Case{"", "SkeletonGraphic 'Anim': no SkeletonDataPath"}}) {
        // Must exist before Add, because the error is logged while the object is being attached.
        LogCapture capture;
        GraphicScene scene;
        SkeletonGraphic& graphic = scene.Add({.Path = c.Path});
        EXPECT_TRUE(capture.Contains(c.Expected)) << c.Path;
        EXPECT_FALSE(graphic.HasData());
        // Even without data the graphic offers an AnimationState. It knows no animations, so
        // SetAnimation returns null, and stepping and drawing go on without a draw call.
        EXPECT_EQ(graphic.GetAnimationState().SetAnimation(0, "quest", true), nullptr);
        scene.Frames(3);
        render::NullRenderer renderer;
        renderer.BeginFrame();
        graphic.DrawPose(renderer, {});
        EXPECT_EQ(renderer.Stats().DrawCalls, 0);
    }
}

// draw.json drawn with its origin at the centre of a 200 × 200 target: a red square under a
// green dot, a blue sprite on the corner bone up left, a white stroke down right.
void ExpectDrawFixturePixels(const render::Image& image) {
    auto expect = [&](int x, int yUp, render::Rgba8 colour, const char* what) {
        // The expectations count y upwards from the bottom, the image counts rows from the top.
        // yUp = 60 therefore reads row 139.
        render::Rgba8 got = image.At(x, 199 - yUp);
        // Alpha is left out of the comparison.
        EXPECT_TRUE(got.r == colour.r && got.g == colour.g && got.b == colour.b)
            << what << " at " << x << "," << yUp << ": " << int(got.r) << "," << int(got.g) << ","
            << int(got.b);
    };
    expect(100, 100, {0, 255, 0, 255}, "ellipse over the rectangle");
    expect(135, 100, {255, 0, 0, 255}, "rectangle outside the ellipse");
    expect(60, 140, {0, 0, 255, 255}, "sprite on the corner bone");
    expect(138, 60, {255, 255, 255, 255}, "polyline over the rectangle");
    expect(10, 10, {0, 0, 0, 255}, "background");
}

TEST(SkeletonGraphic, DrawsShapesAndSpritesInDrawOrderOnTheTarget) {
    GraphicScene scene;
    SkeletonGraphic& graphic = scene.Add({.Path = "skeleton/draw", .Starting = ""});
    ASSERT_TRUE(graphic.HasData());
    auto renderer = render::SdlRenderer::OpenOffscreen({{200, 200}});
    ASSERT_TRUE(renderer);
    renderer->BeginFrame(Color::Black());
    // Moves the skeleton's origin to the middle of the target, so the sprite at (-40, 40) is found
    // at pixel (60, 140).
    graphic.DrawPose(*renderer, Affine2::Trs({100, 100, 0}, 0, {1, 1, 1}));
    // rectangle + ellipse in one draw, the sprite alone, then the polyline.
    EXPECT_EQ(renderer->Stats().DrawCalls, 3);
    ExpectDrawFixturePixels(renderer->ReadPixels());
}

TEST(SkeletonGraphic, SceneRendererDrawsItAsCanvasContent) {
    GraphicScene scene;
    // The screen, the canvas reference and the render target share one size. With a unit per
    // pixel, the shared pixel expectations hold here too.
    scene.world.SetService(std::make_unique<Screen>(Screen{200, 200}));
    GameObject& root = scene.world.CreateObject("Canvas");
    root.GetTransform().MakeRect();
    ui::Canvas& canvas = root.AddComponent<ui::Canvas>();
    canvas.ReferenceResolution = {200, 200};  // one canvas unit per pixel
    std::unique_ptr<GameObject> object = scene.world.CreateDetached("Anim");
    object->GetTransform().MakeRect();  // centred in the canvas
    // Set before Attach, for Awake to find.
    object->AddComponent<SkeletonGraphic>().SkeletonDataPath = "skeleton/draw";
    scene.world.Attach(std::move(object), &root);
    scene.Frames(1);

    auto renderer = render::SdlRenderer::OpenOffscreen({{200, 200}});
    ASSERT_TRUE(renderer);
    render::SceneRenderer(*renderer).Render(scene.world);
    ExpectDrawFixturePixels(renderer->ReadPixels());
}

TEST(SkeletonGraphic, SkeletonScaleAndColourApplyToTheDrawList) {
    GraphicScene scene;
    SkeletonGraphic& graphic = scene.Add({.Path = "skeleton/draw", .Starting = "", .Scale = 2});
    std::span<const DrawItem> items = graphic.BuildDrawList();
    ASSERT_EQ(items.size(), 4u);
    // Item 2 is the sprite after the rectangle and the ellipse. Its place at (-40, 40) is doubled
    // by the scale.
    testing::ExpectNear(items[2].World.Apply(Vec2{0, 0}), {-80, 80});

    auto renderer = render::SdlRenderer::OpenOffscreen({{200, 200}});
    ASSERT_TRUE(renderer);
    graphic.Color = Color::Clear();  // a fully faded graphic draws nothing
    renderer->BeginFrame(Color::Black());
    graphic.DrawPose(*renderer, {});
    EXPECT_EQ(renderer->Stats().DrawCalls, 0);
}

}  // namespace
}  // namespace aha::skeleton
