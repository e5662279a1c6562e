/*
 * Registers the loading and home controllers, and starts the interface by opening the loading
 * screen through the canvas manager.
 */
#include "game/ui/home_screen_components.h"

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/home_ui_controller.h"
#include "game/ui/loading_ui_controller.h"
#include "game/ui/ui_config.h"

namespace aha::game {

void RegisterHomeScreenComponents(ComponentRegistry& registry) {
    registry.Register<LoadingUIController>();
    registry.Register<HomeUIController>();
}

// Call it after the canvas manager's Awake, which Init relies on; without a manager it logs an
// error and returns.
void BootScreens(GameplayController& /*controller*/) {
    CanvasManager* canvas = CanvasManager::Ins();
    if (!canvas) {
        log::Error("BootScreens: no CanvasManager in the scene; no screen opens");
        return;
    }
    canvas->Init(UIConfig::Loading, {}, "UI/");
}

}  // namespace aha::game
