/*
 * Registers the scan zone and the component that flies its found items with the component
 * registry.
 */
#include "game/zones/scan_zone_components.h"

#include "engine/assets/component_registry.h"
#include "game/zones/item_fly.h"
#include "game/zones/scan_zone_controller.h"

namespace aha::game {

void RegisterScanZoneComponents(ComponentRegistry& registry) {
    registry.Register<ScanZoneController>();
    registry.Register<ItemFly>();
}

}  // namespace aha::game
