#pragma once
// Registers the scan zone's components (ScanZoneController, ItemFly) for templates.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

// Adds this kind's components to `registry` (again is harmless); call it before templates that
// name them are loaded.
void RegisterScanZoneComponents(ComponentRegistry& registry);

}  // namespace aha::game
