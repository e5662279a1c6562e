// The erase zone's own level checks: what a template can get wrong so that no stroke ever clears
// the zone, or so that the scratch never shows.

#include <cmath>
#include <string>

#include "check_geometry.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "game/zones/erase_zone_controller.h"
#include "tools/level_validator.h"

namespace aha::tools {

namespace {

void CheckEraseZone(game::ZoneController& zone,
                    const std::function<void(GameObject&, std::string)>& report) {
    auto& erase = static_cast<game::EraseZoneController&>(zone);
    GameObject& self = zone.GetGameObject();

    if (!erase.CheckZone) report(self, "CheckZone is not set: the zone cannot be touched");
    // Without the picture there is nothing to scratch, and without the mask the scratch never
    // shows: the player strokes blind.
    if (!erase.Base) report(self, "Base is not set: there is no picture to scratch away");
    if (!erase.MaskImage)
        report(self, "MaskImage is not set: the stroke never shows on the picture");

    // Pass boxes off the "PassBox" layer are never found by the circle test, so they are no pass
    // area at all; only the ones on it can hold an erase point.
    bool anyBox = false;
    for (const auto& box : erase.PassBoxes()) {
        if (!box) {
            report(self, "InZoneCheck holds an empty entry");
        } else if (box->GetGameObject().Layer != physics::kPassBoxLayer) {
            report(box->GetGameObject(), "a pass box must be on layer \"PassBox\"");
        } else {
            anyBox = true;
        }
    }
    if (!anyBox)
        report(self,
               "InZoneCheck lists no pass box on layer \"PassBox\": no stroke can stay in the pass "
               "area");

    // With no erase point any stroke that stays in the pass area clears the zone: a tap wins.
    if (erase.Point.empty()) {
        report(self,
               "Point lists no erase point: any stroke in the pass area clears the zone; add "
               "PassPoint "
               "colliders over what must be scratched away");
    }
    for (size_t i = 0; i < erase.Point.size(); ++i) {
        const auto& point = erase.Point[i];
        std::string entry = "Point[" + std::to_string(i) + "]";
        if (!point) {
            report(self, entry + " is empty");
            continue;
        }
        GameObject& object = point->GetGameObject();
        if (object.Layer != physics::kPassPointLayer) {
            report(object,
                   entry + " must be on layer \"PassPoint\": a stroke never finds it elsewhere");
        }
        // A stroke stops counting the moment it leaves the pass area, so a point outside every
        // pass box can never be reached by a stroke that still counts.
        Vec3 centre = ColliderCentre(*point);
        bool inside = false;
        for (const auto& box : erase.PassBoxes()) {
            if (box && box->GetGameObject().Layer == physics::kPassBoxLayer &&
                InsideBox(*box, centre)) {
                inside = true;
                break;
            }
        }
        if (!inside) {
            report(object, entry +
                               " lies outside every pass box: no stroke can reach it while staying "
                               "in the pass area");
        }
    }
}

}  // namespace

void AddEraseZoneChecks(LevelValidator& validator) {
    validator.AddZoneCheck("EraseZoneController", CheckEraseZone);
}

}  // namespace aha::tools
