#pragma once
// Registers the demo scene's own components (Scenes/Demo) with the template registry.

namespace aha {
class ComponentRegistry;
}

namespace aha::app {

void RegisterDemoComponents(ComponentRegistry& registry);

}  // namespace aha::app
