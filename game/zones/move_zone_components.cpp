/*
 * Registers the component types of the drag-and-place zone, the zone itself and its items, with
 * the component registry.
 */
#include "game/zones/move_zone_components.h"

#include "engine/assets/component_registry.h"
#include "game/zones/move_item_controller.h"
#include "game/zones/move_zone_controller.h"

namespace aha::game {

void RegisterMoveZoneComponents(ComponentRegistry& registry) {
    registry.Register<MoveZoneController>();
    registry.Register<MoveItemController>();
}

}  // namespace aha::game
