#pragma once
// Registers every engine component type with the template registry. The game registers its own
// through Application::RegisterComponents.

namespace aha {
class ComponentRegistry;
}

namespace aha::app {

void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace aha::app
