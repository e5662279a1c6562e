#include "game/flow/player_controller.h"

#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/pointer_input.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/zone_controller.h"

namespace aha::game {

void PlayerController::Start() {
    raycastMask = physics::GetMask({"Zone"});
}

ZoneController* PlayerController::FindZoneUnderPointer() {
    PointerInput* pointer = GetWorld().GetService<PointerInput>();
    Camera* camera = Camera::Main(GetWorld());
    if (!pointer || !camera) return nullptr;
    Vec3 world = camera->ScreenToWorldPoint(Vec3(pointer->Position()));
    auto hits =
        physics::PhysicsWorld::Of(GetWorld()).RaycastAll(world.xy(), {0, 0}, 10, raycastMask);
    ZoneController* winner = nullptr;
    for (const auto& hit : hits) {
        GameObject* parent = hit.Object ? hit.Object->Parent() : nullptr;
        ZoneController* zone = parent ? parent->GetComponent<ZoneController>() : nullptr;
        if (!zone) continue;
        if (!winner || zone->ZoneId > winner->ZoneId) winner = zone;
    }
    return winner;
}

void PlayerController::Update() {
    GameplayController* gc = GameplayController::Ins();
    if (!gc || !gc->IsPlaying) return;
    PointerInput* pointer = GetWorld().GetService<PointerInput>();
    if (!pointer) return;

    if (pointer->PressedThisFrame()) {
        if (!curZone) {
            PauseTutorial.Invoke();
            ZoneController* found = FindZoneUnderPointer();
            if (!found) return;
            curZone = Handle<ZoneController>(found);
        }
        curZone->CheckUserInput();
    } else if (pointer->Held()) {
        ZoneController* found = FindZoneUnderPointer();
        if (!found || !curZone) return;
        curZone->CheckUserInput();
    } else if (curZone) {
        log::Info("resume tutorial");
        ResumeTutorial.Invoke();
        if (curZone) curZone->CheckUserInput();  // the zone sees the release
        curZone.Reset();
    }
}

}  // namespace aha::game
