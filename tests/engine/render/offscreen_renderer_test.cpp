// The SDL backend drawing into an offscreen software surface, checked pixel by pixel.
// Positions are in the engine's screen space (y up); `Up(x, y)` reads the pixel whose centre
// is at (x + 0.5, y + 0.5) of that space.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <string>

#include "engine/core/log.h"
#include "engine/render/font_library.h"
#include "engine/render/polyline.h"
#include "engine/render/shapes.h"
#include "engine/render/view.h"
#include "tests/engine/render/render_test_util.h"

namespace aha::render {
namespace {

using namespace aha::render::testing;

// What SDL's own software renderer draws on a `width` × `height` surface cleared to `clear`:
// the reference for the paths that fill pixels themselves. With `target`, what it draws into a
// render target of that size cleared to that colour, copied out as it is.
Image DrawnBySdl(int width, int height, Rgba8 clear, const std::function<void(SDL_Renderer*)>& draw,
                 std::optional<Rgba8> target = std::nullopt) {
    Image out(width, height);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_NE(surface, nullptr);
    if (!surface) return out;
    SDL_Renderer* native = SDL_CreateSoftwareRenderer(surface);
    EXPECT_NE(native, nullptr);
    if (native) {
        SDL_SetRenderDrawColor(native, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(native);
        SDL_Texture* into = nullptr;
        if (target) {
            into = SDL_CreateTexture(native, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     width, height);
            EXPECT_NE(into, nullptr);
            SDL_SetRenderTarget(native, into);
            SDL_SetRenderDrawColor(native, target->r, target->g, target->b, target->a);
            SDL_RenderClear(native);
        }
        draw(native);
        if (into) {
            SDL_SetRenderTarget(native, nullptr);
            SDL_SetTextureBlendMode(into, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(native, into, nullptr, nullptr);
            SDL_DestroyTexture(into);
        }
        SDL_RenderReadPixels(native, nullptr, SDL_PIXELFORMAT_RGBA32, out.Data(), out.Pitch());
        SDL_DestroyRenderer(native);
    }
    SDL_FreeSurface(surface);
    return out;
}

class OffscreenRenderer : public ::testing::Test {
protected:
    static constexpr int kW = 100, kH = 160;

    void SetUp() override {
        renderer = Offscreen(kW, kH);
        ASSERT_NE(renderer, nullptr);
    }
    Rgba8 Up(const Image& image, int x, int y) const { return image.At(x, image.Height() - 1 - y); }
    void Fill(Rect rect, aha::Color color, BlendMode blend = BlendMode::Alpha,
              aha::Color tint = aha::Color::White()) {
        Mesh mesh;
        AppendRect(mesh, rect, color);
        renderer->Draw(mesh, {.Blend = blend, .Tint = tint});
    }

    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(OffscreenRenderer, IsTheSoftwareRendererAtTheRequestedSize) {
    EXPECT_EQ(renderer->ScreenSize(), (PixelSize{kW, kH}));
    EXPECT_STREQ(renderer->BackendName(), "software");
    EXPECT_FALSE(renderer->IsWindowed());
}

TEST_F(OffscreenRenderer, RectangleCoversExactlyItsPixels) {
    renderer->BeginFrame(aha::Color::Black());
    Fill({10, 20, 30, 40}, {1, 0, 0, 1});
    Image frame = renderer->ReadPixels();
    ASSERT_EQ(frame.Width(), kW);
    struct Probe {
        int X, Y;
        Rgba8 Expected;
    };
    const Probe probes[] = {
        {25, 40, kRed},   {10, 20, kRed},   {39, 59, kRed},  // inside, both corners
        {9, 40, kBlack},  {40, 40, kBlack},                  // left and right of it
        {25, 19, kBlack}, {25, 60, kBlack},                  // below and above
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(Up(frame, p.X, p.Y), p.Expected) << p.X << "," << p.Y;
    }
    EXPECT_EQ(CountDifferent(frame, kBlack, 0, 0, kW, kH), 30 * 40);
}

TEST_F(OffscreenRenderer, EllipseFillsItsInsideAndLeavesItsBoxCorners) {
    renderer->BeginFrame(aha::Color::Black());
    Mesh mesh;
    AppendEllipse(mesh, {50, 80}, {40, 20}, CircleSegments(40), {0, 0, 1, 1});
    renderer->Draw(mesh);
    Image frame = renderer->ReadPixels();
    EXPECT_EQ(Up(frame, 50, 80), kBlue);
    EXPECT_EQ(Up(frame, 86, 80), kBlue);   // near the end of the long axis
    EXPECT_EQ(Up(frame, 50, 98), kBlue);   // near the end of the short axis
    EXPECT_EQ(Up(frame, 88, 97), kBlack);  // corner of the bounding box
    EXPECT_EQ(Up(frame, 12, 63), kBlack);
    EXPECT_EQ(Up(frame, 50, 102), kBlack);
    // The filled area is that of the ellipse, π·40·20 ≈ 2513 pixels, within the polygon error.
    int lit = CountDifferent(frame, kBlack, 0, 0, kW, kH);
    EXPECT_NEAR(lit, 2513, 40);
}

TEST_F(OffscreenRenderer, TintAndVertexAlphaBlendOverTheBackground) {
    struct Case {
        std::string Name;
        aha::Color Background, Vertex, Tint;
        BlendMode Blend;
        Rgba8 Expected;
    };
    const Case cases[] = {
        {"opaque", {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}, BlendMode::Alpha, {255, 0, 0, 255}},
        {"half tint alpha",
         {0, 0, 1, 1},
         {1, 1, 1, 1},
         {1, 0, 0, 0.5f},
         BlendMode::Alpha,
         {128, 0, 127, 255}},
        {"vertex and tint alpha multiply",
         {0, 0, 0, 1},
         {1, 1, 1, 0.5f},
         {1, 1, 1, 0.5f},
         BlendMode::Alpha,
         {64, 64, 64, 255}},
        {"invisible", {0, 1, 0, 1}, {1, 0, 0, 1}, {1, 1, 1, 0}, BlendMode::Alpha, {0, 255, 0, 255}},
        {"additive",
         {0.4f, 0, 0, 1},
         {1, 0.2f, 0, 1},
         {1, 1, 1, 0.5f},
         BlendMode::Additive,
         {230, 26, 0, 255}},
    };
    for (const Case& c : cases) {
        renderer->BeginFrame(c.Background);
        Fill({0, 0, 50, 50}, c.Vertex, c.Blend, c.Tint);
        Image frame = renderer->ReadPixels();
        EXPECT_TRUE(Near(Up(frame, 25, 25), c.Expected, 3))
            << c.Name << ": got " << Show(Up(frame, 25, 25)) << " want " << Show(c.Expected);
    }
}

TEST_F(OffscreenRenderer, WideStrokeCoversItsSegmentsAndCorner) {
    renderer->BeginFrame(aha::Color::Black());
    Mesh mesh;
    const Vec2 points[] = {{20, 20}, {80, 20}, {80, 140}};
    AppendPolyline(mesh, points, {.Width = 10, .Join = LineJoin::Miter});
    renderer->Draw(mesh);
    Image frame = renderer->ReadPixels();
    for (int x = 20; x < 85; ++x) {
        for (int y = 16; y < 25; ++y) ASSERT_EQ(Up(frame, x, y), kWhite) << x << "," << y;
    }
    for (int y = 16; y < 140; ++y) {
        for (int x = 76; x < 85; ++x) ASSERT_EQ(Up(frame, x, y), kWhite) << x << "," << y;
    }
    EXPECT_EQ(Up(frame, 84, 15), kWhite);  // the miter's outer corner
    EXPECT_EQ(Up(frame, 50, 26), kBlack);
    EXPECT_EQ(Up(frame, 50, 13), kBlack);
    EXPECT_EQ(Up(frame, 86, 80), kBlack);
    EXPECT_EQ(Up(frame, 74, 80), kBlack);
    EXPECT_EQ(Up(frame, 18, 20), kBlack);  // butt end
}

TEST_F(OffscreenRenderer, WideStrokesHaveNoHairlineGapsBetweenTheirPieces) {
    // Every pixel whose centre lies well inside the stroke (a pixel short of its edge) is lit.
    // Pieces that met at a vertex in the middle of another's edge used to leave diagonal cracks.
    // A bevel cuts the outer corner, so there only pixels beside a segment's length count.
    struct Nearest {
        float Distance;
        bool BesideASegment;  // the nearest point is inside a segment, not one of the vertices
    };
    auto nearest = [](Vec2 p, const std::vector<Vec2>& line) {
        Nearest best{1e9f, false};
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            Vec2 a = line[i], d = line[i + 1] - a;
            float t = Clamp01(Vec2::Dot(p - a, d) / Vec2::Dot(d, d));
            float distance = Vec2::Distance(p, a + d * t);
            if (distance < best.Distance) best = {distance, t > 0 && t < 1};
        }
        return best;
    };
    const std::vector<Vec2> lines[] = {
        {{15, 20}, {45, 70}, {85, 25}},
        {{20, 140}, {80, 100}, {30, 90}, {70, 60}},
    };
    for (LineJoin join : {LineJoin::Round, LineJoin::Miter, LineJoin::Bevel}) {
        for (LineCap cap : {LineCap::Round, LineCap::Square}) {
            for (const auto& line : lines) {
                renderer->BeginFrame(aha::Color::Black());
                Mesh mesh;
                AppendPolyline(mesh, line, {.Width = 13, .Join = join, .Cap = cap});
                renderer->Draw(mesh);
                Image frame = renderer->ReadPixels();
                int gaps = 0;
                for (int y = 0; y < kH; ++y) {
                    for (int x = 0; x < kW; ++x) {
                        Nearest n = nearest({float(x) + 0.5f, float(y) + 0.5f}, line);
                        if (n.Distance >= 6.5f - 1.0f) continue;
                        if (join == LineJoin::Bevel && !n.BesideASegment) continue;
                        gaps += Up(frame, x, y) != kWhite;
                    }
                }
                EXPECT_EQ(gaps, 0) << "join " << int(join) << " cap " << int(cap);
            }
        }
    }
}

TEST_F(OffscreenRenderer, TextLightsPixelsInsideItsBoxOnly) {
    const Rect box{10, 60, 80, 40};
    for (HAlign h : {HAlign::Left, HAlign::Center, HAlign::Right}) {
        renderer->BeginFrame(aha::Color::Black());
        TextStyle style{.Size = 20, .Horizontal = h, .Vertical = VAlign::Middle};
        renderer->DrawText("Aha 12", style, box);
        Image frame = renderer->ReadPixels();
        int top = kH - int(box.y + box.height), bottom = kH - int(box.y);
        int inside = CountDifferent(frame, kBlack, int(box.x), top, int(box.x + box.width), bottom);
        int all = CountDifferent(frame, kBlack, 0, 0, kW, kH);
        EXPECT_GT(inside, 60) << "align " << int(h);
        EXPECT_EQ(all, inside) << "align " << int(h) << ": text outside its box";
        // Alignment: the lit columns hug the chosen side.
        int first = kW, last = -1;
        for (int x = 0; x < kW; ++x) {
            if (CountDifferent(frame, kBlack, x, top, x + 1, bottom) > 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
        if (h == HAlign::Left) {
            EXPECT_LE(first, int(box.x) + 3);
        } else if (h == HAlign::Right) {
            EXPECT_GE(last, int(box.x + box.width) - 4);
        } else {
            EXPECT_NEAR(first + last, int(2 * box.x + box.width), 4);
        }
    }
}

TEST_F(OffscreenRenderer, TextTakesItsColourAndWrapsAtTheBoxWidth) {
    renderer->BeginFrame(aha::Color::Black());
    TextStyle style{.Size = 14, .Color = {0, 1, 0, 1}, .Wrap = true};
    renderer->DrawText("one two three four five", style, {0, 0, 60, 160});
    Image frame = renderer->ReadPixels();
    int rowsLit = 0, rightmost = -1;
    bool redSeen = false;
    for (int y = 0; y < kH; ++y) {
        bool lit = false;
        for (int x = 0; x < kW; ++x) {
            Rgba8 p = frame.At(x, y);
            if (p == kBlack) continue;
            lit = true;
            rightmost = std::max(rightmost, x);
            redSeen = redSeen || p.r > 0 || p.b > 0;
        }
        rowsLit += lit;
    }
    EXPECT_GT(rowsLit, 2 * 14);  // more than two lines' worth of ink
    EXPECT_LT(rightmost, 60);    // none beyond the box
    EXPECT_FALSE(redSeen);       // green on black only
    Vec2 oneLine = renderer->MeasureText("one", style);
    Vec2 wrapped = renderer->MeasureText("one two three four five", style, 60);
    EXPECT_GE(wrapped.y, 3 * oneLine.y);
    EXPECT_LE(wrapped.x, 60);
}

TEST_F(OffscreenRenderer, MissingFontLogsOnceAndDrawsNothing) {
    const std::string notAFont = ::testing::TempDir() + "aha_not_a_font.ttf";
    std::ofstream(notAFont, std::ios::binary) << "not a font at all";
    for (const std::string& path : {std::string("/no/such/font.ttf"), notAFont}) {
        LogCapture capture;
        TextStyle style{.Size = 20, .FontPath = path};
        for (int frame = 0; frame < 3; ++frame) {
            renderer->BeginFrame(aha::Color::Black());
            renderer->DrawText("Hello", style, {0, 0, 100, 100});
        }
        EXPECT_EQ(CountDifferent(renderer->ReadPixels(), kBlack, 0, 0, kW, kH), 0) << path;
        int mentions = 0;
        for (const LogLine& line : capture.Lines()) {
            mentions += line.Text.find(path) != std::string::npos;
        }
        EXPECT_EQ(mentions, 1) << path;
        EXPECT_EQ(renderer->MeasureText("Hello", style), (Vec2{0, 0})) << path;
    }
    std::filesystem::remove(notAFont);
}

TEST_F(OffscreenRenderer, FontFileIsReadOnceForAllItsSizes) {
    // Sizes opened after the file is gone still open: they come from the copy read for the first.
    const std::string copy = ::testing::TempDir() + "aha_font_copy.ttf";
    std::filesystem::copy_file(DefaultFontFile(kDefaultRegularFont), copy,
                               std::filesystem::copy_options::overwrite_existing);
    TextStyle small{.Size = 12, .FontPath = copy};
    Vec2 first = renderer->MeasureText("Hello", small);
    std::filesystem::remove(copy);
    TextStyle large = small;
    large.Size = 24;
    Vec2 second = renderer->MeasureText("Hello", large);
    EXPECT_GT(first.x, 0);
    EXPECT_GT(second.x, first.x);
    renderer->BeginFrame(aha::Color::Black());
    renderer->DrawText("Hello", large, {0, 0, 100, 100});
    EXPECT_GT(CountDifferent(renderer->ReadPixels(), kBlack, 0, 0, kW, kH), 0);
}

TEST_F(OffscreenRenderer, FrameSavedAsPngReadsBackTheSame) {
    renderer->BeginFrame({0.2f, 0.4f, 0.6f, 1});
    Fill({5, 5, 40, 60}, {1, 0.5f, 0, 1});
    Fill({30, 30, 40, 60}, {0, 0, 1, 0.5f});
    std::string path = ::testing::TempDir() + "aha_render_frame.png";
    ASSERT_TRUE(renderer->SavePng(path));
    std::optional<Image> back = Image::Load(path);
    std::filesystem::remove(path);  // read back: the file has done its job
    ASSERT_TRUE(back.has_value());
    Image frame = renderer->ReadPixels();
    ASSERT_EQ(back->Width(), frame.Width());
    ASSERT_EQ(back->Height(), frame.Height());
    int differences = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) differences += back->At(x, y) != frame.At(x, y);
    }
    EXPECT_EQ(differences, 0);
}

TEST_F(OffscreenRenderer, TextureUvKeepsTheImageUpright) {
    TextureId texture = renderer->LoadTexture(Fixture("quad_colors.png"));
    ASSERT_NE(texture, renderer->MissingTexture());
    renderer->BeginFrame(aha::Color::Black());
    renderer->DrawQuad({0, 0, float(kW), float(kH)}, {.Texture = texture});
    Image frame = renderer->ReadPixels();
    EXPECT_EQ(frame.At(10, 10), kRed);              // top-left of the screen
    EXPECT_EQ(frame.At(kW - 10, 10), kGreen);       // top-right
    EXPECT_EQ(frame.At(10, kH - 10), kBlue);        // bottom-left
    EXPECT_EQ(frame.At(kW - 10, kH - 10), kWhite);  // bottom-right
}

TEST_F(OffscreenRenderer, BrokenOrMissingImageShowsTheMagentaPlaceholder) {
    for (const char* name : {"broken.png", "no_such_picture.png", "no_such_drawing.svg"}) {
        LogCapture capture;
        TextureId texture = renderer->LoadTexture(Fixture(name));
        EXPECT_EQ(texture, renderer->MissingTexture()) << name;
        EXPECT_TRUE(capture.Contains(name)) << name;
        renderer->BeginFrame(aha::Color::Black());
        renderer->DrawQuad({10, 10, 20, 20}, {.Texture = texture});
        EXPECT_EQ(Up(renderer->ReadPixels(), 20, 20), kMagenta) << name;
    }
}

TEST_F(OffscreenRenderer, DestroyedTextureDrawsThePlaceholderAndSaysSoOnce) {
    TextureId texture = renderer->CreateTexture(Image(2, 2, kGreen));
    renderer->DestroyTexture(texture);
    LogCapture capture;
    for (int frame = 0; frame < 2; ++frame) {
        renderer->BeginFrame(aha::Color::Black());
        renderer->DrawQuad({10, 10, 20, 20}, {.Texture = texture});
    }
    EXPECT_EQ(Up(renderer->ReadPixels(), 20, 20), kMagenta);
    EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(OffscreenRenderer, SvgIsRasterisedAtTheSizeItIsDrawn) {
    // A one-unit stripe down the middle of a 16-unit drawing, drawn 160 pixels wide: rasterised
    // at that width the stripe is a crisp 10-pixel band; scaled up from a smaller raster it
    // would be a wider band of partial coverage. Also when the drawing is squashed to 160×40.
    auto wide = Offscreen(200, 200);
    TextureId svg = wide->LoadTexture(Fixture("stripe.svg"));
    ASSERT_NE(svg, wide->MissingTexture());
    EXPECT_EQ(*wide->TextureSize(svg), (PixelSize{16, 16}));
    for (float height : {160.0f, 40.0f}) {
        wide->BeginFrame(aha::Color::Black());
        wide->DrawQuad({0, 0, 160, height}, {.Texture = svg});
        Image frame = wide->ReadPixels();
        const int row = 200 - int(height / 2);
        EXPECT_EQ(frame.At(75, row), kGreen) << height;
        EXPECT_EQ(frame.At(84, row), kGreen) << height;
        EXPECT_EQ(frame.At(73, row), kBlack) << height;
        EXPECT_EQ(frame.At(86, row), kBlack) << height;
    }
}

TEST_F(OffscreenRenderer, SvgDrawnAtItsDocumentSizeShowsTheDrawing) {
    // The raster at the document's own size is made when first drawn there, not at load.
    TextureId svg = renderer->LoadTexture(Fixture("stripe.svg"));
    ASSERT_NE(svg, renderer->MissingTexture());
    for (int frame = 0; frame < 2; ++frame) {
        renderer->BeginFrame(aha::Color::Black());
        renderer->DrawQuad({0, 0, 16, 16}, {.Texture = svg});
        Image shown = renderer->ReadPixels();
        EXPECT_EQ(Up(shown, 3, 8), kBlack) << frame;
        for (int x : {7, 8}) {
            Rgba8 p = Up(shown, x, 8);
            EXPECT_TRUE(p.r == 0 && p.b == 0 && p.g > 64) << frame << " x=" << x;
        }
    }
}

TEST_F(OffscreenRenderer, RenderTargetFeedsALaterDraw) {
    TextureId target = renderer->CreateRenderTarget({40, 40});
    ASSERT_TRUE(renderer->IsLive(target));
    renderer->BeginFrame({1, 0, 0, 1});
    renderer->SetRenderTarget(target);
    renderer->Clear(aha::Color::Clear());
    renderer->SetView(ScreenView({40, 40}));
    Fill({0, 0, 20, 20}, {0, 0, 1, 1});  // bottom-left quarter of the texture
    renderer->SetRenderTarget({});
    renderer->SetView(ScreenView(renderer->ScreenSize()));
    renderer->DrawQuad({0, 0, float(kW), float(kH)}, {.Texture = target});
    Image frame = renderer->ReadPixels();
    EXPECT_EQ(Up(frame, 10, 10), kBlue);  // the quarter drawn into the texture
    EXPECT_EQ(Up(frame, 70, 10), kRed);   // transparent parts show the background
    EXPECT_EQ(Up(frame, 10, 120), kRed);
    EXPECT_EQ(Up(frame, 70, 120), kRed);
}

TEST_F(OffscreenRenderer, EraseClearsARenderTextureWhereItCovers) {
    TextureId target = renderer->CreateRenderTarget({20, 20});
    renderer->BeginFrame();
    renderer->SetRenderTarget(target);
    renderer->Clear({1, 0, 0, 1});
    renderer->SetView(ScreenView({20, 20}));
    Fill({0, 0, 10, 20}, {1, 1, 1, 1}, BlendMode::Erase);
    Fill({10, 0, 10, 20}, {1, 1, 1, 0.25f}, BlendMode::Erase);
    Image pixels = renderer->ReadPixels();
    EXPECT_EQ(pixels.At(5, 10), (Rgba8{0, 0, 0, 0}));
    EXPECT_TRUE(Near(pixels.At(15, 10), {191, 0, 0, 191})) << Show(pixels.At(15, 10));
}

TEST_F(OffscreenRenderer, CutOutShowsWhatLiesBeneathWhereTheMaskHasAlpha) {
    // The mask is a render texture with a stroke drawn into its left half, as the erase camera
    // leaves it; the picture covers the screen over a green background.
    TextureId mask = renderer->CreateRenderTarget({kW, kH});
    struct Case {
        float MaskAlpha;
        Rgba8 Left;
    };
    const Case cases[] = {{1.0f, kGreen}, {0.5f, {128, 127, 0, 255}}, {0.0f, kRed}};
    for (const Case& c : cases) {
        renderer->BeginFrame({0, 1, 0, 1});
        renderer->SetRenderTarget(mask);
        renderer->Clear(aha::Color::Clear());
        Fill({0, 0, kW / 2.0f, float(kH)}, {1, 1, 1, c.MaskAlpha});
        renderer->SetRenderTarget({});

        Mesh picture, maskQuad;
        AppendRect(picture, {0, 0, float(kW), float(kH)}, {1, 0, 0, 1});
        AppendRect(maskQuad, {0, 0, float(kW), float(kH)});
        renderer->DrawCutOut(picture, {}, maskQuad, {.Texture = mask});
        Image frame = renderer->ReadPixels();
        EXPECT_TRUE(Near(Up(frame, 20, 80), c.Left))
            << c.MaskAlpha << ": " << Show(Up(frame, 20, 80));
        EXPECT_EQ(Up(frame, 80, 80), kRed) << c.MaskAlpha;
        EXPECT_EQ(renderer->LayerDepth(), 0);
    }
}

// On a full-size screen the cut lies exactly under the mask's pixels in every part of it, the
// lower-right half too (where sampling the mask through textured triangles would put it tens of
// pixels beside the stroke).
TEST(OffscreenCutOut, FullSizeCutLandsUnderTheMaskEverywhere) {
    constexpr int kW = 1080, kH = 1920, kSide = 20;
    auto renderer = Offscreen(kW, kH);
    ASSERT_NE(renderer, nullptr);
    TextureId mask = renderer->CreateRenderTarget({kW, kH});
    const Vec2 squares[] = {{150, 1700}, {520, 940}, {900, 300}, {1040, 40}, {300, 200}};
    renderer->BeginFrame(aha::Color::Black());
    renderer->SetRenderTarget(mask);
    renderer->Clear(aha::Color::Clear());
    for (Vec2 at : squares) {
        Mesh square;
        AppendRect(square, {at.x, at.y, float(kSide), float(kSide)}, {1, 1, 1, 1});
        renderer->Draw(square);
    }
    renderer->SetRenderTarget({});
    Mesh cover, maskQuad;
    AppendRect(cover, {0, 0, float(kW), float(kH)}, {1, 1, 1, 1});
    AppendRect(maskQuad, {0, 0, float(kW), float(kH)});
    renderer->DrawCutOut(cover, {}, maskQuad, {.Texture = mask});
    Image frame = renderer->ReadPixels();
    for (Vec2 at : squares) {
        const int x = int(at.x), y = kH - int(at.y) - kSide;  // image rows run top-down
        EXPECT_EQ(CountDifferent(frame, kBlack, x, y, x + kSide, y + kSide), 0)
            << at.x << "," << at.y;
    }
    EXPECT_EQ(CountDifferent(frame, kWhite, 0, 0, kW, kH), int(std::size(squares)) * kSide * kSide);
}

// Opaque meshes are filled by the renderer's own row spans, which must give SDL's own pixels:
// a mesh of awkward triangles (flat tops and bottoms, both windings, corners off the screen and
// at negative positions, slivers, a collinear one, a pair SDL draws as a rectangle, one of three
// colours) and many random ones, drawn whole and then redrawn where one triangle moved, against
// SDL drawing the same vertices.
TEST(OffscreenSolidFill, OpaqueTrianglesComeOutAsSdlFillsThem) {
    constexpr int kW = 160, kH = 120;
    struct Corner {
        float X, Y;  // device pixels, y down
    };
    std::vector<std::array<Corner, 3>> triangles = {
        {{{10, 10}, {50, 10}, {30, 40}}},        {{{30, 40}, {50, 10}, {10, 10}}},
        {{{60, 50}, {90, 20}, {95, 50}}},        {{{-20.5f, -7}, {40, 5.5f}, {-3, 60}}},
        {{{150, 100}, {170, 130}, {120, 140}}},  {{{5.875f, 70}, {6.125f, 118}, {7, 71}}},
        {{{20, 90}, {60, 90.5f}, {100, 91}}},    {{{100, 60}, {140, 60}, {140, 100}}},
        {{{100, 60}, {140, 100}, {100, 100}}},   {{{0.5f, 0.5f}, {2.5f, 0.5f}, {0.5f, 3.5f}}},
        {{{-0.75f, 50}, {30, 49.25f}, {12, 80}}}};
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return float(int((seed >> 8) % uint32_t(range * 8))) / 8.0f - 20.0f;
    };
    for (int k = 0; k < 120; ++k)
        triangles.push_back({{{next(kW + 40), next(kH + 40)},
                              {next(kW + 40), next(kH + 40)},
                              {next(kW + 40), next(kH + 40)}}});
    // Two rectangles in two halves of one colour, on whole pixels and off them.
    const size_t halves = triangles.size();
    for (const Corner& c : {Corner{20, 20}, Corner{60.5f, 70.25f}}) {
        const Corner far{c.X + 33, c.Y + 21};
        triangles.push_back({{{c.X, far.Y}, {far.X, far.Y}, {far.X, c.Y}}});
        triangles.push_back({{{c.X, far.Y}, {far.X, c.Y}, {c.X, c.Y}}});
    }
    triangles.push_back({{{70, 60}, {100, 80}, {75, 100}}});  // over the second, drawn after it
    // Into a render target the mesh has one colour a triangle, so that SDL draws only what may
    // pair into a rectangle (the last, off whole pixels), after the rest.
    bool intoTarget = false;
    auto colour = [&](size_t t, int corner) {
        if (t >= halves) return aha::Color{0.5f, t == halves + 4 ? 0.75f : 0.25f, 1, 1};
        if (t == 2 && corner == 1 && !intoTarget) return aha::Color{0, 0, 1, 1};  // several
        return aha::Color{float((t * 67) % 256) / 255.0f, float((t * 151) % 256) / 255.0f,
                          float((t * 29 + 80) % 256) / 255.0f, 1};
    };
    for (bool target : {false, true}) {
        intoTarget = target;
        auto renderer = Offscreen(kW, kH);
        ASSERT_NE(renderer, nullptr);
        const TextureId layer = renderer->CreateRenderTarget({kW, kH});
        std::vector<std::array<Corner, 3>> moving = triangles;
        for (int frame = 0; frame < 2; ++frame) {
            if (frame == 1) {  // one triangle moves: the second frame is a clipped redraw
                for (Corner& c : moving[40]) c.X += 3.5f;
            }
            Mesh mesh;
            std::vector<SDL_Vertex> sdl;
            for (size_t t = 0; t < moving.size(); ++t) {
                for (int k = 0; k < 3; ++k) {
                    const Corner c = moving[t][size_t(k)];
                    mesh.Vertices.push_back({{c.X, float(kH) - c.Y}, colour(t, k)});
                    mesh.Indices.push_back(int(mesh.Vertices.size()) - 1);
                    const Rgba8 v = Rgba8::From(colour(t, k));
                    sdl.push_back({{c.X, c.Y}, {v.r, v.g, v.b, v.a}, {0, 0}});
                }
            }
            renderer->BeginFrame(aha::Color::Black());
            if (target) {
                renderer->SetRenderTarget(layer);
                renderer->Clear(aha::Color::Black());
            }
            renderer->Draw(mesh);
            Image ours = renderer->ReadPixels();
            renderer->SetRenderTarget({});

            Image theirs = DrawnBySdl(
                kW, kH, kBlack,
                [&](SDL_Renderer* native) {
                    SDL_SetRenderDrawBlendMode(native, SDL_BLENDMODE_NONE);
                    SDL_RenderGeometry(native, nullptr, sdl.data(), int(sdl.size()), nullptr, 0);
                },
                target ? std::optional(kBlack) : std::nullopt);
            EXPECT_EQ(CountUnequal(ours, theirs), 0)
                << (target ? "into a target, " : "") << "frame " << frame;
        }
    }
}

TEST(OffscreenTexturedFill, BlendedPicturesComeOutAsSdlDrawsThem) {
    constexpr int kW = 160, kH = 120;
    // A picture with opaque, translucent and empty texels, none alike.
    Image picture(29, 17);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const int alpha[] = {255, 0, 128, 200, 1, 255, 64};
            picture.Set(x, y,
                        {uint8_t(x * 9), uint8_t(y * 15), uint8_t((x * y * 7) % 256),
                         uint8_t(alpha[(x + 3 * y) % 7])});
        }
    }
    struct Corner {
        float X, Y, U, V;  // device pixels (y down) and texture coordinates (v down)
    };
    auto quad = [](float x0, float y0, float x1, float y1, float u0 = 0, float v0 = 0, float u1 = 1,
                   float v1 = 1) {
        return std::vector<Corner>{{x0, y1, u0, v1}, {x1, y1, u1, v1}, {x1, y0, u1, v0},
                                   {x0, y1, u0, v1}, {x1, y0, u1, v0}, {x0, y0, u0, v0}};
    };
    struct Case {
        const char* Name;
        std::vector<Corner> Corners;  // three per triangle
        SDL_Color Colour{255, 255, 255, 255};
    };
    const std::vector<Case> cases = {
        {"texel for pixel", quad(10, 10, 39, 27)},
        {"magnified, off whole pixels", quad(20.5f, 30.25f, 107.75f, 81.5f)},
        {"shrunk", quad(100, 5, 113, 12)},
        {"mirrored", quad(40, 60, 98, 94, 1, 0, 0, 1)},
        {"part of the picture", quad(5, 70, 60, 115, 0.25f, 0.125f, 0.75f, 0.875f)},
        {"off the edges", quad(-30.5f, -12, 25, 40)},
        {"rotated, both windings",
         {{120, 40, 0, 0},
          {150, 60, 1, 0},
          {130, 90, 1, 1},
          {120, 40, 0, 0},
          {100, 70, 0, 1},
          {130, 90, 1, 1}}},
        {"a sliver", {{60, 2, 0, 0}, {61.5f, 118, 0.5f, 1}, {62, 3, 1, 0}}},
        {"tinted", quad(70, 20, 128, 54), {200, 120, 40, 255}},
        {"faded", quad(12, 40, 70, 108), {255, 255, 255, 11}},
        {"tinted and faded", quad(90, 80, 150, 118), {90, 255, 180, 140}},
    };
    auto drawn = [&](const Case& c, int frame) {
        std::vector<Corner> corners = c.Corners;
        if (frame == 1) {  // the first triangle moves: the second frame is a clipped redraw
            for (size_t k = 0; k < 3; ++k) corners[k].X += 2.5f;
        }
        Mesh mesh;
        std::vector<SDL_Vertex> sdl;
        const aha::Color colour{c.Colour.r / 255.0f, c.Colour.g / 255.0f, c.Colour.b / 255.0f,
                                c.Colour.a / 255.0f};
        for (const Corner& k : corners) {
            mesh.Vertices.push_back({{k.X, float(kH) - k.Y}, colour, {k.U, 1 - k.V}});
            mesh.Indices.push_back(int(mesh.Vertices.size()) - 1);
            sdl.push_back({{k.X, k.Y}, c.Colour, {k.U, k.V}});
        }
        return std::pair{mesh, sdl};
    };
    for (bool intoTarget : {false, true}) {
        for (const Case& c : cases) {
            auto renderer = Offscreen(kW, kH);
            ASSERT_NE(renderer, nullptr);
            const TextureId texture = renderer->CreateTexture(picture);
            const TextureId target = renderer->CreateRenderTarget({kW, kH});
            for (int frame = 0; frame < 2; ++frame) {
                const auto [mesh, corners] = drawn(c, frame);
                const std::vector<SDL_Vertex>& sdl = corners;  // a lambda cannot take a binding
                renderer->BeginFrame({0.2f, 0.4f, 0.3f, 1});
                if (intoTarget) {
                    renderer->SetRenderTarget(target);
                    renderer->Clear({0.5f, 0.1f, 0.2f, 0.5f});
                }
                renderer->Draw(mesh, {.Texture = texture});
                Image ours = renderer->ReadPixels();
                if (intoTarget) renderer->SetRenderTarget({});

                const Rgba8 bg = Rgba8::From({0.2f, 0.4f, 0.3f, 1});
                const Rgba8 layerClear = Rgba8::From({0.5f, 0.1f, 0.2f, 0.5f});
                Image theirs = DrawnBySdl(
                    kW, kH, bg,
                    [&](SDL_Renderer* native) {
                        SDL_Texture* pic = SDL_CreateTexture(native, SDL_PIXELFORMAT_RGBA32,
                                                             SDL_TEXTUREACCESS_STATIC,
                                                             picture.Width(), picture.Height());
                        SDL_UpdateTexture(pic, nullptr, picture.Data(), picture.Pitch());
                        SDL_SetTextureBlendMode(pic, SDL_BLENDMODE_BLEND);
                        SDL_RenderGeometry(native, pic, sdl.data(), int(sdl.size()), nullptr, 0);
                        SDL_DestroyTexture(pic);
                    },
                    intoTarget ? std::optional(layerClear) : std::nullopt);
                EXPECT_EQ(CountUnequal(ours, theirs), 0)
                    << c.Name << (intoTarget ? ", into a target" : "") << ", frame " << frame;
            }
        }
    }
}

TEST_F(OffscreenRenderer, DrawingThroughALayerMatchesDrawingDirectly) {
    auto scene = [&] {
        Fill({10, 10, 50, 50}, {1, 0, 0, 0.6f});
        Fill({30, 30, 50, 90}, {0, 0, 1, 0.3f});
        Fill({0, 100, 100, 20}, {1, 1, 0, 1});
        Fill({20, 0, 10, 160}, {0, 1, 1, 0.8f}, BlendMode::Additive);
    };
    renderer->BeginFrame({0.1f, 0.5f, 0.2f, 1});
    scene();
    Image direct = renderer->ReadPixels();
    renderer->BeginFrame({0.1f, 0.5f, 0.2f, 1});
    renderer->BeginLayer();
    scene();
    renderer->EndLayer();
    Image layered = renderer->ReadPixels();
    int worst = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            Rgba8 a = direct.At(x, y), b = layered.At(x, y);
            worst =
                std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    }
    EXPECT_LE(worst, 3);
}

TEST_F(OffscreenRenderer, LayerOpacityFadesItsContentAsAWhole) {
    renderer->BeginFrame({0, 0, 0, 1});
    renderer->BeginLayer();
    Fill({0, 0, 60, 60}, {1, 1, 1, 1});
    Fill({30, 30, 60, 60}, {1, 1, 1, 1});  // overlap: must not come out brighter
    renderer->EndLayer(0.5f);
    Image frame = renderer->ReadPixels();
    EXPECT_TRUE(Near(Up(frame, 10, 10), {128, 128, 128, 255}));
    EXPECT_TRUE(Near(Up(frame, 45, 45), {128, 128, 128, 255})) << Show(Up(frame, 45, 45));
}

TEST_F(OffscreenRenderer, ViewMapsWorldUnitsOntoTheScreen) {
    // A camera-like view: 10 world units tall, centred on the origin.
    float halfH = 5, halfW = 5.0f * kW / kH;
    renderer->BeginFrame(aha::Color::Black());
    renderer->SetView(OrthoView({-halfW, -halfH, 2 * halfW, 2 * halfH}, {kW, kH}));
    Fill({0, 0, 1, 1}, {1, 1, 1, 1});  // one world unit right-above the centre = 16 pixels
    Image frame = renderer->ReadPixels();
    EXPECT_EQ(CountDifferent(frame, kBlack, 0, 0, kW, kH), 16 * 16);
    EXPECT_EQ(Up(frame, 50, 80), kWhite);
    EXPECT_EQ(Up(frame, 65, 95), kWhite);
    EXPECT_EQ(Up(frame, 49, 80), kBlack);
}

// Offscreen, a frame is drawn again only where it differs from the last one. Each frame of a
// changing scene (a moving piece of a batched mesh, a texture replaced, a layer fading, a mask
// stroke growing in a render target kept between frames, the clear colour, a draw dropped, a
// frame read twice) must come out exactly as the same frame drawn by a renderer that never drew
// before.
TEST_F(OffscreenRenderer, FramesRedrawnWhereTheyChangedMatchFramesDrawnAfresh) {
    struct Scene {
        std::unique_ptr<SdlRenderer> r;
        TextureId mask, stroke, picture;
        int pictureVersion = -1;
    };
    auto fill = [](SdlRenderer& r, Rect rect, aha::Color color) {
        Mesh mesh;
        AppendRect(mesh, rect, color);
        r.Draw(mesh);
    };
    // A picture whose content changes on frame 4 (a new texture of the same size).
    auto picture = [](Scene& sc, int f) {
        int version = f < 4 ? 0 : 1;
        if (sc.pictureVersion != version) {
            Image image(8, 8, Rgba8{0, 0, 0, 0});
            for (int i = 0; i < 8; ++i) image.Set(i, (i + version) % 8, Rgba8{255, 255, 0, 200});
            if (sc.picture) sc.r->DestroyTexture(sc.picture);
            sc.picture = sc.r->CreateTexture(image);
            sc.pictureVersion = version;
        }
        return sc.picture;
    };
    Mesh maskQuad;
    AppendRect(maskQuad, {0, 0, float(kW), float(kH)});
    // Each scene draws frame `f`; `fresh`: the renderer draws this frame only, so a mask gets
    // every stroke at once.
    using Draw = std::function<void(Scene&, int, bool)>;
    const Draw mixed = [&](Scene& sc, int f, bool fresh) {
        SdlRenderer& r = *sc.r;
        if (!sc.mask) sc.mask = r.CreateRenderTarget({kW, kH});
        if (!sc.stroke) sc.stroke = r.CreateRenderTarget({kW, kH});
        TextureId pic = picture(sc, f);
        r.BeginFrame(f < 5 ? aha::Color{0, 0.2f, 0, 1} : aha::Color{0.2f, 0, 0, 1});
        r.SetRenderTarget(sc.mask);
        if (fresh) r.Clear(aha::Color::Clear());
        for (int k = fresh ? 0 : f; k <= f; ++k) {
            if (k % 2 == 0) fill(r, {float(5 + 7 * k), 40, 6, 50}, {1, 1, 1, 0.7f});
        }
        // A stroke redrawn whole into a cleared mask every frame, as a growing mesh
        // (still on frames 8 and 9).
        r.SetRenderTarget(sc.stroke);
        r.Clear(aha::Color::Clear());
        Mesh stroke;
        for (int k = 0; k <= std::min(f, 7); ++k)
            AppendRect(stroke, {float(4 + 6 * k), float(1 + (k % 3) * 2), 7, 8}, {1, 1, 1, 0.6f});
        r.Draw(stroke);
        r.SetRenderTarget({});
        Mesh batch;  // a still background and a square moving across it, in one mesh
        AppendRect(batch, {0, 0, float(kW), float(kH)}, {0.3f, 0.3f, 0.8f, 1});
        AppendRect(batch, {float(60 + 3 * f), 140, 12, 12}, {1, 0.5f, 0, 0.8f});
        AppendRect(batch, {60, 10, 30, 20}, {0, 1, 1, 1});
        r.Draw(batch);
        r.DrawQuad({float(4 * f), 95, 24, 24}, {.Texture = pic});
        if (f != 7) {
            r.BeginLayer();
            fill(r, {50, 60, 40, 40}, {1, 1, 1, 1});
            fill(r, {70, 80, 25, 25}, {1, 0, 1, 1});
            r.EndLayer(f < 3 ? 0.5f : 0.8f);
        }
        if (f == 6) (void)r.ReadPixels();  // read mid-frame, then drawn on
        Mesh cover, lower;
        AppendRect(cover, {0, 30, float(kW), 70}, {0.9f, 0.9f, 0.9f, 1});
        r.DrawCutOut(cover, {}, maskQuad, {.Texture = sc.mask});
        AppendRect(lower, {0, 0, float(kW), 28}, {0.2f, 0.7f, 0.3f, 1});
        r.DrawCutOut(lower, {}, maskQuad, {.Texture = sc.stroke});
    };
    // Changes far apart from one another over a sunburst whose long thin rays cross them all:
    // two squares in opposite corners every frame, a large panel changing colour (frames 3 to 5)
    // and, on frames 6 and 8, more scattered dots than the redraw keeps rectangles apart.
    const Draw apart = [&](Scene& sc, int f, bool) {
        SdlRenderer& r = *sc.r;
        TextureId pic = picture(sc, f);
        r.BeginFrame({0.1f, 0.1f, 0.1f, 1});
        Mesh rays, glow;
        AppendEllipse(rays, {50, -150}, {400, 420}, 60, {0.9f, 0.8f, 0.2f, 1});
        AppendEllipse(glow, {-40, 200}, {300, 300}, 50, {0.2f, 0.5f, 0.9f, 0.5f});
        r.Draw(rays);
        r.Draw(glow);
        if (f >= 3 && f <= 5) fill(r, {10, 30, 80, 90}, {0.1f * float(f), 0.3f, 0.5f, 0.6f});
        fill(r, {float(2 + f), 150, 6, 6}, {1, 0, 0, 1});
        fill(r, {90, float(2 + 2 * f), 7, 7}, {0, 1, 0, 0.7f});
        if (f == 6 || f == 8) {
            for (int k = 0; k < 12; ++k)
                fill(r, {float((k * 37) % 94), float((k * 53) % 154), 3, 3}, {1, 1, 1, 1});
        }
        r.DrawQuad({70, float(120 - 3 * f), 24, 24}, {.Texture = pic});
    };
    // Two layers a frame, the first a cover cut out by a stroke that grows (a polyline redrawn
    // whole into a cleared mask; from frame 8 only its last part is left), the second a translucent
    // hand moving over it; on frame 4 only the second is drawn, so the layers' textures change
    // places for a frame.
    const Draw layers = [&](Scene& sc, int f, bool) {
        SdlRenderer& r = *sc.r;
        if (!sc.mask) sc.mask = r.CreateRenderTarget({kW, kH});
        r.BeginFrame({0.3f, 0.6f, 0.9f, 1});
        fill(r, {20, 20, 30, 30}, {1, 0.9f, 0.2f, 1});
        r.SetRenderTarget(sc.mask);
        r.Clear(aha::Color::Clear());
        std::vector<Vec2> points;
        for (int k = f < 8 ? 0 : 5; k <= std::min(f, 6) + 1; ++k)
            points.push_back({float(10 + 11 * k), float(60 + (k % 2) * 25)});
        Mesh stroke;
        AppendPolyline(stroke, points,
                       {.Width = 12, .Join = LineJoin::Round, .Cap = LineCap::Round}, {1, 1, 1, 1});
        r.Draw(stroke);
        r.SetRenderTarget({});
        if (f != 4) {
            Mesh cover;
            AppendRect(cover, {0, 40, float(kW), 70}, {0.8f, 0.8f, 0.85f, 1});
            r.DrawCutOut(cover, {}, maskQuad, {.Texture = sc.mask});
        }
        r.BeginLayer();
        Mesh hand;
        AppendEllipse(hand, {float(15 + 9 * f), float(75 + (f % 3) * 4)}, {9, 12}, 24,
                      {0.9f, 0.6f, 0.5f, 1});
        r.Draw(hand);
        r.EndLayer(0.6f);
    };
    // A full-size screen scratched in its lower-right part: a stroke growing at its tip, cut out
    // of a cover through a mask the size of the screen.
    constexpr PixelSize kFull{1080, 1920};
    const Draw scratch = [&](Scene& sc, int f, bool) {
        SdlRenderer& r = *sc.r;
        if (!sc.mask) sc.mask = r.CreateRenderTarget(kFull);
        r.BeginFrame({0.3f, 0.6f, 0.2f, 1});
        r.SetRenderTarget(sc.mask);
        r.Clear(aha::Color::Clear());
        std::vector<Vec2> points;
        for (int k = 0; k <= f; ++k)
            points.push_back({float(560 + 40 * k), float(420 + (k % 2) * 30)});
        if (points.size() == 1) points.push_back(points[0] + Vec2{20, 10});
        Mesh stroke;
        AppendPolyline(stroke, points,
                       {.Width = 60, .Join = LineJoin::Round, .Cap = LineCap::Round}, {1, 1, 1, 1});
        r.Draw(stroke);
        r.SetRenderTarget({});
        Mesh cover, quad;
        AppendRect(cover, {0, 0, float(kFull.Width), float(kFull.Height)}, {0.8f, 0.8f, 0.85f, 1});
        AppendRect(quad, {0, 0, float(kFull.Width), float(kFull.Height)});
        r.DrawCutOut(cover, {}, quad, {.Texture = sc.mask});
    };
    // Pieces drifting by fractions of a pixel, as a breathing skeleton's do, far apart over a
    // background on whole pixels: each stays on its pixels on some frames and crosses onto the
    // next on others. One opaque and one translucent triangle drift, one stays and changes colour
    // on frame 5, and a picture drifts too.
    const Draw drift = [&](Scene& sc, int f, bool) {
        SdlRenderer& r = *sc.r;
        TextureId pic = picture(sc, f);
        r.BeginFrame({0.1f, 0.2f, 0.3f, 1});
        Mesh body;
        AppendRect(body, {0, 0, float(kW), float(kH)}, {0.9f, 0.8f, 0.6f, 1});
        auto triangle = [&](Vec2 a, Vec2 b, Vec2 c, aha::Color colour) {
            for (Vec2 p : {a, b, c}) body.Vertices.push_back({p, colour});
            for (int i = 0; i < 3; ++i) body.Indices.push_back(int(body.Vertices.size()) - 3 + i);
        };
        const float x = 0.3f * float(f), y = 0.45f * float(f);
        triangle({5 + x, 150}, {25 + x, 140}, {12 + x, 130}, {0.2f, 0.6f, 0.9f, 1});
        triangle({80, 10 + y}, {95, 20 + y}, {70, 30 + y}, {0.9f, 0.2f, 0.3f, 0.6f});
        triangle({5, 5}, {22, 12}, {8, 28}, {f < 5 ? 0.3f : 0.4f, 0.9f, 0.2f, 1});
        r.Draw(body);
        r.DrawQuad({40 + 0.25f * float(f), 70.5f - 0.35f * float(f), 24, 24}, {.Texture = pic});
    };
    // An SVG rasterised in the middle of a frame at a new size (frames 0, 2, 3 and 6; on frame 6
    // also inside a layer), among draws that move.
    const Draw raster = [&](Scene& sc, int f, bool) {
        SdlRenderer& r = *sc.r;
        if (!sc.picture) sc.picture = r.LoadTexture(Fixture("stripe.svg"));
        r.BeginFrame({0.2f, 0.2f, 0.3f, 1});
        fill(r, {float(3 * f), 10, 20, 20}, {1, 0.5f, 0, 1});
        const float side = f < 2 ? 40.0f : f == 3 ? 56.0f : f < 6 ? 48.0f : 64.0f;
        r.DrawQuad({10, 40, side, side}, {.Texture = sc.picture});
        fill(r, {60, float(100 + 2 * f), 30, 30}, {0, 0.6f, 1, 0.7f});
        r.BeginLayer();
        fill(r, {40, 120, 50, 30}, {1, 1, 1, 1});
        r.DrawQuad({float(45 + f), 122, f == 6 ? 30.0f : 24.0f, 24}, {.Texture = sc.picture});
        r.EndLayer(0.7f);
    };
    const struct {
        const char* Name;
        const Draw& Frame;
        PixelSize Size;
    } cases[] = {{"mixed", mixed, {kW, kH}},  {"drift", drift, {kW, kH}},
                 {"apart", apart, {kW, kH}},  {"layers", layers, {kW, kH}},
                 {"scratch", scratch, kFull}, {"raster", raster, {kW, kH}}};
    for (const auto& c : cases) {
        Scene kept;
        kept.r = Offscreen(c.Size.Width, c.Size.Height);
        ASSERT_NE(kept.r, nullptr);
        for (int f = 0; f < 10; ++f) {
            Scene once;
            once.r = Offscreen(c.Size.Width, c.Size.Height);
            ASSERT_NE(once.r, nullptr);
            c.Frame(kept, f, false);
            Image redrawn = kept.r->ReadPixels();
            c.Frame(once, f, true);
            Image afresh = once.r->ReadPixels();
            ASSERT_EQ(redrawn.Width(), afresh.Width());
            ASSERT_EQ(redrawn.Height(), afresh.Height());
            EXPECT_EQ(CountUnequal(redrawn, afresh), 0) << c.Name << ", frame " << f;
        }
    }
}

// A whole new picture (no last frame to lean on) of sprawling triangles, opaque and translucent,
// comes out exactly as SDL's software renderer draws the same triangles in one call each.
TEST_F(OffscreenRenderer, NewPictureOfSprawlingTrianglesMatchesSdlDrawingThemWhole) {
    constexpr int kSide = 320;  // large enough for rays that cross many tiles
    auto ours = Offscreen(kSide, kSide);
    ASSERT_NE(ours, nullptr);
    struct Shape {
        Vec2 Centre, Radii;
        int Segments;
        aha::Color Colour;
    };
    const Shape shapes[] = {
        {{160, -200}, {520, 560}, 64, {0.9f, 0.8f, 0.2f, 1}},    // a sunburst's long thin rays
        {{-60, 300}, {300, 260}, 40, {0.2f, 0.5f, 0.9f, 0.5f}},  // translucent, off the edge
        {{200, 150}, {90, 140}, 48, {0.3f, 0.7f, 0.3f, 1}},      // an ellipse inside
    };
    std::vector<Mesh> meshes;
    for (const Shape& sh : shapes) {
        meshes.emplace_back();
        AppendEllipse(meshes.back(), sh.Centre, sh.Radii, sh.Segments, sh.Colour);
    }
    ours->BeginFrame({0.1f, 0.1f, 0.1f, 1});
    for (const Mesh& m : meshes) ours->Draw(m);
    Image picture = ours->ReadPixels();

    const Rgba8 bg = Rgba8::From({0.1f, 0.1f, 0.1f, 1});
    Image theirs = DrawnBySdl(kSide, kSide, bg, [&](SDL_Renderer* sdl) {
        for (const Mesh& m : meshes) {
            std::vector<SDL_Vertex> device;
            for (const Vertex& v : m.Vertices) {
                const Rgba8 c = Rgba8::From(v.Color);
                device.push_back(
                    {{v.Position.x, float(kSide) - v.Position.y}, {c.r, c.g, c.b, c.a}, {0, 0}});
            }
            SDL_SetRenderDrawBlendMode(
                sdl, device[0].color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            ASSERT_EQ(SDL_RenderGeometry(sdl, nullptr, device.data(), int(device.size()),
                                         m.Indices.data(), int(m.Indices.size())),
                      0);
        }
    });
    EXPECT_EQ(CountUnequal(picture, theirs), 0);
}

}  // namespace
}  // namespace aha::render
