#pragma once
// Registers every game component type with the template registry.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

void RegisterGameComponents(ComponentRegistry& registry);

}  // namespace aha::game
