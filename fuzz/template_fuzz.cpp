// Templates through the loader: checked, then built into a World and run for a frame. Every input
// is refused with problems or built whole; nothing throws, crashes or loops.
#include <memory>

#include "app/engine_components.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/resources.h"
#include "engine/assets/template_loader.h"
#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace aha;
    fuzz::QuietLog();
    static fuzz::ScratchAssets assets("Fuzz");
    static const std::unique_ptr<ComponentRegistry> registry = [] {
        auto r = std::make_unique<ComponentRegistry>();
        app::RegisterEngineComponents(*r);
        return r;
    }();
    assets.Write("Fuzz/Input.json", fuzz::AsText(data, size));
    World world;
    auto& resources = world.SetService(std::make_unique<Resources>(assets.Root()));
    TemplateOptions options;
    options.Layers = physics::TemplateLayerNames();
    auto& loader =
        world.SetService(std::make_unique<TemplateLoader>(*registry, resources, options));
    loader.Validate("Fuzz/Input");
    if (loader.Instantiate(world, "Fuzz/Input")) world.Step(1.0f / 60);
    return 0;
}
