#pragma once
// Registers the move zone's components with the template loader: MoveZoneController and
// MoveItemController.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

// Adds this kind's components to `registry` (again is harmless); call it before templates that
// name them are loaded.
void RegisterMoveZoneComponents(ComponentRegistry& registry);

}  // namespace aha::game
