// The scan zone's own level checks: what would leave a scan level unwinnable, or its found items
// with nowhere to go, although the template itself loads.
#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "game/zones/item_fly.h"
#include "game/zones/scan_zone_controller.h"
#include "tools/level_validator.h"

namespace aha::tools {

namespace {

void CheckScanZone(game::ZoneController& zone,
                   const std::function<void(GameObject&, std::string)>& report) {
    auto& scan = static_cast<game::ScanZoneController&>(zone);
    GameObject& at = zone.GetGameObject();

    // Without the tool nothing follows the finger and the player cannot see what is scanned.
    if (!scan.ScanItem) report(at, "ScanItem is not set: there is no scanning tool");

    if (scan.PointWin.empty())
        report(at, "PointWin lists no hidden point: the zone can never be cleared");
    for (size_t i = 0; i < scan.PointWin.size(); ++i) {
        const auto& point = scan.PointWin[i];
        std::string entry = "PointWin[" + std::to_string(i) + "]";
        if (!point) {
            report(at, entry + " is empty");
            continue;
        }
        GameObject& po = point->GetGameObject();
        // The tool's point test only sees "PassPoint"; a point elsewhere is never found.
        if (po.Layer != physics::kPassPointLayer) {
            report(po, entry + " must be on layer \"PassPoint\", or the tool never finds it");
        }
        if (!po.GetComponent<game::ItemFly>())
            report(po, entry + " has no ItemFly: its item cannot fly to a slot");
    }

    // Every find sends its item to the next slot; the n-th find needs Box[n - 1].
    if (scan.Box.size() < scan.PointWin.size()) {
        report(at, std::to_string(scan.Box.size()) + " Box slots for " +
                       std::to_string(scan.PointWin.size()) +
                       " points in PointWin: every found item needs a slot to fly to");
    }
    for (size_t i = 0; i < scan.Box.size() && i < scan.PointWin.size(); ++i) {
        if (!scan.Box[i])
            report(at, "Box[" + std::to_string(i) + "] is empty: a found item needs a slot there");
    }
}

}  // namespace

void AddScanZoneChecks(LevelValidator& validator) {
    validator.AddZoneCheck("ScanZoneController", CheckScanZone);
}

}  // namespace aha::tools
