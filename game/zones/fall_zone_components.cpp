/*
 * Registers the falling-item zone and its items with the component registry, so that both types
 * are known to it.
 */
#include "game/zones/fall_zone_components.h"

#include "engine/assets/component_registry.h"
#include "game/zones/fall_item_controller.h"
#include "game/zones/fall_zone_controller.h"

namespace aha::game {

void RegisterFallZoneComponents(ComponentRegistry& registry) {
    registry.Register<FallZoneController>();
    registry.Register<FallItemController>();
}

}  // namespace aha::game
