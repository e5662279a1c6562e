// Drawing a World through its cameras: draw order, culling, sorting overrides, render-texture
// cameras feeding later draws, line renderers. Offscreen at 90×160 pixels: the half-height-5 main
// camera makes one world unit 16 pixels, with the origin at the screen's centre (45, 80).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/draw_context.h"
#include "engine/render/drawable.h"
#include "engine/render/line_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_components.h"
#include "engine/render/render_service.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/shapes.h"
#include "engine/render/sorting_override.h"
#include "tests/engine/render/render_test_util.h"

namespace aha::render {
namespace {

using namespace aha::render::testing;

// Records that it was drawn (and through which camera) and optionally fills a local rect.
class Probe final : public Component, public Drawable {
    AHA_COMPONENT(Probe)
public:
    // Not owned. AddProbe points it at the fixture's journal; while it is null the probe draws
    // without leaving an entry.
    std::vector<std::string>* Journal = nullptr;
    // An empty rect makes the probe a recorder only: Draw still writes its entry but puts no
    // pixels on the target.
    Rect Area{};
    aha::Color Fill = aha::Color::White();
    TextureId Texture{};

    void Draw(DrawContext& context) override {
        if (Journal) {
            std::string entry = GetGameObject().Name;
            // A world without a camera is drawn with a null camera here, so the entry stays a bare
            // "P" rather than "P@main". The tests tell the two paths apart by this.
            if (context.GetCamera()) entry += "@" + context.GetCamera()->GetGameObject().Name;
            Journal->push_back(entry);
        }
        if (Area.width > 0)
            context.DrawQuad(Area, GetTransform(), {.Texture = Texture, .Tint = Fill});
    }
};

// Draws a red picture over its rect, cut away where `Mask` has alpha: the scratch-off picture.
// The mask texture is laid over MaskArea (the erase camera's view: the whole screen).
class CutOutPicture final : public Component, public Drawable {
    AHA_COMPONENT(CutOutPicture)
public:
    Rect Area{};
    Rect MaskArea{};
    TextureId Mask{};

    // Both meshes go through this object's transform, so MaskArea is in the same local space as
    // Area. It matches the erase camera's world rect as long as the object stays at the origin.
    void Draw(DrawContext& context) override {
        Mesh picture, mask;
        AppendRect(picture, Area, {1, 0, 0, 1});
        AppendRect(mask, MaskArea);
        context.DrawCutOut(picture, GetTransform(), {}, mask, GetTransform(), {.Texture = Mask});
    }
};

// Tests fill `world` through AddCamera and AddProbe, call scene->Render, then compare the journal
// with the expected order or read pixels back. The journal keeps growing from one render to the
// next unless a test clears it.
class SceneRendererTest : public ::testing::Test {
protected:
    static constexpr int kW = 90, kH = 160;

    void SetUp() override {
        renderer = Offscreen(kW, kH);
        ASSERT_NE(renderer, nullptr);
        // Kept at the renderer's size: the pixel positions in the tests are worked out for one 90
        // × 160 screen.
        world.SetService<Screen>(std::make_unique<Screen>(Screen{kW, kH}));
        scene = std::make_unique<SceneRenderer>(*renderer);
    }
    // The default mask of -1 has every bit set, so such a camera culls none of the layers 0 to 31.
    // The opaque black background lets pixel tests compare against kBlack.
    Camera& AddCamera(const std::string& name, int mask = -1, float depth = 0) {
        Camera& camera = world.CreateObject(name).AddComponent<Camera>();
        camera.CullingMask = mask;
        camera.Depth = depth;
        camera.Background = {0, 0, 0, 1};
        return camera;
    }
    // The probe starts with no Area, so order tests need no geometry; pixel tests set Area on the
    // returned reference.
    Probe& AddProbe(const std::string& name, GameObject* parent = nullptr) {
        Probe& probe = world.CreateObject(name, parent).AddComponent<Probe>();
        probe.Journal = &journal;
        return probe;
    }
    // Reads a pixel with y counted up from the bottom, as world space does, while image rows run
    // top-down. With 160 rows, y = 80 reads row 79.
    Rgba8 Up(const Image& image, int x, int y) const { return image.At(x, image.Height() - 1 - y); }

    World world;
    std::unique_ptr<SdlRenderer> renderer;
    // Declared after `renderer`, which it was built from, so that it is destroyed first: members
    // go in reverse order of declaration.
    std::unique_ptr<SceneRenderer> scene;
    std::vector<std::string> journal;
};

TEST_F(SceneRendererTest, DrawsInHierarchyOrderUnlessASortingOverrideMovesASubtree) {
    AddCamera("cam");
    Probe& a = AddProbe("A");
    AddProbe("A1", &a.GetGameObject());
    AddProbe("B");
    Probe& c = AddProbe("C");
    SortingOverride& liftA = a.GetGameObject().AddComponent<SortingOverride>();
    SortingOverride& lowerC = c.GetGameObject().AddComponent<SortingOverride>();
    GameObject& a1 = *a.GetGameObject().Child(0);
    // The override sits on A1, inside the subtree that liftA moves, so one case can check which of
    // the two governs A1.
    SortingOverride& nestedA1 = a1.AddComponent<SortingOverride>();

    struct Case {
        std::string Name;
        bool LiftA, LowerC, NestedA1;
        std::vector<std::string> Expected;
    };
    // In the last case A has order 1 and A1 its own order 0. A1 therefore sorts with B and C,
    // which have no override, and comes before them by its place in the hierarchy; A follows alone
    // at the end.
    const Case cases[] = {
        {"hierarchy order", false, false, false, {"A", "A1", "B", "C"}},
        {"A and its child on top", true, false, false, {"B", "C", "A", "A1"}},
        {"C below everything", false, true, false, {"C", "A", "A1", "B"}},
        {"a nested override ignores the one above", true, false, true, {"A1", "B", "C", "A"}},
    };
    // The orders are set once. The cases only switch the overrides on and off, which also checks
    // that a disabled override has no effect although it is still attached.
    liftA.Order = 1;
    lowerC.Order = -1;
    nestedA1.Order = 0;
    for (const Case& k : cases) {
        liftA.SetEnabled(k.LiftA);
        lowerC.SetEnabled(k.LowerC);
        nestedA1.SetEnabled(k.NestedA1);
        journal.clear();
        scene->Render(world);
        std::vector<std::string> expected;
        for (const std::string& n : k.Expected) expected.push_back(n + "@cam");
        EXPECT_EQ(journal, expected) << k.Name;
    }
}

TEST_F(SceneRendererTest, CullingMaskActivityAndEnabledDecideWhatDraws) {
    // The mask is 33: bits 0 and 5. A probe whose layer is not set shows up as on layer 0.
    AddCamera("cam", (1 << 0) | (1 << 5));
    AddProbe("on0");
    AddProbe("on3").GetGameObject().Layer = 3;
    GameObject& layer3 = world.CreateObject("parent on 3");
    layer3.Layer = 3;
    // Layers are tested per object and not inherited: the parent on layer 3 is culled by the mask,
    // yet its child on layer 0 is still drawn.
    AddProbe("child on 0 under 3", &layer3);
    AddProbe("on5").GetGameObject().Layer = 5;
    GameObject& hidden = AddProbe("inactive").GetGameObject();
    AddProbe("child of inactive", &hidden);
    // Unlike the layer, inactivity reaches down the hierarchy: the child was never switched off
    // itself, but must be missing from the journal too.
    hidden.SetActive(false);
    AddProbe("disabled").SetEnabled(false);
    AddProbe("on40").GetGameObject().Layer = 40;  // no such layer: never drawn

    scene->Render(world);
    EXPECT_EQ(journal, (std::vector<std::string>{"on0@cam", "child on 0 under 3@cam", "on5@cam"}));
}

TEST_F(SceneRendererTest, CamerasDrawByDepthWithRenderTexturesFirst) {
    TextureId target = renderer->CreateRenderTarget({32, 32});
    AddCamera("front", -1, 5);
    AddCamera("back", -1, 1);
    // Depth 9 would put this camera last if depth alone decided. It must still come first, because
    // cameras with a target texture are drawn before the screen cameras. "front" is created before
    // "back", so creation order cannot explain the result either.
    Camera& offscreen = AddCamera("texture", -1, 9);
    offscreen.TargetTexture = target.ToInt();
    AddProbe("P");
    scene->Render(world);
    EXPECT_EQ(journal, (std::vector<std::string>{"P@texture", "P@back", "P@front"}));
    EXPECT_EQ(offscreen.PixelSize(), (Vec2{32, 32}));  // the camera learns its target's size
    EXPECT_FALSE(renderer->RenderTarget());            // the frame ends on the screen
}

TEST_F(SceneRendererTest, ScreenClearsToTheFirstScreenCamerasBackground) {
    Camera& back = AddCamera("back", -1, 0);
    back.Background = {0, 0, 1, 1};
    // This camera draws second. If it cleared the screen to its own background as well, the pixel
    // read below would be red instead of blue.
    AddCamera("front", -1, 1).Background = {1, 0, 0, 1};
    scene->Render(world);
    EXPECT_EQ(Up(renderer->ReadPixels(), 45, 80), kBlue);
}

TEST_F(SceneRendererTest, WithoutACameraTheWorldIsDrawnInScreenPixels) {
    Probe& p = AddProbe("P");
    // Without a camera one unit is one pixel, counted from the bottom-left corner. The rect covers
    // x 10 to 15 and y 20 to 25, so (12, 22) lies inside and exactly 5 × 5 = 25 pixels differ from
    // black.
    p.Area = {10, 20, 5, 5};
    scene->Render(world);
    EXPECT_EQ(journal, (std::vector<std::string>{"P"}));
    Image frame = renderer->ReadPixels();
    EXPECT_EQ(Up(frame, 12, 22), kWhite);
    EXPECT_EQ(CountDifferent(frame, kBlack, 0, 0, kW, kH), 25);
}

TEST_F(SceneRendererTest, RenderTextureCameraFeedsALaterDrawInTheSameFrame) {
    // The erase camera sees only layer 8 (the stroke); the main camera everything else. The
    // texture is shown over the right half of the screen only, so the stroke appears there and
    // not on the left, where only the main camera (which culls it) could have drawn it.
    constexpr int kStroke = 8;
    TextureId target = renderer->CreateRenderTarget({kW, kH});
    // Both cameras have depth 0; the erase camera still runs first because it draws into a
    // texture. Its mask and the main camera's are complements, so no layer is seen by both.
    Camera& eraseCam = AddCamera("erase", 1 << kStroke);
    eraseCam.TargetTexture = target.ToInt();
    AddCamera("main", ~(1 << kStroke));
    GameObject& line = world.CreateObject("stroke");
    line.Layer = kStroke;
    LineRenderer& stroke = line.AddComponent<LineRenderer>();
    stroke.Width = 1;
    stroke.Cap = LineCap::Butt;
    stroke.Points = {{-3, 0, 0}, {3, 0, 0}};  // across the whole screen at its middle
    // Half the view's width in world units: 5 × 90 / 160 = 2.8125. The stroke's ends at ±3
    // therefore lie just off the screen.
    const float halfW = 5.0f * kW / kH;
    Probe& shown = AddProbe("raw image");
    // The whole texture is squeezed sideways into the right half, its height unchanged. The
    // stroke, 1 unit or 16 pixels wide, so stays at y 72 to 88: the probe at y = 80 hits it and
    // the one at y = 100 misses.
    shown.Area = {0, -5, halfW, 10};
    shown.Texture = target;

    for (int frame = 0; frame < 2; ++frame) {  // the texture is redrawn, not accumulated
        scene->Render(world);
        Image image = renderer->ReadPixels();
        EXPECT_EQ(Up(image, 70, 80), kWhite) << "frame " << frame;  // right half: via the texture
        EXPECT_EQ(Up(image, 20, 80), kBlack) << "frame " << frame;  // left half: culled
        EXPECT_EQ(Up(image, 70, 100), kBlack) << "frame " << frame;
    }
    stroke.Points.clear();
    scene->Render(world);
    EXPECT_EQ(Up(renderer->ReadPixels(), 70, 80), kBlack);  // cleared to transparent each frame
}

TEST_F(SceneRendererTest, ScratchStrokeRevealsWhatLiesBeneathThePicture) {
    constexpr int kStroke = 8;
    TextureId eraseTexture = renderer->CreateRenderTarget({kW, kH});  // screen-sized

    Camera& eraseCam = AddCamera("erase", 1 << kStroke);
    eraseCam.TargetTexture = eraseTexture.ToInt();
    Camera& main = AddCamera("main", ~(1 << kStroke));
    main.Background = {0, 1, 0, 1};  // what lies beneath the picture
    GameObject& line = world.CreateObject("EraseLine");
    line.Layer = kStroke;
    LineRenderer& stroke = line.AddComponent<LineRenderer>();
    stroke.Width = 0.5f;
    // Up the left side at x = -1, then right along y = 2. At width 0.5 the upright part covers
    // pixels x 25 to 33, and the probe at world (-1, 0) reads x = 29.
    stroke.Points = {{-1, -2, 0}, {-1, 2, 0}, {1, 2, 0}};
    CutOutPicture& picture = world.CreateObject("Base").AddComponent<CutOutPicture>();
    picture.Area = {-2.5f, -4, 5, 8};
    // The mask texture holds exactly what the erase camera sees, so it must be laid over that same
    // rect for a stroke to cut the picture where it was drawn. It is taken once, which holds while
    // the camera does not move.
    picture.MaskArea = eraseCam.WorldViewRect();
    picture.Mask = eraseTexture;

    scene->Render(world);
    Image frame = renderer->ReadPixels();
    // World to pixel: 16 pixels per unit from the centre (45, 80). World (0, 2) becomes (45, 112).
    auto at = [&](float wx, float wy) { return Up(frame, int(45 + wx * 16), int(80 + wy * 16)); };
    EXPECT_EQ(at(-1, 0), kGreen);  // on the stroke: scratched away
    EXPECT_EQ(at(0, 2), kGreen);
    EXPECT_EQ(at(1.5f, 0), kRed);  // elsewhere on the picture
    EXPECT_EQ(at(-1.5f, -3), kRed);
    EXPECT_EQ(at(0, -4.5f), kGreen);  // beside the picture
}

TEST_F(SceneRendererTest, StaleTargetTextureSkipsItsCameraWithOneError) {
    TextureId target = renderer->CreateRenderTarget({16, 16});
    Camera& eraseCam = AddCamera("erase");
    eraseCam.TargetTexture = target.ToInt();
    AddCamera("main");
    AddProbe("P");
    // Destroyed after the camera took its id, so the camera is left holding an id that no longer
    // names a texture.
    renderer->DestroyTexture(target);
    LogCapture capture;
    scene->Render(world);
    // The second render shows that the error is reported once and not per frame, while the main
    // camera goes on drawing in both. The journal is not cleared between them, hence two entries.
    scene->Render(world);
    EXPECT_EQ(journal, (std::vector<std::string>{"P@main", "P@main"}));
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.Contains("'erase'"));
}

TEST_F(SceneRendererTest, LineInLocalSpaceFollowsItsObject) {
    AddCamera("main");
    GameObject& holder = world.CreateObject("line");
    holder.GetTransform().SetPosition({1, 1, 0});
    LineRenderer& line = holder.AddComponent<LineRenderer>();
    line.Width = 0.5f;
    // With the holder at (1, 1) these local points run from world (1, 1) to (2, 1). Read as world
    // positions they would run from (0, 0) to (1, 0), which the second render checks.
    line.Points = {{0, 0, 0}, {1, 0, 0}};
    line.UseWorldSpace = false;
    scene->Render(world);
    Image local = renderer->ReadPixels();
    EXPECT_EQ(Up(local, 45 + 24, 80 + 16), kWhite);  // world (1.5, 1)
    EXPECT_EQ(Up(local, 45 + 8, 80), kBlack);        // world (0.5, 0): where world space would be
    line.UseWorldSpace = true;
    scene->Render(world);
    EXPECT_EQ(Up(renderer->ReadPixels(), 45 + 8, 80), kWhite);
}

TEST_F(SceneRendererTest, SeeThroughLineHasOneAlphaEvenWhereItsCornersOverlap) {
    AddCamera("main");
    LineRenderer& line = world.CreateObject("line").AddComponent<LineRenderer>();
    line.Width = 1;
    line.Color = {1, 1, 1, 0.5f};
    line.Points = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {1.5f, -2.5f, 0}};  // a sharp fold back
    scene->Render(world);
    Image frame = renderer->ReadPixels();
    // White at alpha 0.5 over black gives about 128. Where two pieces of the line blended
    // separately it would be about 191, well outside Near's tolerance of 2.
    const Rgba8 half{128, 128, 128, 255};
    EXPECT_TRUE(Near(Up(frame, 45, 80 - 32), half)) << Show(Up(frame, 45, 80 - 32));
    // World (1.75, -1.875) lies within half a width of all three segments, as does the next probe.
    // These are the places where overlapping pieces would add up.
    EXPECT_TRUE(Near(Up(frame, 45 + 28, 80 - 30), half)) << Show(Up(frame, 45 + 28, 80 - 30));
    EXPECT_TRUE(Near(Up(frame, 45 + 30, 80 - 31), half)) << Show(Up(frame, 45 + 30, 80 - 31));
}

TEST(LineRenderer, PositionEditsStayInRange) {
    World world;
    LineRenderer& line = world.CreateObject("EraseLine").AddComponent<LineRenderer>();
    // The new positions start at zero, which is why point 0 is still {0, 0, 0} in the final
    // comparison.
    line.SetPositionCount(2);
    line.SetPosition(1, {3, 4, 0});
    line.AddPosition({5, 6, 0});
    LogCapture capture;
    // Three points exist by now, so index 7 is out of range: the write is dropped without growing
    // the line. The read at -1 gives a zero vector. Each logs one line naming the object.
    line.SetPosition(7, {1, 1, 1});
    EXPECT_EQ(line.GetPosition(-1), (Vec3{}));
    EXPECT_EQ(capture.Lines().size(), 2u);
    EXPECT_TRUE(capture.Contains("EraseLine"));
    EXPECT_EQ(line.Points, (std::vector<Vec3>{{0, 0, 0}, {3, 4, 0}, {5, 6, 0}}));
    line.SetPositionCount(0);
    EXPECT_EQ(line.PositionCount(), 0);
}

TEST(RenderService, RenderTexturesComeFromTheWorldsRenderer) {
    World world;
    LogCapture capture;
    // With no Renderer service in the world the call logs and gives back an id that tests false.
    EXPECT_FALSE(CreateRenderTexture(world, {8, 4}));
    EXPECT_TRUE(capture.Contains("no renderer"));
    Renderer& renderer = world.SetService<Renderer>(std::make_unique<NullRenderer>());
    TextureId target = CreateRenderTexture(world, {8, 4});
    EXPECT_TRUE(renderer.IsRenderTarget(target));
    // Camera::TargetTexture stores the id as a plain integer, so the trip through ToInt and
    // FromInt must lose nothing.
    EXPECT_EQ(TextureId::FromInt(target.ToInt()), target);
}

TEST(RenderComponents, TemplatesCanCreateThem) {
    ComponentRegistry registry;
    RegisterRenderComponents(registry);
    for (const char* name : {"Camera", "LineRenderer", "SortingOverride"}) {
        EXPECT_TRUE(registry.Has(name)) << name;
    }
}

}  // namespace
}  // namespace aha::render
