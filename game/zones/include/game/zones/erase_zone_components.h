#pragma once
// Registers the erase zone's components with the template loader, so that level templates can
// name "EraseZoneController".

#include "engine/assets/component_registry.h"
#include "game/zones/erase_zone_controller.h"

namespace aha::game {

// Adds this kind's components to `registry` (again is harmless); call it before templates that
// name them are loaded.
inline void RegisterEraseZoneComponents(ComponentRegistry& registry) {
    registry.Register<EraseZoneController>();
}

}  // namespace aha::game
