#pragma once
// Registers the platform helpers' components (MovingObject, DrawHint) for templates.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

void RegisterPlatformComponents(ComponentRegistry& registry);

}  // namespace aha::game
