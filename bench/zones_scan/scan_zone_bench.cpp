// What a frame of the scan zone costs while the detector sweeps: the beach fixture level
// (tests/fixtures/zones_scan/Levels/Level5) booted in the real game, the finger moving every
// frame so that the tool follows it and tests for points each frame. The sweep runs over bare
// sand between the coins, so nothing is ever found and the level stays in play; every 60 frames
// the finger lifts (the tool flies home) and presses again.
//
// Headless: the game's side only (dispatcher, zone, point tests). Offscreen: the whole frame
// with the beach skeleton, the sand and the tool drawn, at a phone's 1080 × 1920.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/application.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/platform/pointer_input.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/game_components.h"
#include "game/zones/scan_zone_components.h"
#include "game/zones/scan_zone_controller.h"

namespace {

using namespace aha;

constexpr int kSweepFrames = 60;

struct SweepingGame {
    app::Application app;
    int frameInSweep = 0;

    explicit SweepingGame(app::Backend display) : app(Options(display)) {
        app.RegisterComponents = [](ComponentRegistry& r) {
            game::RegisterGameComponents(r);
            game::RegisterScanZoneComponents(r);
        };
        if (!app.Boot()) return;
        app.StepFrame();
        if (game::GameplayController* gc = game::GameplayController::Ins()) gc->CreateLevel(5);
        app.StepFrame();
    }

    static app::AppOptions Options(app::Backend display) {
        app::AppOptions o;
        o.Display = display;
        o.AssetsDir = AHA_SCAN_FIXTURES;
        o.Width = 1080;
        o.Height = 1920;
        o.DataDir = (std::filesystem::temp_directory_path() / "aha-bench-zones-scan").string();
        return o;
    }

    // The finger on frame `i` of a sweep (world units): left to right low on the beach, so the
    // tool scans the band at y ≈ −2.3, clear of every coin.
    static Vec2 FingerAt(int i) {
        float t = static_cast<float>(i) / kSweepFrames;
        return {-2.0f + 4.0f * t, -3.8f + 0.1f * std::sin(t * 12.0f)};
    }

    void Frame() {
        PointerInput& pointer = app.Pointer();
        Vec2 screen =
            Camera::Main(app.GetWorld())->WorldToScreenPoint(Vec3(FingerAt(frameInSweep))).xy();
        if (frameInSweep == 0) {
            pointer.Down(screen);
        } else if (frameInSweep == kSweepFrames) {
            pointer.Up(screen);
        } else {
            pointer.Move(screen);
        }
        frameInSweep = (frameInSweep + 1) % (kSweepFrames + 1);
        app.StepFrame();
    }
};

void RunFrames(benchmark::State& state, app::Backend display) {
    log::SetStderrEnabled(false);
    SweepingGame game(display);
    game::GameplayController* gc = game::GameplayController::Ins();
    if (!gc || !gc->CurLevel) {
        state.SkipWithError("the beach fixture level did not open");
        return;
    }
    auto* zone = dynamic_cast<game::ScanZoneController*>(gc->CurLevel->Zone.at(0).Get());
    for (auto _ : state) game.Frame();
    if (!zone || zone->NumPointPass() != 0)
        state.SkipWithError("the sweep found a coin; the frames measured something else");
    log::SetStderrEnabled(true);
}

void BM_ScanZoneFrameHeadless(benchmark::State& state) {
    RunFrames(state, app::Backend::Headless);
}
void BM_ScanZoneFrameOffscreen(benchmark::State& state) {
    RunFrames(state, app::Backend::Offscreen);
}

BENCHMARK(BM_ScanZoneFrameHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanZoneFrameOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
