#pragma once
// The loading and home screens' components, and the boot step that opens the first screen.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

class GameplayController;

// LoadingUIController and HomeUIController. Before any template naming them is loaded; registering
// again is harmless.
void RegisterHomeScreenComponents(ComponentRegistry& registry);

// The screen flow's boot step, for GameplayController::BootScreens: starts the screen manager on
// the screen folder "UI/" with the loading screen. A scene without a screen manager is logged.
void BootScreens(GameplayController& controller);

}  // namespace aha::game
