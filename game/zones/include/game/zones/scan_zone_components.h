#pragma once
// Registers the scan zone's components (ScanZoneController, ItemFly) for templates.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

void RegisterScanZoneComponents(ComponentRegistry& registry);

}  // namespace aha::game
