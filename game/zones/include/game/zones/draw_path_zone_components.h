#pragma once
// Registers the draw-path zone's components with the template loader, so that level templates can
// name "DrawPathZoneController".

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

// Adds this kind's components to `registry` (again is harmless); call it before templates that
// name them are loaded.
void RegisterDrawPathZoneComponents(ComponentRegistry& registry);

}  // namespace aha::game
