// Level templates in the running game: the input takes the place of Classic level 1 in a booted
// headless game and plays a few frames. A level that cannot be built is refused with an error
// line; one that can plays without crashing.
#include <memory>

#include "app/application.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/resources.h"
#include "engine/core/world.h"
#include "fuzz/fuzz_support.h"
#include "game/flow/gameplay_controller.h"
#include "game/game_components.h"

namespace {

aha::app::Application& Game(const aha::fuzz::ScratchAssets& assets) {
    static std::unique_ptr<aha::app::Application> app = [&] {
        aha::app::AppOptions o;
        o.Display = aha::app::Backend::Headless;
        o.AssetsDir = assets.Root().string();
        o.DataDir = assets.DataDir();
        auto a = std::make_unique<aha::app::Application>(o);
        a->RegisterComponents = [](aha::ComponentRegistry& r) {
            aha::game::RegisterGameComponents(r);
        };
        if (!a->Boot()) std::abort();
        return a;
    }();
    return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace aha;
    fuzz::QuietLog();
    static fuzz::ScratchAssets assets("Levels");
    app::Application& app = Game(assets);
    assets.Write("Levels/Level1.json", fuzz::AsText(data, size));
    app.GetWorld().GetService<Resources>()->ClearCache();
    game::GameplayController* gameplay = game::GameplayController::Ins();
    if (!gameplay) std::abort();  // the shipped scene always has one
    gameplay->CreateLevel(1);
    for (int i = 0; i < 8; ++i) app.StepFrame();
    return 0;
}
