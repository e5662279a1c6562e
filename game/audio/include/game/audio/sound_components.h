#pragma once
// Registers the sound components (SoundManager) with the template registry.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

void RegisterSoundComponents(ComponentRegistry& registry);

}  // namespace aha::game
