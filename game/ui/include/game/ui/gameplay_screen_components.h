#pragma once
// The gameplay screen's components.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

void RegisterGameplayScreenComponents(ComponentRegistry& registry);

}  // namespace aha::game
