/*
 * Adds the draw-path zone controller to the component registry that the caller passes in.
 */
#include "game/zones/draw_path_zone_components.h"

#include "engine/assets/component_registry.h"
#include "game/zones/draw_path_zone_controller.h"

namespace aha::game {

void RegisterDrawPathZoneComponents(ComponentRegistry& registry) {
    registry.Register<DrawPathZoneController>();
}

}  // namespace aha::game
