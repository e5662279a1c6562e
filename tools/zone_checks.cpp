/*
 * Registers the level-data checks of the zone kinds with the validator. The draw zone's check is
 * defined here and registered under its type name; the other kinds are added through one function
 * each, declared below, so a new kind needs both a declaration and a call in the registering
 * function.
 */
#include "zone_checks.h"

#include "engine/core/game_object.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/layers.h"
#include "game/zones/draw_zone_controller.h"
#include "tools/level_validator.h"

// Each zone kind's checks, where its file exists (see CMakeLists.txt).
namespace aha::tools {
void AddDrawPathZoneChecks(LevelValidator& validator);
void AddEraseZoneChecks(LevelValidator& validator);
void AddMoveZoneChecks(LevelValidator& validator);
void AddScanZoneChecks(LevelValidator& validator);
void AddFallZoneChecks(LevelValidator& validator);
}  // namespace aha::tools

namespace aha::tools {

namespace {

// A draw zone's pass boxes must be pass areas, or no stroke can ever clear it.
void CheckDrawZone(game::ZoneController& zone,
                   const std::function<void(GameObject&, std::string)>& report) {
    // The cast is unchecked and relies on this function being registered only under
    // "DrawZoneController".
    auto& draw = static_cast<game::DrawZoneController&>(zone);
    if (!draw.CheckZone) report(zone.GetGameObject(), "CheckZone is not set");
    if (draw.PassBoxes().empty()) report(zone.GetGameObject(), "InZoneCheck lists no pass box");
    for (const auto& box : draw.PassBoxes()) {
        if (!box) {
            report(zone.GetGameObject(), "InZoneCheck holds an empty entry");
        } else if (box->GetGameObject().Layer != physics::kPassBoxLayer) {
            report(box->GetGameObject(), "a pass box must be on layer \"PassBox\"");
        }
    }
    // With MinLineLength 10 the left side is 8, so a MaxLineLength of 7 or 8 is reported while 9
    // passes, although it is below the minimum.
    if (draw.MinLineLength * 0.8f >= draw.MaxLineLength) {
        report(zone.GetGameObject(), "no stroke can clear it: 0.8 × MinLineLength ≥ MaxLineLength");
    }
}

}  // namespace

void AddShippedZoneChecks(LevelValidator& validator) {
    validator.AddZoneCheck("DrawZoneController", CheckDrawZone);
    AddDrawPathZoneChecks(validator);
    AddEraseZoneChecks(validator);
    AddMoveZoneChecks(validator);
    AddScanZoneChecks(validator);
    AddFallZoneChecks(validator);
}

}  // namespace aha::tools
