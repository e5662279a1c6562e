/*
 * Switches one zone between on and off: its background object, its colliders and, under the
 * FollowsZone rule, its hint. TurnOnZone and TurnOffZone are mirror images that share
 * SetCollidersEnabled and SetHintShown. Pointer input takes a separate path, in which FeedPointer
 * stores the sample and runs CheckUserInput at once.
 */
#include "game/flow/zone_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"

namespace aha::game {

void ZoneController::Visit(FieldVisitor& v) {
    v("ZoneId", ZoneId);
    v("Hint", Hint);
    v("Bg", Bg);
    v("InZoneCheck", InZoneCheck);
}

void ZoneController::Start() {
    log::Info("RunStart");
}

void ZoneController::TurnOnZone(bool IsHintOn) {
    if (Bg) Bg->SetActive(true);
    SetRaycastMask();
    zoneOn = true;
    SetCollidersEnabled(true);
    // Under another hint rule the zone switch leaves the hint as it is, whatever IsHintOn says.
    if (hintRule == HintRule::FollowsZone) SetHintShown(IsHintOn);
}

void ZoneController::TurnOffZone() {
    if (Bg) Bg->SetActive(false);
    zoneOn = false;
    SetCollidersEnabled(false);
    if (hintRule == HintRule::FollowsZone) SetHintShown(false);
}

void ZoneController::FeedPointer(const ZonePointer& fed) {
    // Stored before the check, so the new sample is in place when CheckUserInput runs.
    fedPointer = fed;
    CheckUserInput();
}

void ZoneController::TurnOnHint() {
    SetHintShown(true);
}

void ZoneController::TurnOffHint() {
    SetHintShown(false);
}

void ZoneController::SetHintShown(bool shown) {
    if (Hint) Hint->SetActive(shown);
}

void ZoneController::SetCollidersEnabled(bool on) {
    switch (touchArea) {
        case TouchArea::CheckZoneAndPassBoxes:
            if (CheckZone) CheckZone->SetEnabled(on);
            for (auto& box : InZoneCheck) {
                if (box) box->SetEnabled(on);
            }
            return;
        case TouchArea::ZoneChildren:
            for (const auto& child : GetGameObject().Children()) {
                // Goes through direct children; one on another layer keeps its colliders
                // unchanged.
                if (child->Layer != physics::kZoneLayer) continue;
                for (physics::Collider2D* collider : child->GetComponents<physics::Collider2D>()) {
                    collider->SetEnabled(on);
                }
            }
            return;
    }
}

}  // namespace aha::game
