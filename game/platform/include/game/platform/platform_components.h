#pragma once
// Registers the platform helpers' components (MovingObject, DrawHint, VibrationFallback) for
// templates.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

// Before any template naming them is loaded; registering again is harmless.
void RegisterPlatformComponents(ComponentRegistry& registry);

}  // namespace aha::game
