// The manager's place in a World: a service plus a frame system. Kept apart from
// tween_manager.cpp so that a manager without a world links without the World.

#include "engine/core/world.h"
#include "engine/tween/tween_manager.h"

namespace aha::tween {

TweenManager& TweenManager::Install(World& world) {
    TweenManager& manager = world.SetService(std::make_unique<TweenManager>());
    World* w = &world;
    int system = world.AddSystem(FramePhase::AfterRoutines, [w, &manager](float) {
        // The world's scaled delta, read here rather than trusted from the argument, so the
        // meaning of a tween's time does not hang on what a system is handed.
        manager.Update(w->GetTime().DeltaTime);
    });
    manager.detach = [w, system] { w->RemoveSystem(system); };
    return manager;
}

TweenManager& TweenManager::Of(World& world) {
    if (TweenManager* existing = world.GetService<TweenManager>()) return *existing;
    return Install(world);
}

}  // namespace aha::tween
