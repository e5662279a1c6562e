// What a frame of the erase zone costs while the finger scratches: the Sunny fixture level
// (tests/fixtures/zones_erase/Levels/Level1) booted in the real game, a stroke held over the
// cloud and moved a little every frame. Each stroke runs 60 frames and is then lifted (a failed
// attempt: it never reaches the right puff, so the level stays in play) and pressed again.
//
// Headless: the game's side only (dispatcher, zone, circle tests, line). Offscreen: the whole
// frame with rendering, the erase camera drawing the line into the erase texture and the cloud
// cut away by it, at a phone's 1080 × 1920.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/application.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/platform/pointer_input.h"
#include "game/flow/gameplay_controller.h"
#include "game/game_components.h"
#include "game/zones/erase_zone_components.h"

namespace {

using namespace aha;

constexpr int kStrokeFrames = 60;

struct ScratchingGame {
    app::Application app;
    int frameInStroke = 0;

    explicit ScratchingGame(app::Backend display) : app(Options(display)) {
        app.RegisterComponents = [](ComponentRegistry& r) {
            game::RegisterGameComponents(r);
            game::RegisterEraseZoneComponents(r);
        };
        if (!app.Boot()) return;
        app.StepFrame();
        if (game::GameplayController* gc = game::GameplayController::Ins()) gc->CreateLevel(1);
        app.StepFrame();
    }

    static app::AppOptions Options(app::Backend display) {
        app::AppOptions o;
        o.Display = display;
        o.AssetsDir = AHA_ERASE_FIXTURES;
        o.Width = 1080;
        o.Height = 1920;
        o.DataDir = (std::filesystem::temp_directory_path() / "aha-bench-zones-erase").string();
        return o;
    }

    // Where the finger is on frame `i` of a stroke: sweeping between the left and the top puff
    // of the cloud (world units), never as far as the right one.
    static Vec2 FingerAt(int i) {
        float t = static_cast<float>(i) / kStrokeFrames;
        return {-1.5f + 1.4f * t, 2.9f + 0.25f * std::sin(t * 12.0f)};
    }

    void Frame() {
        PointerInput& pointer = app.Pointer();
        Vec2 screen =
            Camera::Main(app.GetWorld())->WorldToScreenPoint(Vec3(FingerAt(frameInStroke))).xy();
        if (frameInStroke == 0) {
            pointer.Down(screen);
        } else if (frameInStroke == kStrokeFrames) {
            pointer.Up(screen);
        } else {
            pointer.Move(screen);
        }
        frameInStroke = (frameInStroke + 1) % (kStrokeFrames + 1);
        app.StepFrame();
    }
};

void RunFrames(benchmark::State& state, app::Backend display) {
    log::SetStderrEnabled(false);
    ScratchingGame game(display);
    game::GameplayController* gc = game::GameplayController::Ins();
    if (!gc || !gc->CurLevel) {
        state.SkipWithError("the Sunny fixture level did not open");
        return;
    }
    for (auto _ : state) game.Frame();
    if (!gc->IsPlaying)
        state.SkipWithError("a stroke cleared the zone; the frames measured the win");
    log::SetStderrEnabled(true);
}

void BM_EraseZoneFrameHeadless(benchmark::State& state) {
    RunFrames(state, app::Backend::Headless);
}
void BM_EraseZoneFrameOffscreen(benchmark::State& state) {
    RunFrames(state, app::Backend::Offscreen);
}

BENCHMARK(BM_EraseZoneFrameHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EraseZoneFrameOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
