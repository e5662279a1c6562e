#pragma once
// Registers the fall zone's components with the template loader: FallZoneController and the
// FallItemController on each falling item.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

// Adds this kind's components to `registry` (again is harmless); call it before templates that
// name them are loaded.
void RegisterFallZoneComponents(ComponentRegistry& registry);

}  // namespace aha::game
