/*
 * Turns the pointer's state into gestures and gives each gesture to one zone. A press looks up the
 * zone and stores it in curZone, held frames feed it, and the first frame with the pointer up
 * feeds it once more and clears it. While play is stopped nothing is read or fed, and curZone
 * stays as it was.
 */
#include "game/flow/player_controller.h"

#include <optional>

#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/pointer_input.h"
#include "engine/ui/event_system.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/zone_controller.h"

namespace aha::game {

void PlayerController::Start() {
    raycastMask = physics::GetMask({"Zone"});
}

std::optional<Vec3> PlayerController::PointerWorldPoint(const PointerInput& pointer) {
    Camera* camera = Camera::Main(GetWorld());
    if (!camera) return std::nullopt;
    Vec3 p = camera->ScreenToWorldPoint(Vec3(pointer.Position()));
    return Vec3(p.x, p.y, 0);
}

// The ray has no direction, so it tests the point itself. The collider sits on a child object and
// the zone component on its direct parent; hits without such a parent are skipped.
ZoneController* PlayerController::FindZoneUnderPointer(std::optional<Vec3> world) {
    if (!world) return nullptr;
    auto hits =
        physics::PhysicsWorld::Of(GetWorld()).RaycastAll(world->xy(), {0, 0}, 10, raycastMask);
    ZoneController* winner = nullptr;
    for (const auto& hit : hits) {
        GameObject* parent = hit.Object ? hit.Object->Parent() : nullptr;
        ZoneController* zone = parent ? parent->GetComponent<ZoneController>() : nullptr;
        if (!zone) continue;
        // Strictly greater, so for ids 2, 5, 5 the first 5 is kept.
        if (!winner || zone->ZoneId > winner->ZoneId) winner = zone;
    }
    return winner;
}

void PlayerController::FeedCurrentZone(PointerPhase phase, std::optional<Vec3> world) {
    ZonePointer fed;
    fed.Phase = phase;
    fed.WorldPoint = world.value_or(Vec3());
    if (ui::EventSystem* events = ui::EventSystem::Get(GetWorld())) {
        fed.OverUserInterface = events->IsPointerOverGameObject();
        fed.OverObject = Handle<GameObject>(events->PointerOverObject());
    }
    // Stays last: the zone's report may destroy it, so nothing here touches the zone afterwards.
    curZone->FeedPointer(fed);
}

void PlayerController::Update() {
    GameplayController* gc = GameplayController::Ins();
    // A release that happens during a pause is not lost: the first frame after play resumes sees
    // the pointer up and ends the gesture then.
    if (!gc || !gc->IsPlaying) return;
    PointerInput* pointer = GetWorld().GetService<PointerInput>();
    if (!pointer) return;

    // The frame's one reading of the pointer; the zone fed below works from it.
    PointerPhase phase = pointer->PressedThisFrame() ? PointerPhase::Press
                         : pointer->Held()           ? PointerPhase::Held
                                                     : PointerPhase::Release;
    std::optional<Vec3> world = PointerWorldPoint(*pointer);
    switch (phase) {
        case PointerPhase::Press:
            // A zone still held from before keeps the new press, with no new search and no
            // PauseTutorial call.
            if (!curZone) {
                PauseTutorial.Invoke();
                ZoneController* found = FindZoneUnderPointer(world);
                if (!found) return;
                curZone = Handle<ZoneController>(found);
            }
            FeedCurrentZone(phase, world);
            return;
        case PointerPhase::Held:
            // Frames with the pointer over no zone are skipped, but the gesture stays open. The
            // zone found need not be curZone; curZone is fed either way.
            if (!FindZoneUnderPointer(world) || !curZone) return;
            FeedCurrentZone(phase, world);
            return;
        case PointerPhase::Release:
            // Also the normal idle path, taken on every frame with the pointer up and no gesture
            // open.
            if (!curZone) return;
            log::Info("resume tutorial");
            ResumeTutorial.Invoke();
            // Tested again because a ResumeTutorial subscriber may have destroyed the zone.
            if (curZone) FeedCurrentZone(phase, world);  // the zone sees the release
            curZone.Reset();
            return;
    }
}

}  // namespace aha::game
