#pragma once
// The gameplay screen's components.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

// GameplayUIController and AllLevelsDoneCard. Before any template naming them is loaded;
// registering again is harmless.
void RegisterGameplayScreenComponents(ComponentRegistry& registry);

}  // namespace aha::game
