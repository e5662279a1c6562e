// The draw-path zone's own level checks: data that loads fine but leaves the zone unsolvable.

#include <cmath>
#include <string>

#include "check_geometry.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "game/zones/draw_path_zone_controller.h"
#include "tools/level_validator.h"

namespace aha::tools {

namespace {

using Report = std::function<void(GameObject&, std::string)>;

// A stroke stops recording checkpoints the moment it leaves the pass area, so a checkpoint
// outside every pass box can never be met; one off the checkpoint layer is never even seen.
void CheckDrawPathZone(game::ZoneController& zone, const Report& report) {
    auto& path = static_cast<game::DrawPathZoneController&>(zone);
    GameObject& zo = zone.GetGameObject();
    if (!path.CheckZone) report(zo, "CheckZone is not set");
    if (path.PassBoxes().empty())
        report(zo, "InZoneCheck lists no pass box: no stroke can stay in the pass area");
    for (const auto& box : path.PassBoxes()) {
        if (!box) {
            report(zo, "InZoneCheck holds an empty entry");
        } else if (box->GetGameObject().Layer != physics::kPassBoxLayer) {
            report(box->GetGameObject(), "a pass box must be on layer \"PassBox\"");
        }
    }
    if (path.CheckPoints.empty()) report(zo, "CheckPoints lists no checkpoint");
    for (size_t i = 0; i < path.CheckPoints.size(); ++i) {
        const std::string entry = "CheckPoints[" + std::to_string(i) + "]";
        physics::Collider2D* point = path.CheckPoints[i].Get();
        if (!point) {
            report(zo, entry + " is not set");
            continue;
        }
        GameObject& po = point->GetGameObject();
        if (po.Layer != physics::kPassPointLayer) {
            report(po, entry + " must be on layer \"PassPoint\": a stroke never records it");
        }
        // The zone drops an entry equal to the one before (a finger resting on a checkpoint
        // counts once), so such a level asks for a stroke that cannot exist.
        if (i > 0 && path.CheckPoints[i - 1].Get() == point) {
            report(po, entry + " repeats the entry before it: meet another checkpoint in between");
        }
        Vec3 centre =
            point->GetTransform().TransformPoint(Vec3{point->Offset.x, point->Offset.y, 0});
        bool inside = false;
        for (const auto& box : path.PassBoxes()) {
            if (box && box->GetGameObject().Layer == physics::kPassBoxLayer &&
                InsideBox(*box, centre)) {
                inside = true;
                break;
            }
        }
        if (!inside) {
            report(po, entry +
                           " lies in none of the zone's pass boxes: no stroke can reach it while "
                           "staying in the pass area");
        }
    }
}

}  // namespace

void AddDrawPathZoneChecks(LevelValidator& validator) {
    validator.AddZoneCheck("DrawPathZoneController", CheckDrawPathZone);
}

}  // namespace aha::tools
