#pragma once
// Registers the move zone's components with the template loader: MoveZoneController and
// MoveItemController.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

void RegisterMoveZoneComponents(ComponentRegistry& registry);

}  // namespace aha::game
