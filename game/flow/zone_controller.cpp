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

void ZoneController::TurnOnZone(bool /*IsHintOn*/) {
    if (Bg) Bg->SetActive(true);
    SetRaycastMask();
}

void ZoneController::TurnOffZone() {
    if (Bg) Bg->SetActive(false);
}

void ZoneController::TurnOnHint() {
    if (Hint) Hint->SetActive(true);
}

void ZoneController::TurnOffHint() {
    if (Hint) Hint->SetActive(false);
}

void ZoneController::SetInZoneCheckEnabled(bool on) {
    for (auto& box : InZoneCheck) {
        if (box) box->SetEnabled(on);
    }
}

void ZoneController::SetTouchAreaEnabled(bool on) {
    for (const auto& child : GetGameObject().Children()) {
        if (child->Layer != physics::kZoneLayer) continue;
        for (physics::Collider2D* collider : child->GetComponents<physics::Collider2D>()) {
            collider->SetEnabled(on);
        }
    }
}

}  // namespace aha::game
