/*
 * Adds the SoundManager component type to the registry its caller passes in, keeping no state
 * itself.
 */
#include "game/audio/sound_components.h"

#include "engine/assets/component_registry.h"
#include "game/audio/sound_manager.h"

namespace aha::game {

void RegisterSoundComponents(ComponentRegistry& registry) {
    registry.Register<SoundManager>();
}

}  // namespace aha::game
