/*
 * Fills the caller's registry with the render, skeleton, physics and UI component types through
 * each module's own registration function, and adds the audio source type directly, since it is
 * registered here by itself.
 */
#include "app/engine_components.h"

#include "engine/assets/component_registry.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics_components.h"
#include "engine/render/render_components.h"
#include "engine/skeleton/skeleton_graphic.h"
#include "engine/ui/ui_components.h"

namespace aha::app {

void RegisterEngineComponents(ComponentRegistry& registry) {
    render::RegisterRenderComponents(registry);
    skeleton::RegisterSkeletonComponents(registry);
    physics::RegisterPhysicsComponents(registry);
    ui::RegisterUiComponents(registry);
    registry.Register<audio::AudioSource>();
}

}  // namespace aha::app
