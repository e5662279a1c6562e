// The window backend under whatever video driver the run has (dummy in CI, X11 under xvfb):
// letterboxing, the screen size the game sees, and pointer mapping.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/render/shapes.h"
#include "engine/render/view.h"
#include "tests/engine/render/render_test_util.h"

namespace aha::render {
namespace {

using namespace aha::render::testing;

TEST(WindowRenderer, LetterboxesThePortraitAreaAndFollowsResizes) {
    auto renderer =
        SdlRenderer::OpenWindow({.Width = 400, .Height = 400, .VSync = false, .HighDpi = false});
    if (!renderer) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    EXPECT_TRUE(renderer->IsWindowed());
    renderer->BeginFrame({1, 0, 0, 1});
    EXPECT_EQ(renderer->ScreenSize(), (PixelSize{225, 400}));
    EXPECT_EQ(renderer->GameArea(), (Letterbox{87, 0, 225, 400}));

    // The game sees only its area: a full-screen read is all clear colour.
    Image frame = renderer->ReadPixels();
    ASSERT_EQ(frame.Width(), 225);
    EXPECT_EQ(CountDifferent(frame, kRed, 0, 0, 225, 400), 0);

    // The bars stay black.
    SDL_RenderSetViewport(renderer->Native(), nullptr);
    Rgba8 bar;
    SDL_Rect one{20, 200, 1, 1};
    SDL_RenderReadPixels(renderer->Native(), &one, SDL_PIXELFORMAT_RGBA32, &bar, 4);
    EXPECT_EQ(bar, kBlack);

    SDL_SetWindowSize(renderer->Window(), 450, 1000);
    renderer->BeginFrame({0, 0, 1, 1});
    EXPECT_EQ(renderer->ScreenSize(), (PixelSize{450, 800}));
    EXPECT_EQ(renderer->GameArea(), (Letterbox{0, 100, 450, 800}));
    Mesh mesh;
    AppendRect(mesh, {0, 0, 10, 10}, {0, 1, 0, 1});  // bottom-left corner of the screen
    renderer->Draw(mesh);
    frame = renderer->ReadPixels();
    EXPECT_EQ(frame.At(5, 795), kGreen);
    EXPECT_EQ(frame.At(15, 795), kBlue);
    renderer->Present();
}

TEST(WindowRenderer, MapsPointerPositionsIntoScreenSpace) {
    auto renderer =
        SdlRenderer::OpenWindow({.Width = 400, .Height = 400, .VSync = false, .HighDpi = false});
    if (!renderer) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    renderer->BeginFrame();
    struct Case {
        Vec2 Window, Screen;
    };
    const Case cases[] = {
        {{87, 0}, {0, 400}},      // top-left of the game area
        {{312, 400}, {225, 0}},   // bottom-right
        {{10, 100}, {-77, 300}},  // over the left bar
    };
    for (const Case& c : cases) {
        Vec2 got = renderer->WindowToScreen(c.Window);
        EXPECT_FLOAT_EQ(got.x, c.Screen.x);
        EXPECT_FLOAT_EQ(got.y, c.Screen.y);
    }
    Vec2 touch = renderer->NormalizedToScreen({0.5f, 0.5f});  // finger events are 0..1
    EXPECT_FLOAT_EQ(touch.x, 200 - 87);
    EXPECT_FLOAT_EQ(touch.y, 200);
}

TEST(WindowRenderer, CutOutWorksOnTheWindowToo) {
    auto renderer =
        SdlRenderer::OpenWindow({.Width = 180, .Height = 320, .VSync = false, .HighDpi = false});
    if (!renderer) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    PixelSize screen = renderer->ScreenSize();
    TextureId mask = renderer->CreateRenderTarget(screen);
    renderer->BeginFrame({0, 1, 0, 1});
    renderer->SetRenderTarget(mask);
    renderer->Clear(aha::Color::Clear());
    Mesh stroke;
    AppendRect(stroke, {0, 0, screen.Width / 2.0f, float(screen.Height)});
    renderer->Draw(stroke);
    renderer->SetRenderTarget({});
    Mesh picture, maskQuad;
    AppendRect(picture, {0, 0, float(screen.Width), float(screen.Height)}, {1, 0, 0, 1});
    AppendRect(maskQuad, {0, 0, float(screen.Width), float(screen.Height)});
    renderer->DrawCutOut(picture, {}, maskQuad, {.Texture = mask});
    Image frame = renderer->ReadPixels();
    EXPECT_EQ(frame.At(20, 100), kGreen) << renderer->BackendName();
    EXPECT_EQ(frame.At(screen.Width - 20, 100), kRed) << renderer->BackendName();
}

// Opaque runs of an untextured mesh go unblended in a window: the translucent triangles around
// them must still blend, in the mesh's order.
TEST(WindowRenderer, TranslucentAndOpaqueTrianglesOfOneMeshKeepTheirOrder) {
    auto renderer =
        SdlRenderer::OpenWindow({.Width = 180, .Height = 320, .VSync = false, .HighDpi = false});
    if (!renderer) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    renderer->BeginFrame({0, 1, 0, 1});
    Mesh mesh;
    AppendRect(mesh, {0, 0, 100, 100}, {1, 0, 0, 0.5f});   // over the backdrop
    AppendRect(mesh, {50, 0, 100, 100}, {0, 0, 1, 1});     // opaque, over the first
    AppendRect(mesh, {100, 0, 80, 100}, {1, 1, 1, 0.5f});  // over the second
    renderer->Draw(mesh);
    const Image frame = renderer->ReadPixels();
    const int row = 320 - 50;
    EXPECT_TRUE(Near(frame.At(25, row), {128, 128, 0, 255})) << Show(frame.At(25, row));
    EXPECT_EQ(frame.At(75, row), kBlue) << Show(frame.At(75, row));
    EXPECT_TRUE(Near(frame.At(125, row), {128, 128, 255, 255})) << Show(frame.At(125, row));
    EXPECT_TRUE(Near(frame.At(165, row), {128, 255, 128, 255})) << Show(frame.At(165, row));
}

// Render targets in a window get their textures only as draws reach into them. A target never
// drawn into, one drawn into at two far corners, and a small translucent layer must show on
// the window as they do offscreen, where every target is whole from the start.
TEST(WindowRenderer, RenderTargetsShowWhatWasDrawnIntoThem) {
    auto window =
        SdlRenderer::OpenWindow({.Width = 180, .Height = 320, .VSync = false, .HighDpi = false});
    if (!window) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    const PixelSize screen = window->ScreenSize();
    const int W = screen.Width, H = screen.Height;
    auto scene = [&](SdlRenderer& r) {
        const float w = float(W), h = float(H);
        TextureId empty = r.CreateRenderTarget(screen), corners = r.CreateRenderTarget(screen);
        r.BeginFrame({0, 1, 0, 1});
        r.SetRenderTarget(empty);
        r.Clear(aha::Color::Clear());
        r.SetRenderTarget(corners);
        r.Clear(aha::Color::Clear());
        Mesh low, high, whole, picture, small;
        AppendRect(low, {0, 0, 20, 20}, {1, 0, 0, 1});
        AppendRect(high, {w - 20, h - 20, 20, 20}, {0, 0, 1, 1});
        r.Draw(low);
        r.Draw(high);  // far from the first: the texture grows and keeps it
        r.SetRenderTarget({});
        AppendRect(whole, {0, 0, w, h});
        AppendRect(picture, {0, h / 2, w, 30}, {1, 1, 1, 1});
        r.Draw(whole, {.Texture = empty});                     // holds nothing: draws nothing
        r.DrawCutOut(picture, {}, whole, {.Texture = empty});  // cuts nothing
        r.Draw(whole, {.Texture = corners});
        r.BeginLayer();
        AppendRect(small, {60, 100, 30, 30}, {1, 0, 0, 1});
        r.Draw(small);
        r.EndLayer(0.5f);
        Image frame = r.ReadPixels();
        r.Present();
        r.DestroyTexture(empty);
        r.DestroyTexture(corners);
        return frame;
    };
    struct Area {
        const char* What;
        int X0, Y0, X1, Y1;  // image rows, top-down, a pixel or two inside the edges
        Rgba8 Colour;
    };
    const Area areas[] = {
        {"the first corner", 2, H - 18, 18, H - 2, kRed},
        {"the far corner", W - 18, 2, W - 2, 18, kBlue},
        {"the picture", 2, H / 2 - 28, W - 2, H / 2 - 2, kWhite},
        {"the layer, at half opacity", 62, H - 128, 88, H - 102, Rgba8{128, 128, 0, 255}},
        {"between them", 24, 24, W - 24, H / 2 - 32, kGreen},
        {"below the picture", 2, H / 2 + 2, W - 2, H - 132, kGreen},
        {"beside the layer", 94, H - 128, W - 2, H - 24, kGreen},
    };
    auto offscreen = Offscreen(W, H);
    ASSERT_NE(offscreen, nullptr);
    for (SdlRenderer* r : {window.get(), offscreen.get()}) {
        Image frame = scene(*r);
        for (const Area& a : areas) {
            EXPECT_EQ(CountDifferent(frame, a.Colour, a.X0, a.Y0, a.X1, a.Y1), 0)
                << a.What << " on " << (r->IsWindowed() ? "the window, " : "offscreen, ")
                << r->BackendName() << ": " << Show(frame.At((a.X0 + a.X1) / 2, (a.Y0 + a.Y1) / 2));
        }
    }
}

// In a window a render target whose draws give what its texture already holds is not drawn
// again. Frame after frame, with the mask, the picture and a target drawn from part-way each
// changing in turn (and then not), and the targets' pixels lost to a device reset, a long-lived
// window must show what a fresh one shows for the same frame, pixel for pixel.
TEST(WindowRenderer, TargetsKeptBetweenFramesShowWhatAFreshDrawShows) {
    constexpr int W = 180, H = 320;
    struct Step {
        const char* What;
        float Stroke, PictureX, Shift;  // mask stroke width, cut-out picture x, quad shift
        bool Lost = false;              // the mask's texture overwritten, and SDL says so
    };
    const Step steps[] = {
        {"the first frame", 40, 0, 0},
        {"the same again", 40, 0, 0},
        {"a longer stroke", 90, 0, 0},
        {"the picture moved", 90, 12, 0},
        {"a target drawn from part-way, drawn elsewhere", 90, 12, 7},
        {"the same again", 90, 12, 7},
        {"the targets' pixels lost", 90, 12, 7, true},
        {"the stroke gone", 0, 12, 7},
        {"the same again", 0, 12, 7},
    };
    struct Targets {
        TextureId Mask, Part, User;
    };
    auto open = [] {
        return SdlRenderer::OpenWindow(
            {.Width = W, .Height = H, .Resizable = false, .VSync = false, .HighDpi = false});
    };
    auto targets = [](SdlRenderer& r) {
        const PixelSize size = r.ScreenSize();
        return Targets{r.CreateRenderTarget(size), r.CreateRenderTarget({60, 60}),
                       r.CreateRenderTarget({60, 60})};
    };
    auto frame = [](SdlRenderer& r, const Targets& t, const Step& step) {
        const PixelSize screen = r.ScreenSize();
        const float w = float(screen.Width), h = float(screen.Height);
        Mesh stroke, red, blue, quad, picture, whole, small, user, part;
        r.BeginFrame({0, 1, 0, 1});
        r.SetRenderTarget(t.Mask);
        if (SDL_Texture* held = SDL_GetRenderTarget(r.Native()); step.Lost && held) {
            SDL_SetRenderDrawColor(r.Native(), 255, 0, 0, 255);
            SDL_RenderClear(r.Native());
            SDL_Event reset{};
            reset.type = SDL_RENDER_TARGETS_RESET;
            SDL_PushEvent(&reset);
        }
        r.Clear(aha::Color::Clear());
        AppendRect(stroke, {0, h / 2, step.Stroke, 40});
        if (step.Stroke > 0) r.Draw(stroke);
        // `Part` is drawn from by `User` before its own last draw.
        r.SetView(ScreenView({60, 60}));
        r.SetRenderTarget(t.Part);
        r.Clear(aha::Color::Clear());
        AppendRect(red, {0, 0, 60, 60}, {1, 0, 0, 1});
        r.Draw(red);
        r.SetRenderTarget(t.User);
        r.Clear(aha::Color::Clear());
        AppendRect(quad, {step.Shift, 0, 60, 60});
        r.Draw(quad, {.Texture = t.Part});
        r.SetRenderTarget(t.Part);
        AppendRect(blue, {20, 20, 20, 20}, {0, 0, 1, 1});
        r.Draw(blue);
        r.SetRenderTarget({});
        r.SetView(ScreenView(screen));
        AppendRect(picture, {step.PictureX, h / 2 - 30, w - 40, 100}, {1, 1, 1, 1});
        AppendRect(whole, {0, 0, w, h});
        r.DrawCutOut(picture, {}, whole, {.Texture = t.Mask});
        r.BeginLayer();
        AppendRect(small, {60, 20, 30, 30}, {1, 0, 1, 1});
        r.Draw(small);
        r.EndLayer(0.5f);
        AppendRect(user, {0, h - 60, 60, 60});
        AppendRect(part, {90, h - 60, 60, 60});
        r.Draw(user, {.Texture = t.User});
        r.Draw(part, {.Texture = t.Part});
        Image pixels = r.ReadPixels();
        r.Present();
        SDL_FlushEvent(SDL_RENDER_TARGETS_RESET);
        return pixels;
    };
    auto kept = open();
    if (!kept) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    const Targets keptTargets = targets(*kept);
    for (const Step& step : steps) {
        const Image shown = frame(*kept, keptTargets, step);
        auto fresh = open();
        ASSERT_NE(fresh, nullptr);
        const Image reference = frame(*fresh, targets(*fresh), step);
        EXPECT_EQ(CountUnequal(shown, reference), 0) << step.What << ", " << kept->BackendName();
        // The picture shows through where the stroke is not, the backdrop where it is.
        const int row = H - H / 2 - 10;
        EXPECT_EQ(shown.At(int(step.Stroke) + 30, row), kWhite) << step.What;
        if (step.Stroke > 0) {
            EXPECT_EQ(shown.At(int(step.Stroke) / 2, row), kGreen) << step.What;
        }
    }
}

}  // namespace
}  // namespace aha::render
