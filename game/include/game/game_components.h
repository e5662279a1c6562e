#pragma once
// Registers every game component type with the template registry.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

// Every kind a game template may name (flow, screens, sound, zones, platform helpers).
// Before any template naming them is loaded; registering again is harmless.
void RegisterGameComponents(ComponentRegistry& registry);

}  // namespace aha::game
