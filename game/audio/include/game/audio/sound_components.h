#pragma once
// Registers the sound components (SoundManager) with the template registry.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

// Before any template naming them is loaded; registering again is harmless.
void RegisterSoundComponents(ComponentRegistry& registry);

}  // namespace aha::game
