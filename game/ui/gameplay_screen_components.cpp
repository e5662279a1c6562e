/*
 * Adds the gameplay screen's controller and its all-levels-done card to the registry it is given.
 */
#include "game/ui/gameplay_screen_components.h"

#include "engine/assets/component_registry.h"
#include "game/ui/all_levels_done_card.h"
#include "game/ui/gameplay_ui_controller.h"

namespace aha::game {

void RegisterGameplayScreenComponents(ComponentRegistry& registry) {
    registry.Register<GameplayUIController>();
    registry.Register<AllLevelsDoneCard>();
}

}  // namespace aha::game
