// One offscreen frame at the 1080×1920 reference size on SDL's software renderer: a few hundred
// vector shapes and some text, the same with a scratch-off cut-out, and stroke tessellation alone.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/polyline.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/shapes.h"

namespace aha::render {
namespace {

constexpr PixelSize kScreen{1080, 1920};

struct Scene {
    Mesh Shapes;
    std::vector<Mesh> Strokes;
    std::vector<std::string> Labels;
};

// Positions come from modular steps instead of a random source, so each run draws the same
// picture. Shape 11, for example, lands at x = 1067 % 1000 = 67 and y = 1991 % 1800 = 191.
Scene BuildScene() {
    Scene scene;
    for (int i = 0; i < 300; ++i) {
        float x = float((i * 97) % 1000), y = float((i * 181) % 1800);
        // The blue channel and the shape both follow i % 3, so plain rectangles get blue 0,
        // rounded ones 0.5 and ellipses 1. The alpha of 0.8 keeps every shape translucent, so
        // overlaps have to be blended.
        aha::Color c{float(i % 7) / 6.0f, float(i % 5) / 4.0f, float(i % 3) / 2.0f, 0.8f};
        switch (i % 3) {
            case 0:
                AppendRect(scene.Shapes, {x, y, 60, 40}, c);
                break;
            case 1:
                AppendRoundedRect(scene.Shapes, {x, y, 80, 50}, 12, 6, c);
                break;
            default:
                AppendEllipse(scene.Shapes, {x + 30, y + 30}, {30, 20}, CircleSegments(30), c);
        }
    }
    for (int s = 0; s < 20; ++s) {
        std::vector<Vec2> points;
        points.reserve(40);
        for (int k = 0; k < 40; ++k) {
            // Each stroke is a wave from x = 100 to 880. Rows are 80 apart and share one phase, so
            // strokes 12 wide stay clear of their neighbours despite the swing of 30 either way.
            points.push_back({100.0f + 20.0f * float(k),
                              100.0f + 80.0f * float(s) + 30.0f * std::sin(float(k) * 0.4f)});
        }
        Mesh stroke;
        AppendPolyline(stroke, points,
                       {.Width = 12, .Join = LineJoin::Round, .Cap = LineCap::Round});
        scene.Strokes.push_back(std::move(stroke));
    }
    for (int t = 0; t < 12; ++t) scene.Labels.push_back("Level " + std::to_string(t + 1));
    return scene;
}

// Later calls paint over earlier ones: shapes, then strokes, then labels. The strokes stay
// separate meshes, so a frame makes 20 stroke draws beside the single one for all 300 shapes.
// Flushing is left to the caller.
void DrawScene(SdlRenderer& renderer, const Scene& scene) {
    renderer.BeginFrame({0.1f, 0.1f, 0.2f, 1});
    renderer.Draw(scene.Shapes);
    for (const Mesh& stroke : scene.Strokes) renderer.Draw(stroke, {.Tint = {1, 1, 1, 1}});
    TextStyle style{.Size = 64, .Horizontal = HAlign::Center, .Vertical = VAlign::Middle};
    for (size_t t = 0; t < scene.Labels.size(); ++t) {
        // The box spans x 140 to 940, which centres the text on the 1080 wide screen. The twelfth
        // label starts at y = 1640 and ends at 1760, still inside the height of 1920.
        renderer.DrawText(scene.Labels[t], style, {140, 100 + 140 * float(t), 800, 120});
    }
}

void BM_OffscreenFrame(benchmark::State& state) {
    log::SetStderrEnabled(false);
    auto renderer = SdlRenderer::OpenOffscreen({kScreen});
    Scene scene = BuildScene();
    for (auto _ : state) {
        DrawScene(*renderer, scene);
        SDL_RenderFlush(renderer->Native());  // the software renderer draws at the flush
    }
    state.counters["triangles"] = renderer->Stats().Triangles;
}
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);

// The software renderer has no custom blending, so the cut-out reads back and writes the
// frame on the CPU: this is its cost at full size.
void BM_OffscreenFrameWithCutOut(benchmark::State& state) {
    log::SetStderrEnabled(false);
    auto renderer = SdlRenderer::OpenOffscreen({kScreen});
    Scene scene = BuildScene();
    // The mask is as large as the screen and its quad covers the whole frame, so mask and picture
    // line up pixel for pixel. It is created once, outside the timing.
    TextureId mask = renderer->CreateRenderTarget(kScreen);
    Mesh picture, maskQuad;
    AppendRect(picture, {0, 0, 1080, 1920}, {1, 0.5f, 0, 1});
    AppendRect(maskQuad, {0, 0, 1080, 1920});
    for (auto _ : state) {
        DrawScene(*renderer, scene);
        renderer->SetRenderTarget(mask);
        // The target is reused from frame to frame, so it is emptied before this frame's strokes
        // go in.
        renderer->Clear(aha::Color::Clear());
        for (const Mesh& stroke : scene.Strokes) renderer->Draw(stroke);
        // Drawing must return to the frame before the cut-out, which reads the mask as its
        // texture.
        renderer->SetRenderTarget({});
        renderer->DrawCutOut(picture, {}, maskQuad, {.Texture = mask});
        SDL_RenderFlush(renderer->Native());
    }
    state.counters["cpu_passes"] = renderer->Stats().CpuPasses;
}
BENCHMARK(BM_OffscreenFrameWithCutOut)->Unit(benchmark::kMillisecond);

// A long finger stroke re-tessellated every frame, as the erase line is.
void BM_TessellateStroke(benchmark::State& state) {
    std::vector<Vec2> points;
    for (int k = 0; k < state.range(0); ++k) {
        float a = float(k) * 0.05f;
        points.push_back(
            {std::cos(a) * (1 + 0.01f * float(k)), std::sin(a) * (1 + 0.01f * float(k))});
    }
    Mesh mesh;
    for (auto _ : state) {
        // AppendPolyline adds to what the mesh already holds. Without the clear the mesh would
        // grow with each iteration, and the triangle count below would cover all of them instead
        // of one stroke.
        mesh.Clear();
        AppendPolyline(mesh, points,
                       {.Width = 0.3f, .Join = LineJoin::Round, .Cap = LineCap::Round});
        benchmark::DoNotOptimize(mesh.Vertices.data());
    }
    state.counters["triangles"] = mesh.TriangleCount();
}
BENCHMARK(BM_TessellateStroke)->Arg(200)->Arg(2000);

}  // namespace
}  // namespace aha::render
