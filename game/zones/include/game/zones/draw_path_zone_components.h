#pragma once
// Registers the draw-path zone's components with the template loader, so that level templates can
// name "DrawPathZoneController".

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

void RegisterDrawPathZoneComponents(ComponentRegistry& registry);

}  // namespace aha::game
