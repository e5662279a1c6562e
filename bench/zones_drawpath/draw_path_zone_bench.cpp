// One frame of the draw-path zone under a dragging finger: the input dispatcher's zone search,
// the zone's circle test (pass boxes and checkpoints) and the point added to the shared line,
// inside a whole headless frame (no drawing) of the puzzle level (fixture Level 1: four pass boxes,
// two checkpoints, the animated skeleton).

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/application.h"
#include "engine/assets/component_registry.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/platform/pointer_input.h"
#include "game/flow/gameplay_controller.h"
#include "game/game_components.h"
#include "game/zones/draw_path_zone_components.h"

namespace {

using namespace aha;

struct Rig {
    std::unique_ptr<app::Application> App;
    Vec2 ScreenOf(Vec2 world) {
        Camera* cam = Camera::Main(App->GetWorld());
        return cam ? cam->WorldToScreenPoint(Vec3(world)).xy() : world;
    }
};

Rig BootPuzzle() {
    app::AppOptions o;
    o.Display = app::Backend::Headless;
    o.AssetsDir = AHA_DRAWPATH_FIXTURES;
    o.DataDir = (std::filesystem::temp_directory_path() / "aha-bench-drawpath").string();
    Rig rig;
    rig.App = std::make_unique<app::Application>(o);
    rig.App->RegisterComponents = [](ComponentRegistry& r) {
        game::RegisterGameComponents(r);
        game::RegisterDrawPathZoneComponents(r);
    };
    if (!rig.App->Boot()) return rig;
    rig.App->StepFrame();
    if (game::GameplayController* gc = game::GameplayController::Ins()) gc->CreateLevel(1);
    rig.App->StepFrame();
    return rig;
}

// The finger runs up and down the floor left of the rug, through the mouse hole (a checkpoint),
// so every frame tests the circle and most frames add a point; every few hundred frames the stroke
// is lifted and begun again (not timed), so the line stays the length of a real stroke.
void BM_DrawPathFrame(benchmark::State& state) {
    log::SetStderrEnabled(false);
    Rig rig = BootPuzzle();
    if (!game::GameplayController::Ins()) {
        state.SkipWithError("the fixture scene did not boot");
        return;
    }
    PointerInput& pointer = rig.App->Pointer();
    const Vec2 start{-2.29f, -0.52f};
    pointer.Down(rig.ScreenOf(start));
    rig.App->StepFrame();
    long frame = 0;
    for (auto _ : state) {
        float t = static_cast<float>(frame % 240) / 240.0f;
        float y = -2.5f + 4.0f * (0.5f - 0.5f * std::cos(t * 6.2831853f));
        pointer.Move(rig.ScreenOf({start.x, y}));
        rig.App->StepFrame();
        if (++frame % 480 == 0) {
            state.PauseTiming();
            pointer.Up(rig.ScreenOf({start.x, y}));
            rig.App->StepFrame();
            pointer.Down(rig.ScreenOf(start));
            rig.App->StepFrame();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    log::SetStderrEnabled(true);
}

BENCHMARK(BM_DrawPathFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
