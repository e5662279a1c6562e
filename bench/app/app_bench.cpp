// Whole frames of the demo scene (Scenes/Demo), booted once outside the timing loop: the
// offscreen software renderer at the 1080 × 1920 reference size, the same without the
// scratch-off cut-out, and headless (logic only), which shows how much of a frame is drawing.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/application.h"
#include "app/demo/demo_components.h"
#include "engine/core/log.h"
#include "engine/render/render_service.h"
#include "engine/render/sdl_renderer.h"
#include "engine/ui/image.h"

namespace aha::app {
namespace {

std::unique_ptr<Application> BootDemo(Backend display) {
    AppOptions o;
    o.Display = display;
    o.Width = 1080;
    o.Height = 1920;
    o.AssetsDir = std::string(AHA_SOURCE_DIR) + "/assets";
    o.DataDir = (std::filesystem::temp_directory_path() / "aha-bench-app").string();
    o.Scene = "Scenes/Demo";
    auto app = std::make_unique<Application>(o);
    app->RegisterComponents = [](ComponentRegistry& r) { RegisterDemoComponents(r); };
    if (!app->Boot()) return nullptr;
    // Past the scripted scratch and the first text and picture rasterisations: a frame as the
    // demo settles into it.
    for (int i = 0; i < 90; ++i) app->StepFrame();
    return app;
}

void RunFrames(benchmark::State& state, Backend display, bool cutOut = true) {
    log::SetStderrEnabled(false);
    std::unique_ptr<Application> app = BootDemo(display);
    if (!app) {
        state.SkipWithError("the demo scene did not boot");
        return;
    }
    if (!cutOut) {
        // The cover drawn whole: what the scratch-off costs is the difference.
        if (GameObject* cover = app->GetWorld().Find("Cover"))
            cover->GetComponent<ui::Image>()->CutOutBy = {};
    }
    auto* sdl = dynamic_cast<render::SdlRenderer*>(render::FindRenderer(app->GetWorld()));
    for (auto _ : state) {
        app->StepFrame();
        // The software renderer draws when it is flushed; without this the frame is only queued.
        if (sdl) SDL_RenderFlush(sdl->Native());
    }
    if (render::Renderer* r = render::FindRenderer(app->GetWorld())) {
        state.counters["draws"] = r->Stats().DrawCalls;
        state.counters["triangles"] = r->Stats().Triangles;
        state.counters["cpu_passes"] = r->Stats().CpuPasses;
    }
}

void BM_DemoFrameOffscreen(benchmark::State& state) {
    RunFrames(state, Backend::Offscreen);
}
BENCHMARK(BM_DemoFrameOffscreen)->Unit(benchmark::kMillisecond);

void BM_DemoFrameOffscreenWithoutCutOut(benchmark::State& state) {
    RunFrames(state, Backend::Offscreen, false);
}
BENCHMARK(BM_DemoFrameOffscreenWithoutCutOut)->Unit(benchmark::kMillisecond);

void BM_DemoFrameHeadless(benchmark::State& state) {
    RunFrames(state, Backend::Headless);
}
BENCHMARK(BM_DemoFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace aha::app
