// What a frame of the move zone costs while the finger drags: the snowman fixture level
// (tests/fixtures/zones_move/Levels/Level1) booted in the real game, the middle ball dragged out
// of turn back and forth across the spot (so it is never placed and the level stays in play) for
// 60 frames, then dropped, which starts its glide home, and caught again on its way.
//
// Headless: the game's side only (dispatcher, zone, point tests on items and target, the glide
// tween). Offscreen: the whole frame with rendering at a phone's 1080 × 1920.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/application.h"
#include "engine/core/log.h"
#include "engine/platform/pointer_input.h"
#include "game/flow/gameplay_controller.h"
#include "game/game_components.h"
#include "game/zones/move_zone_components.h"

namespace {

using namespace aha;

constexpr int kDragFrames = 60;
constexpr int kGlideFrames = 8;  // frames of glide before the ball is caught again

struct DraggingGame {
    app::Application app;
    int frameInCycle = 0;
    Vec2 ball{870, 350};  // the middle ball, screen pixels (bottom-left origin)

    explicit DraggingGame(app::Backend display) : app(Options(display)) {
        app.RegisterComponents = [](ComponentRegistry& r) {
            game::RegisterGameComponents(r);
            game::RegisterMoveZoneComponents(r);
        };
        if (!app.Boot()) return;
        app.StepFrame();
        if (game::GameplayController* gc = game::GameplayController::Ins()) gc->CreateLevel(1);
        app.StepFrame();
    }

    static app::AppOptions Options(app::Backend display) {
        app::AppOptions o;
        o.Display = display;
        o.AssetsDir = AHA_MOVE_FIXTURES;
        o.Width = 1080;
        o.Height = 1920;
        o.DataDir = (std::filesystem::temp_directory_path() / "aha-bench-zones-move").string();
        return o;
    }

    // Where the finger is on frame `i` of a drag: sweeping across the spot and back.
    Vec2 FingerAt(int i) const {
        float t = static_cast<float>(i) / kDragFrames;
        return {ball.x - 330 * std::sin(t * 3.14159265f), ball.y + 120 * std::sin(t * 6.2831853f)};
    }

    void Frame() {
        PointerInput& pointer = app.Pointer();
        if (frameInCycle == 0) {
            pointer.Down(ball);
        } else if (frameInCycle < kDragFrames) {
            pointer.Move(FingerAt(frameInCycle));
        } else if (frameInCycle == kDragFrames) {
            pointer.Up(FingerAt(kDragFrames));
        }
        // Then the ball glides for a few frames before the next press catches it where it is
        // (close to where it was dropped, which is near its start).
        frameInCycle = (frameInCycle + 1) % (kDragFrames + kGlideFrames);
        app.StepFrame();
    }
};

void RunFrames(benchmark::State& state, app::Backend display) {
    log::SetStderrEnabled(false);
    DraggingGame game(display);
    game::GameplayController* gc = game::GameplayController::Ins();
    if (!gc || !gc->IsPlaying) {
        state.SkipWithError("the fixture level did not start");
        return;
    }
    for (auto _ : state) game.Frame();
    if (!gc->IsPlaying) state.SkipWithError("the level left play (the ball was placed?)");
    state.SetItemsProcessed(state.iterations());
}

void BM_MoveZoneFrameUnderDragHeadless(benchmark::State& state) {
    RunFrames(state, app::Backend::Headless);
}
void BM_MoveZoneFrameUnderDragOffscreen(benchmark::State& state) {
    RunFrames(state, app::Backend::Offscreen);
}

BENCHMARK(BM_MoveZoneFrameUnderDragHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveZoneFrameUnderDragOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
