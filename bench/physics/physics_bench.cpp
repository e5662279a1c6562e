// Point and circle queries over 1,000 colliders laid out like a busy level: boxes, circles and
// polygons on rect objects five levels under a canvas-scaled root, ten under each zone.
//
// Variants: with the automatic sync (what a zone pays per query, the scene unchanged), without it
// (the query alone), with every collider moved before each query (the worst case for the sync),
// and the sync alone.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"

namespace aha::physics {
namespace {

constexpr int kColliders = 1000;
constexpr float kUnit = 10.0f / 1920;  // world units per canvas unit

struct Scene {
    World world;
    std::vector<GameObject*> objects;
    std::vector<Vec2> probes;

    Scene() {
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.GetTransform().MakeRect();
        canvas.GetTransform().SetSizeDelta({1080, 1920});
        canvas.GetTransform().SetLocalScale({kUnit, kUnit, 1});
        // The depth of a level's items in the game: canvas → layer → screen → level → zone → item.
        GameObject* level = &canvas;
        for (const char* name : {"Menu", "Gameplay", "Level"}) {
            level = &world.CreateObject(name, level);
            level->GetTransform().MakeRect();
            level->GetTransform().SetAnchorMin({0, 0});
            level->GetTransform().SetAnchorMax({1, 1});
            level->GetTransform().SetSizeDelta({0, 0});
        }
        Random& random = world.GetRandom();
        GameObject* group = nullptr;
        for (int i = 0; i < kColliders; ++i) {
            if (i % 10 == 0) {
                group = &world.CreateObject("zone", level);
                group->GetTransform().MakeRect();
            }
            GameObject& o = world.CreateObject("item", group);
            o.GetTransform().MakeRect();
            o.GetTransform().SetAnchoredPosition(
                {random.Range(-540.0f, 540.0f), random.Range(-960.0f, 960.0f)});
            o.GetTransform().SetLocalRotation(random.Range(0.0f, 360.0f));
            o.Layer = random.Range(6, 11);
            switch (i % 3) {
                case 0:
                    o.AddComponent<BoxCollider2D>(
                        Vec2{random.Range(20.0f, 120.0f), random.Range(20.0f, 120.0f)});
                    break;
                case 1:
                    o.AddComponent<CircleCollider2D>(random.Range(10.0f, 60.0f));
                    break;
                case 2:
                    o.AddComponent<PolygonCollider2D>(std::vector<Vec2>{
                        {-40, -40}, {40, -40}, {40, 40}, {0, 0}, {-40, 40}});  // concave
                    break;
            }
            objects.push_back(&o);
        }
        for (int i = 0; i < 256; ++i)
            probes.push_back({random.Range(-2.8f, 2.8f), random.Range(-5.0f, 5.0f)});
        PhysicsWorld::Of(world).SyncTransforms();
    }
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
