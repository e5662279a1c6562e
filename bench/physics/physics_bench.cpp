// Point and circle queries over 1,000 colliders laid out like a busy level: boxes, circles and
// polygons on rect objects five levels under a canvas-scaled root, ten under each zone.
//
// Variants: with the automatic sync (what a zone pays per query, the scene unchanged), without it
// (the query alone), with every collider moved before each query (the worst case for the sync),
// and the sync alone.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/physics/busy_scene.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace aha::physics {
namespace {

// The shared scene, synchronised once before timing.
struct Scene : BusyScene {
    Scene() { PhysicsWorld::Of(world).SyncTransforms(); }
};

const int kMask = (1 << 6) | (1 << 7) | (1 << 8);

// Runs `query(physics, probe)` over the probes; range(0) switches the automatic sync.
template <class Query>
void RunQueries(benchmark::State& state, const Query& query) {
    Scene scene;
    PhysicsWorld& physics = PhysicsWorld::Of(scene.world);
    physics.AutoSyncTransforms = state.range(0) != 0;
    size_t i = 0, found = 0;
    for (auto _ : state) {
        auto hits = query(physics, scene.probes[i++ % scene.probes.size()]);
        found += hits.size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits/query"] =
        static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_OverlapPoint(benchmark::State& state) {
    RunQueries(state, [](PhysicsWorld& physics, Vec2 p) { return physics.OverlapPoint(p, kMask); });
}
BENCHMARK(BM_OverlapPoint)->ArgName("autoSync")->Arg(1)->Arg(0);

void BM_OverlapCircle(benchmark::State& state) {
    RunQueries(state,
               [](PhysicsWorld& physics, Vec2 p) { return physics.OverlapCircle(p, 0.2f, kMask); });
}
BENCHMARK(BM_OverlapCircle)->ArgName("autoSync")->Arg(1)->Arg(0);

void BM_OverlapPointAfterMovingEverything(benchmark::State& state) {
    Scene scene;
    PhysicsWorld& physics = PhysicsWorld::Of(scene.world);
    size_t i = 0;
    float step = 0;
    for (auto _ : state) {
        step = step > 10 ? 0 : step + 1;
        for (GameObject* o : scene.objects) o->GetTransform().SetLocalRotation(step);
        benchmark::DoNotOptimize(
            physics.OverlapPoint(scene.probes[i++ % scene.probes.size()], kMask));
    }
}
BENCHMARK(BM_OverlapPointAfterMovingEverything);

void BM_SyncTransformsUnchanged(benchmark::State& state) {
    Scene scene;
    PhysicsWorld& physics = PhysicsWorld::Of(scene.world);
    for (auto _ : state) physics.SyncTransforms();
}
BENCHMARK(BM_SyncTransformsUnchanged);

}  // namespace
}  // namespace aha::physics
