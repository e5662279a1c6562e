#pragma once
// Registers the fall zone's components with the template loader: FallZoneController and the
// FallItemController on each falling item.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

void RegisterFallZoneComponents(ComponentRegistry& registry);

}  // namespace aha::game
