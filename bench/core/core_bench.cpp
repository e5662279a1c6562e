// One frame of the World with many active components: the per-frame cost of hierarchy walking,
// hook dispatch and the scheduler, with no game logic in the way.

#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {

class Spinner final : public aha::Component {
    AHA_COMPONENT(Spinner)
public:
    float Angle = 0;

protected:
    void Update() override {
        Angle += GetWorld().GetTime().DeltaTime * 90.0f;
        GetTransform().SetLocalRotation(Angle);
    }
};

void BM_FrameOfActiveComponents(benchmark::State& state) {
    aha::World world;
    const int count = static_cast<int>(state.range(0));
    // 20 parents with 100 children each: a level-like depth rather than one flat list.
    for (int p = 0; p < count / 100; ++p) {
        aha::GameObject& parent = world.CreateObject("group");
        for (int c = 0; c < 100; ++c) world.CreateObject("item", &parent).AddComponent<Spinner>();
    }
    world.Step(1.0f / 60);
    for (auto _ : state) world.Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfActiveComponents)->Arg(2000);

void BM_WorldPositionOfDeepObject(benchmark::State& state) {
    aha::World world;
    aha::GameObject* node = &world.CreateObject("root");
    for (int i = 0; i < 8; ++i) {
        node = &world.CreateObject("n", node);
        node->GetTransform().SetLocalPosition({1, 0, 0});
        node->GetTransform().SetLocalRotation(10);
    }
    for (auto _ : state) benchmark::DoNotOptimize(node->GetTransform().Position());
}
BENCHMARK(BM_WorldPositionOfDeepObject);

}  // namespace
