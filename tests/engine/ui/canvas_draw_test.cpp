// Frames drawn by the offscreen software renderer: what the canvas shows, where, and on top.

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/text.h"
#include "tests/engine/render/render_test_util.h"
#include "tests/engine/ui/ui_fixture.h"

namespace aha::ui {
namespace {

using render::Rgba8;
using render::testing::kBlack;
using render::testing::kBlue;
using render::testing::kGreen;
using render::testing::kMagenta;
using render::testing::kRed;
using render::testing::Near;
using render::testing::Show;

// A 270 × 480 screen: the 1080 × 1920 canvas at a quarter scale.
constexpr int kW = 270, kH = 480;

// Adds an offscreen renderer to the UI scene, with a black background so that an undrawn pixel
// compares equal to kBlack. Draw dereferences the renderer, so each test first asserts that one
// was created.
struct DrawScene : test::UiScene {
    DrawScene() : UiScene(kW, kH) {
        camera->Background = Color::Black();
        world.SetService(std::make_unique<Resources>(std::string(AHA_TEST_FIXTURES) + "/ui"));
        renderer = render::testing::Offscreen(kW, kH);
    }
    // Anchors and pivot are all at the centre, so position is the box's middle measured from its
    // parent's middle: a box of width 400 at x 200 covers x 0..400.
    GameObject& Box(const char* name, Vec2 position, Vec2 size, Color color,
                    GameObject* parent = nullptr) {
        GameObject& o =
            Rect(name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size}, parent);
        o.AddComponent<Image>().Color = color;
        return o;
    }
    // Steps a frame and draws it.
    render::Image Draw() {
        // The frame comes first so that the drawing shows the current layout. ReadPixels reads
        // whichever target is bound, so the screen has to be current again by the time the pixels
        // are fetched.
        Frame();
        render::SceneRenderer(*renderer).Render(world);
        return renderer->ReadPixels();
    }
    // The pixel under a canvas point given from the screen's centre.
    static Rgba8 At(const render::Image& image, Vec2 point) {
        // Canvas y grows upwards from the centre while image rows grow downwards, hence the minus
        // sign below: at a quarter scale (100, 300) becomes 135 + 25 = 160 across and 240 - 75 =
        // 165 down.
        int x = static_cast<int>(kW / 2.0f + point.x * 0.25f);
        int yDown = static_cast<int>(kH / 2.0f - point.y * 0.25f);
        return image.At(x, yDown);
    }
    Vec2 ScreenOf(Vec2 point) const {
        return {kW / 2.0f + point.x * 0.25f, kH / 2.0f + point.y * 0.25f};
    }

    std::unique_ptr<render::SdlRenderer> renderer;
};

// A macro, so that a failure is reported at the line of the test that used it. Points are written
// in parentheses, as (Vec2{0, 0}), because the preprocessor would otherwise split the argument at
// the comma inside the braces.
#define EXPECT_PIXEL(image, canvasPoint, colour)                                        \
    do {                                                                                \
        Rgba8 got = DrawScene::At(image, canvasPoint);                                  \
        EXPECT_TRUE(Near(got, colour))                                                  \
            << "at " << (canvasPoint).x << "," << (canvasPoint).y << ": " << Show(got); \
    } while (0)

TEST(CanvasDraw, ImagesDrawInTheirRectsAndLaterSiblingsOnTop) {
    DrawScene s;
    ASSERT_TRUE(s.renderer);
    // Red covers x -200..200 and green 0..400, so they overlap in 0..200, where both the pixel and
    // the first raycast hit at x 100 must be the later sibling.
    GameObject& red = s.Box("red", {0, 0}, {400, 400}, {1, 0, 0, 1});
    s.Box("green", {200, 0}, {400, 400}, {0, 1, 0, 1});
    render::Image frame = s.Draw();
    EXPECT_PIXEL(frame, (Vec2{-150, 0}), kRed);
    EXPECT_PIXEL(frame, (Vec2{100, 0}), kGreen);  // the overlap
    EXPECT_PIXEL(frame, (Vec2{350, 0}), kGreen);
    EXPECT_PIXEL(frame, (Vec2{0, 300}), kBlack);
    EXPECT_EQ(s.events->RaycastAll(s.ScreenOf({100, 0}))[0].Object->Name, "green");

    // A nested canvas that overrides sorting lifts the red box over the green one, for the
    // eye and for the pointer alike.
    Canvas& lifted = red.AddComponent<Canvas>();
    lifted.OverrideSorting = true;
    lifted.SortingOrder = 1;
    frame = s.Draw();
    EXPECT_PIXEL(frame, (Vec2{100, 0}), kRed);
    EXPECT_EQ(s.events->RaycastAll(s.ScreenOf({100, 0}))[0].Object, &red);
}

TEST(CanvasDraw, HalfHorizontalFillShowsTheLeftHalf) {
    DrawScene s;
    ASSERT_TRUE(s.renderer);
    Image& bar = *s.Box("bar", {0, 0}, {400, 200}, {1, 0, 0, 1}).GetComponent<Image>();
    bar.Type = ImageType::Filled;
    bar.FillMethod = FillMethod::Horizontal;
    // The bar spans x -200..200, so half of it ends at 0. The nearest samples, at -20 and 20, are
    // 5 pixels either side of that edge.
    bar.SetFillAmount(0.5f);
    render::Image frame = s.Draw();
    EXPECT_PIXEL(frame, (Vec2{-100, 0}), kRed);
    EXPECT_PIXEL(frame, (Vec2{-20, 50}), kRed);
    EXPECT_PIXEL(frame, (Vec2{20, 0}), kBlack);
    EXPECT_PIXEL(frame, (Vec2{150, -50}), kBlack);
}

TEST(CanvasDraw, PictureIsCutAwayWhereTheMaskHasAlpha) {
    DrawScene s;
    ASSERT_TRUE(s.renderer);
    Image& picture = *s.Box("picture", {0, 0}, {400, 400}, {0, 0, 1, 1}).GetComponent<Image>();
    GameObject& maskObject =
        s.Rect("mask", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
    RawImage& mask = maskObject.AddComponent<RawImage>();
    // Opaque on the left, clear on the right: what an erase stroke over the left half leaves.
    render::Image pixels(8, 1);
    for (int x = 0; x < 4; ++x) pixels.Set(x, 0, {255, 255, 255, 255});
    mask.Texture = s.renderer->CreateTexture(pixels);
    mask.SetEnabled(false);  // only a mask: not drawn itself
    picture.CutOutBy = &mask;
    render::Image frame = s.Draw();
    EXPECT_PIXEL(frame, (Vec2{-150, 0}), kBlack);
    EXPECT_PIXEL(frame, (Vec2{150, 0}), kBlue);

    // Without a live mask texture the picture shows whole.
    s.renderer->DestroyTexture(mask.Texture);
    // mask.Texture still holds the old id, so drawing has to notice that the texture behind it is
    // gone rather than test for an unset id.
    frame = s.Draw();
    EXPECT_PIXEL(frame, (Vec2{-150, 0}), kBlue);
}

TEST(CanvasDraw, RawImageShowsATextureWithItsUvRect) {
    DrawScene s;
    ASSERT_TRUE(s.renderer);
    GameObject& o = s.Rect("raw", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
    RawImage& raw = o.AddComponent<RawImage>();
    render::Image pixels(2, 1);
    pixels.Set(0, 0, {255, 0, 0, 255});
    pixels.Set(1, 0, {0, 255, 0, 255});
    raw.Texture = s.renderer->CreateTexture(pixels);
    raw.UvRect = {0.5f, 0, 0.5f, 1};  // the right (green) half only
    render::Image frame = s.Draw();
    EXPECT_PIXEL(frame, (Vec2{-150, 0}), kGreen);
    EXPECT_PIXEL(frame, (Vec2{150, 0}), kGreen);
    // The native size counts only the part shown: 2 × 0.5 by 1 × 1 pixels gives 1 × 1.
    raw.SetNativeSize(s.renderer.get());
    EXPECT_EQ(o.GetTransform().SizeDelta(), (Vec2{1, 1}));
}

TEST(CanvasDraw, SpriteKeepsItsAspectAndNativeSize) {
    DrawScene s;
    ASSERT_TRUE(s.renderer);
    Image& image = *s.Box("sprite", {0, 0}, {400, 400}, Color::White()).GetComponent<Image>();
    image.Sprite = "wide.png";  // 40 × 20: red left half, blue right half
    // Fitting 40 × 20 into 400 × 400 scales by 10 in both directions, so the picture ends at y 100
    // above and below the centre.
    image.PreserveAspect = true;
    render::Image frame = s.Draw();
    EXPECT_PIXEL(frame, (Vec2{-100, 0}), kRed);
    EXPECT_PIXEL(frame, (Vec2{100, 0}), kBlue);
    EXPECT_PIXEL(frame, (Vec2{0, 150}), kBlack);  // above the fitted 400 × 200 band
    image.SetNativeSize();
    EXPECT_EQ(image.GetTransform().Size(), (Vec2{40, 20}));
}

TEST(CanvasDraw, SvgSpritesForeseenAtTheirLaidOutSizesAreReadyForTheFirstFrame) {
    // The same images drawn with and without being foreseen: the same pixels, and the foreseen
    // first frame rasterises nothing itself, whether the sprite fills its rect, keeps its aspect
    // or is scaled by its parent. One image grows before it is first drawn: only it is
    // rasterised by the frame.
    render::Image shown[2];
    // The flag doubles as the index: shown[0] is drawn without foreseeing, shown[1] with it.
    for (bool foresee : {false, true}) {
        DrawScene s;
        ASSERT_TRUE(s.renderer);
        GameObject& root = s.Box("root", {0, 0}, {1000, 1800}, Color::Clear());
        Image& plain =
            *s.Box("plain", {-200, 400}, {320, 320}, Color::White(), &root).GetComponent<Image>();
        Image& fitted =
            *s.Box("fitted", {200, 400}, {400, 160}, Color::White(), &root).GetComponent<Image>();
        GameObject& scaled = s.Box("scaled", {0, -300}, {200, 200}, Color::White(), &root);
        // The scale makes the 200-unit rect 300 units wide on the canvas, which is 75 pixels; a
        // raster sized from the rect alone would have only 50.
        scaled.GetTransform().SetLocalScale({1.5f, 1.5f, 1});
        GameObject& grown = s.Box("grown", {0, -700}, {120, 120}, Color::White(), &root);
        for (Image* image :
             {&plain, &fitted, scaled.GetComponent<Image>(), grown.GetComponent<Image>()})
            image->Sprite = "stripe.svg";
        fitted.PreserveAspect = true;
        // Foreseeing comes after the sprites, scale and aspect are set, because it works from the
        // sizes found at that moment. The resize that follows, from 30 to 60 pixels, makes what it
        // prepared for the last image useless.
        if (foresee) SpriteLibrary::Of(s.world).Foresee(*s.renderer, root);
        grown.GetTransform().SetSizeDelta({240, 240});
        shown[foresee] = s.Draw();
        EXPECT_EQ(s.renderer->Stats().Rasters, foresee ? 1 : 4);
        EXPECT_PIXEL(shown[foresee], (Vec2{-200, 400}), kGreen);
    }
    EXPECT_EQ(render::testing::CountUnequal(shown[0], shown[1]), 0);
}

TEST(CanvasDraw, MissingSpriteShowsThePlaceholderAndLogsOnce) {
    DrawScene s;
    ASSERT_TRUE(s.renderer);
    Image& image = *s.Box("broken", {0, 0}, {400, 400}, Color::White()).GetComponent<Image>();
    image.Sprite = "Sprites/none.png";
    // Opened before the first draw so that it catches the message; the second draw is there to
    // show that the same missing sprite is not reported again every frame.
    LogCapture log;
    render::Image frame = s.Draw();
    s.Draw();
    EXPECT_PIXEL(frame, (Vec2{0, 0}), kMagenta);
    EXPECT_EQ(log.Count("ui: sprite 'Sprites/none.png' of 'broken': the file did not load; the "
                        "placeholder is shown instead"),
              1);
    image.SetNativeSize();  // unknown size: the rect stays
    EXPECT_EQ(image.GetTransform().Size(), (Vec2{400, 400}));
}

TEST(CanvasDraw, ShapesFollowTheirOutline) {
    DrawScene s;
    ASSERT_TRUE(s.renderer);
    Image& ellipse = *s.Box("ellipse", {0, 0}, {400, 400}, {1, 0, 0, 1}).GetComponent<Image>();
    ellipse.Shape = ImageShape::Ellipse;
    Image& triangle = *s.Box("triangle", {0, 500}, {400, 400}, {0, 1, 0, 1}).GetComponent<Image>();
    triangle.Shape = ImageShape::Polygon;
    // Points are in the 0..1 space of the rect, y up. The box covers y 300..700, so the corners
    // land at (-200, 300), (200, 300) and (0, 700); at y 680 the triangle reaches only 10 units
    // from the centre, well short of -180.
    triangle.Points = {{0, 0}, {1, 0}, {0.5f, 1}};
    render::Image frame = s.Draw();
    EXPECT_PIXEL(frame, (Vec2{0, 0}), kRed);
    EXPECT_PIXEL(frame, (Vec2{190, 190}), kBlack);  // corner of the box, outside the ellipse
    EXPECT_PIXEL(frame, (Vec2{0, 400}), kGreen);
    EXPECT_PIXEL(frame, (Vec2{-180, 680}), kBlack);  // top-left of its box, outside the triangle
}

TEST(CanvasDraw, TextDrawsInsideItsRect) {
    DrawScene s;
    ASSERT_TRUE(s.renderer);
    GameObject& o = s.Rect("label", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 200}});
    Text& text = o.AddComponent<Text>();
    text.Value = "MMMM";
    text.FontSize = 120;
    text.Color = Color::White();
    text.Alignment = TextAnchor::MiddleLeft;
    render::Image frame = s.Draw();
    // The rect spans pixels 35..235 × 215..265; the text stays inside it, on its left side.
    int inside = render::testing::CountDifferent(frame, kBlack, 35, 215, 135, 265);
    // At a quarter scale the font size is 30 pixels, so four letters starting from the left edge
    // at 35 stay short of column 200.
    int rightPart = render::testing::CountDifferent(frame, kBlack, 200, 215, 235, 265);
    int outside = render::testing::CountDifferent(frame, kBlack, 0, 0, kW, 200) +
                  render::testing::CountDifferent(frame, kBlack, 0, 280, kW, kH);
    EXPECT_GT(inside, 200);
    EXPECT_EQ(rightPart, 0);
    EXPECT_EQ(outside, 0);
}

TEST(CanvasDraw, ParticlesDrawWhileTheyLive) {
    DrawScene s;
    ASSERT_TRUE(s.renderer);
    GameObject& o = s.Rect("burst", {});
    ParticleBurst& burst = o.AddComponent<ParticleBurst>();
    burst.Count = 5;
    burst.Speed = {0, 0};
    burst.Gravity = {0, 0};
    burst.Lifetime = {0.2f, 0.2f};
    burst.StartSize = burst.EndSize = 80;
    burst.StartColor = burst.EndColor = {1, 0, 0, 1};
    burst.Shape = ParticleShape::Square;
    burst.Play();
    render::Image frame = s.Draw();
    EXPECT_PIXEL(frame, (Vec2{0, 0}), kRed);
    // Together with the frame stepped inside each Draw this makes 17 steps since Play, which must
    // outlast the fixed lifetime of 0.2 s; at 60 frames a second it would be about 0.28 s.
    for (int i = 0; i < 15; ++i) s.Frame();
    frame = s.Draw();
    EXPECT_PIXEL(frame, (Vec2{0, 0}), kBlack);
}

TEST(CanvasDraw, OnlyTheCanvasCameraDrawsTheCanvas) {
    DrawScene s;
    ASSERT_TRUE(s.renderer);
    s.Box("box", {0, 0}, {2000, 4000}, {1, 0, 0, 1});
    GameObject& second = s.world.CreateObject("Texture Camera");
    second.GetTransform().SetLocalPosition({0, 0, -10});
    Camera& cam = second.AddComponent<Camera>();
    render::TextureId target = s.renderer->CreateRenderTarget({32, 32});
    cam.TargetTexture = target.ToInt();
    render::Image frame = s.Draw();
    EXPECT_PIXEL(frame, (Vec2{0, 0}), kRed);
    // ReadPixels takes the bound target, so the texture is bound just for the read and the default
    // target restored afterwards. All 32 × 32 pixels must be transparent black: the second camera
    // leaves the canvas out.
    s.renderer->SetRenderTarget(target);
    render::Image offscreen = s.renderer->ReadPixels();
    s.renderer->SetRenderTarget({});
    EXPECT_EQ(render::testing::CountDifferent(offscreen, {0, 0, 0, 0}, 0, 0, 32, 32), 0);
}

}  // namespace
}  // namespace aha::ui
