// What the user interface costs a frame: the event system's pass over a screen full of graphics,
// drawing that screen (null backend: the engine's side only), and building the meshes of filled
// images. Figures go in engine/ui/README.md.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/platform/pointer_input.h"
#include "engine/render/mesh.h"
#include "engine/render/null_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

using namespace aha;
using namespace aha::ui;

// A canvas with `count` buttons (an image, a button and a text child each) in a grid, and the
// pointer held over one of them.
struct Screenful {
    World world;
    EventSystem* events = nullptr;
    PointerInput* pointer = nullptr;

    explicit Screenful(int count) {
        GameObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<Camera>().IsMain = true;
        GameObject& root = world.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        for (int i = 0; i < count; ++i) {
            GameObject& b = world.CreateObject("b", &root);
            Transform& t = b.GetTransform();
            t.MakeRect();
            int column = i % 8, row = i / 8;
            t.SetAnchoredPosition(
                {static_cast<float>(column) * 120 - 420, static_cast<float>(row) * 80 - 900});
            t.SetSizeDelta({110, 70});
            b.AddComponent<Image>();
            b.AddComponent<Button>();
            GameObject& label = world.CreateObject("label", &b);
            label.GetTransform().MakeRect();
            label.AddComponent<Text>().Value = "Go";
        }
        pointer = &world.SetService(std::make_unique<PointerInput>());
        events = &EventSystem::Install(world);
        pointer->Down({540, 960});
        pointer->BeginFrame();
    }
};

void BM_EventSystemPass(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Screenful screen(count);
    for (auto _ : state) {
        screen.events->Process();
        benchmark::DoNotOptimize(screen.events->IsPointerOverGameObject());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EventSystemPass)->Arg(20)->Arg(200);

void BM_DrawScreen(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Screenful screen(count);
    render::NullRenderer renderer;
    render::SceneRenderer scene(renderer);
    for (auto _ : state) scene.Render(screen.world);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DrawScreen)->Arg(20)->Arg(200);

void BM_RadialFillMesh(benchmark::State& state) {
    World world;
    GameObject& root = world.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    GameObject& o = world.CreateObject("ring", &root);
    o.GetTransform().MakeRect();
    o.GetTransform().SetSizeDelta({400, 400});
    Image& image = o.AddComponent<Image>();
    image.Shape = ImageShape::Ellipse;
    image.Type = ImageType::Filled;
    image.SetFillAmount(0.7f);
    render::Mesh mesh;
    for (auto _ : state) {
        mesh.Clear();
        image.BuildMesh(mesh, 0.5f);
        benchmark::DoNotOptimize(mesh.Indices.data());
    }
}
BENCHMARK(BM_RadialFillMesh);

}  // namespace
