// What a frame of the fall zone costs with every item in the air and the finger on the plate:
// the cake fixture level (tests/fixtures/zones_fall/Levels/Level1) booted in the real game, the
// finger sliding the plate across the table every frame, so the zone moves the plate and tests
// its catching spot each frame while all four pieces fall. A catch would hide a piece, so the
// zone is turned on again (outside the timing) whenever one happens: all items keep falling.
//
// Headless: the game's side only (dispatcher, zone, point tests, the items' path tweens).
// Offscreen: the whole frame with the kitchen, the plate and the pieces drawn, at 1080 × 1920.
// HeldFrameInput: the zone's own work on one held frame, without the rest of the frame.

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
#include "game/zones/fall_zone_components.h"
#include "game/zones/fall_zone_controller.h"

namespace {

using namespace aha;

constexpr int kSweepFrames = 90;

struct CatchingGame {
    app::Application app;
    game::FallZoneController* zone = nullptr;
    int frame = 0;

    explicit CatchingGame(app::Backend display) : app(Options(display)) {
        app.RegisterComponents = [](ComponentRegistry& r) {
            game::RegisterGameComponents(r);
            game::RegisterFallZoneComponents(r);
        };
        if (!app.Boot()) return;
        app.StepFrame();
        game::GameplayController* gc = game::GameplayController::Ins();
        if (!gc) return;
        gc->CreateLevel(1);
        if (gc->CurLevel && !gc->CurLevel->Zone.empty()) {
            zone = dynamic_cast<game::FallZoneController*>(gc->CurLevel->Zone[0].Get());
        }
        app.Pointer().Down(Screen(FingerAt(0)));
        app.StepFrame();
    }

    static app::AppOptions Options(app::Backend display) {
        app::AppOptions o;
        o.Display = display;
        o.AssetsDir = AHA_FALL_FIXTURES;
        o.Width = 1080;
        o.Height = 1920;
        o.DataDir = (std::filesystem::temp_directory_path() / "aha-bench-zones-fall").string();
        return o;
    }

    // The finger on frame `i`, world units: back and forth along the tablecloth below the plate.
    static Vec2 FingerAt(int i) {
        float t = static_cast<float>(i % (2 * kSweepFrames)) / kSweepFrames;  // 0..2
        float x = t < 1 ? -2.2f + 4.4f * t : 2.2f - 4.4f * (t - 1);
        return {x, -4.2f};
    }
    Vec2 Screen(Vec2 world) {
        return Camera::Main(app.GetWorld())->WorldToScreenPoint(Vec3(world)).xy();
    }

    void Frame() {
        app.Pointer().Move(Screen(FingerAt(++frame)));
        app.StepFrame();
    }
    bool Ready() const { return zone != nullptr; }
};

void RunFrames(benchmark::State& state, app::Backend display) {
    log::SetStderrEnabled(false);
    CatchingGame game(display);
    if (!game.Ready()) {
        state.SkipWithError("the cake level did not open");
        return;
    }
    for (auto _ : state) {
        game.Frame();
        if (game.zone->CountCatched() > 0) {
            state.PauseTiming();
            game.zone->TurnOnZone(false);
            state.ResumeTiming();
        }
    }
    log::SetStderrEnabled(true);
}

void BM_FallZoneFrameHeadless(benchmark::State& state) {
    RunFrames(state, app::Backend::Headless);
}
void BM_FallZoneFrameOffscreen(benchmark::State& state) {
    RunFrames(state, app::Backend::Offscreen);
}

void BM_FallZoneHeldFrameInput(benchmark::State& state) {
    log::SetStderrEnabled(false);
    CatchingGame game(app::Backend::Headless);
    if (!game.Ready()) {
        state.SkipWithError("the cake level did not open");
        return;
    }
    game.Frame();  // held from now on
    for (auto _ : state) {
        game.zone->CheckUserInput();
        if (game.zone->CountCatched() > 0) {
            state.PauseTiming();
            game.zone->TurnOnZone(false);
            state.ResumeTiming();
        }
    }
    log::SetStderrEnabled(true);
}

}  // namespace

BENCHMARK(BM_FallZoneFrameHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FallZoneFrameOffscreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FallZoneHeldFrameInput)->Unit(benchmark::kMicrosecond);
