// One frame of the tween manager with many running tweens: the cost the frame loop pays for
// tweens. Figures go in engine/tween/README.md.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace {

using namespace aha;
using namespace aha::tween;

// Objects targeted by value tweens of their own position (the common case: a move).
struct Scene {
    // The world is declared first because the manager is looked up from it during initialisation,
    // and members are initialised in declaration order.
    World world;
    TweenManager& manager = TweenManager::Of(world);
    std::vector<GameObject*> objects;

    explicit Scene(int count) {
        objects.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) objects.push_back(&world.CreateObject("o"));
    }
};

void BM_FrameOfMoves(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene scene(count);
    for (int i = 0; i < count; ++i) {
        Transform& t = scene.objects[static_cast<size_t>(i)]->GetTransform();
        // Endless loops keep the load constant: a tween of length 2 would otherwise end after 120
        // steps of 1/60, leaving later iterations with nothing to move. The remainder by 17
        // spreads the targets over x = 0 to 16.
        LocalMove(t, {static_cast<float>(i % 17), 3, 0}, 2).SetLoops(-1, LoopType::Yoyo);
    }
    scene.manager.Update(1.0f / 60);  // startup reads happen once, outside the timing
    for (auto _ : state) scene.manager.Update(1.0f / 60);
    // One item is one tween advanced by one frame, so 100 iterations with 10000 tweens count as
    // 1,000,000 items.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfMoves)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Uses a manager of its own with no World, so the figure covers getters, setters, easing and
// callbacks but no transforms.
void BM_FrameOfFloatTweensWithCallbacks(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TweenManager manager;
    // Sized in full up front, since the lambdas keep pointers to the elements and a reallocation
    // would leave them dangling.
    std::vector<float> values(static_cast<size_t>(count));
    long updates = 0;
    for (int i = 0; i < count; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        manager
            .To<float>(
                {}, [v] { return *v; }, [v](float x) { *v = x; }, 1, 3)
            .SetEase(Ease::OutBack)
            .SetLoops(-1)
            .OnUpdate([&updates] { ++updates; });
    }
    manager.Update(1.0f / 60);
    for (auto _ : state) manager.Update(1.0f / 60);
    // Marks the counter as used, so the compiler can't discard the callbacks' increments.
    benchmark::DoNotOptimize(updates);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfFloatTweensWithCallbacks)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameOfCatmullRomPaths(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene scene(count);
    std::vector<Vec3> points = {{0, 0, 0}, {1, 2, 0}, {3, 1, 0}, {4, 4, 0}, {6, 0, 0}};
    for (int i = 0; i < count; ++i) {
        // All objects follow the same five points in step, and the linear ease leaves the curve
        // evaluation as the main difference from the plain moves.
        Path(scene.objects[static_cast<size_t>(i)]->GetTransform(), points, 2,
             {.Type = PathType::CatmullRom})
            .SetEase(Ease::Linear)
            .SetLoops(-1);
    }
    scene.manager.Update(1.0f / 60);
    for (auto _ : state) scene.manager.Update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfCatmullRomPaths)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
