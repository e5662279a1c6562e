// Boot to the home screen, and opening each screen the first time (instantiating its template)
// and again (reusing it), headless.

#include <benchmark/benchmark.h>

#include "app/application.h"
#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "game/flow/gameplay_controller.h"
#include "game/game_components.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/home_screen_components.h"
#include "game/ui/ui_config.h"

namespace {

using namespace aha;

// The scene stays at its default, and each benchmark here uses the same data folder.
app::AppOptions Headless() {
    app::AppOptions o;
    o.Display = app::Backend::Headless;
    o.AssetsDir = std::string(AHA_SOURCE_DIR) + "/assets";
    o.DataDir = "/tmp/aha-bench-screens";
    return o;
}

// False while there is no manager, while the home screen is not loaded, and while it or a parent
// is inactive, so it can be polled from the first frame on.
bool HomeShown() {
    game::CanvasManager* m = game::CanvasManager::Ins();
    game::BaseUIMenu* home = m ? m->Loaded(game::UIConfig::Home) : nullptr;
    return home && home->GetGameObject().ActiveInHierarchy();
}

void BM_BootToHome(benchmark::State& state) {
    log::SetStderrEnabled(false);
    long frames = 0;
    for (auto _ : state) {
        // This hook is static, so it has to be set before Boot and is cleared after the loop;
        // otherwise the applications of later benchmarks would open the boot screens too.
        game::GameplayController::BootScreens = game::BootScreens;
        // Built inside the loop, so each round times construction, boot, the frames up to the home
        // screen and teardown. The cap of 1000 frames ends a round in which that screen never
        // appears.
        app::Application app(Headless());
        app.RegisterComponents = [](ComponentRegistry& r) { game::RegisterGameComponents(r); };
        app.Boot();
        while (!HomeShown() && app.FrameCount() < 1000) app.StepFrame();
        frames = app.FrameCount();
    }
    // Holds the last round's count, not an average.
    state.counters["frames"] = static_cast<double>(frames);
    game::GameplayController::BootScreens = nullptr;
}
BENCHMARK(BM_BootToHome)->Unit(benchmark::kMillisecond);

// With `again` false each round times a first opening; with it true, the screen is opened once
// beforehand and nothing closes it between rounds, so the loop times repeated calls on the same
// manager.
void BM_OpenScreen(benchmark::State& state, const char* name, bool again) {
    log::SetStderrEnabled(false);
    app::AppOptions o = Headless();
    app::Application app(o);
    app.RegisterComponents = [](ComponentRegistry& r) { game::RegisterGameComponents(r); };
    app.Boot();
    app.StepFrame();
    game::CanvasManager* m = game::CanvasManager::Ins();
    if (again) m->OpenUI(name, {}, 99);
    for (auto _ : state) {
        if (!again) {
            // Tearing down the old manager and building its replacement stay outside the measured
            // time.
            state.PauseTiming();
            // A fresh manager each round, so every opening is a first one.
            app.GetWorld().DestroyImmediate(m->GetGameObject());
            GameObject& host = app.GetWorld().CreateObject("CanvasManager");
            host.GetTransform().MakeRect();
            // `m` must move to the new manager, since both the timed call and the next round's
            // destruction go through it.
            m = &host.AddComponent<game::CanvasManager>();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(m->OpenUI(name, {}, 99));
    }
}
BENCHMARK_CAPTURE(BM_OpenScreen, HomeFirst, game::UIConfig::Home, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenScreen, HomeAgain, game::UIConfig::Home, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenScreen, SettingsFirst, game::UIConfig::Setting, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenScreen, SettingsAgain, game::UIConfig::Setting, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenScreen, LoadingFirst, game::UIConfig::Loading, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenScreen, LoadingAgain, game::UIConfig::Loading, true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
