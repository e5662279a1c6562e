/*
 * Runs a zone where the player sweeps a tool over hidden points until each distinct one is found.
 * Held frames move the tool and look for a point under it; the time spent over points adds up, and
 * once it reaches overtime Find sends the item to a Box slot and switches its collider off.
 * numPointPass picks that slot and, compared with PointsToFind, decides when the zone is passed.
 * Faulty level data is logged when the raycast mask is set, and play goes on with what can be
 * used.
 */
#include "game/zones/scan_zone_controller.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "game/zones/item_fly.h"

namespace aha::game {

void ScanZoneController::Visit(FieldVisitor& v) {
    ZoneController::Visit(v);
    v("ScanItem", ScanItem);
    v("PointWin", PointWin);
    v("Box", Box);
    v("playZone", playZone);
    v("hideBase", hideBase);
}

std::string ScanZoneController::Describe() const {
    return "ScanZoneController on '" + GetGameObject().Name + "'";
}

// ---- turning on ----

void ScanZoneController::SetRaycastMask() {
    log::Info("Raycas");
    raycastMask = physics::GetMask({"PassPoint"});
    ReportBadData();
    showBox();
}

void ScanZoneController::showBox() {
    // Shows no more slots than there are PointWin entries: with 3 entries and 5 boxes, the last
    // two are left as they are.
    size_t shown = std::min(PointWin.size(), Box.size());
    for (size_t i = 0; i < shown; ++i) {
        if (Box[i]) Box[i]->SetActive(true);
    }
}

// Counts distinct points that are set, so the list A, empty, A, B gives 2. A repeat must not
// count, because Find switches a point's collider off and it could not be found a second time.
int ScanZoneController::PointsToFind() const {
    std::vector<const physics::Collider2D*> seen;
    for (const auto& point : PointWin) {
        const physics::Collider2D* c = point.Get();
        if (c && std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    return static_cast<int>(seen.size());
}

void ScanZoneController::ReportBadData() const {
    for (size_t i = 0; i < PointWin.size(); ++i) {
        const physics::Collider2D* point = PointWin[i].Get();
        std::string where = Describe() + ": PointWin[" + std::to_string(i) + "]";
        if (!point) {
            log::Error(where + " is empty; the zone clears without it");
            continue;
        }
        // Looks only at earlier entries, so the first mention passes silently and each repeat is
        // logged once.
        for (size_t j = 0; j < i; ++j) {
            if (PointWin[j].Get() == point) {
                log::Error(where + " repeats PointWin[" + std::to_string(j) + "]; it counts once");
                break;
            }
        }
        if (point->GetGameObject().Layer != physics::kPassPointLayer) {
            log::Error(where + " ('" + point->GetGameObject().Name +
                       "') is not on the layer \"PassPoint\"; the tool cannot find it");
        }
        if (!point->GetGameObject().GetComponent<ItemFly>()) {
            log::Error(where + " ('" + point->GetGameObject().Name +
                       "') has no ItemFly; its item will not fly");
        }
    }
    for (size_t i = 0; i < std::min(PointWin.size(), Box.size()); ++i) {
        if (!Box[i]) log::Error(Describe() + ": Box[" + std::to_string(i) + "] is empty");
    }
    if (PointsToFind() == 0) {
        log::Error(Describe() + ": PointWin has no points; the zone can never be cleared");
    }
    if (static_cast<int>(Box.size()) < PointsToFind()) {
        log::Error(Describe() + ": " + std::to_string(Box.size()) + " Box slots for " +
                   std::to_string(PointsToFind()) +
                   " points; the items found after the last slot stay where they were");
    }
}

// ---- input ----

void ScanZoneController::CheckUserInput() {
    const ZonePointer& pointer = Pointer();
    if (pointer.Phase == PointerPhase::Press) {
        // Only the press is tested against the interface. A refused press leaves IsTouched false,
        // so its held frames and release do nothing.
        if (pointer.OverUserInterface) return;
        Press(pointer.WorldPoint);
    } else if (pointer.Phase == PointerPhase::Held) {
        Hold(pointer.WorldPoint);
    } else {
        Release();
    }
}

// Points are looked for under the tool, not the finger. With no tool, the place where it would be
// stands in: finger (2, 1) with an offset of (0.5, 1) gives (2.5, 2). The z is that of offSet
// alone.
Vec3 ScanZoneController::ScanPoint(Vec3 finger) const {
    if (Transform* tool = ScanItem.Get()) return tool->Position();
    return {finger.x + offSet.x, finger.y + offSet.y, offSet.z};
}

void ScanZoneController::MoveTool(Vec3 finger) {
    if (Transform* tool = ScanItem.Get()) {
        tool->SetPosition({finger.x + offSet.x, finger.y + offSet.y, offSet.z});
    }
}

void ScanZoneController::Press(Vec3 finger) {
    // A zone that is not playing (an ordered level's later zone, or one already solved) must not
    // find points: its report would clear whichever zone is current.
    if (!IsOn()) return;
    IsTouched = true;
    IsClear = true;
    Transform* tool = ScanItem.Get();
    if (!tool) log::Info("scan item null");
    // Must be read before MoveTool, or Release would put the tool back under the finger instead of
    // at its resting place.
    if (tool) originScanToolPos = tool->Position();
    MoveTool(finger);
}

void ScanZoneController::Hold(Vec3 finger) {
    if (!IsTouched || !IsOn()) return;
    if (IsClear) MoveTool(finger);
    IsClear = true;
    physics::Collider2D* point = PointUnder(ScanPoint(finger).xy());
    // Leaving a point does not clear the time gathered so far; Find is what sets it back to 0.
    if (!point) return;
    // The test comes before the adding, so a find falls on the frame after the time is full. With
    // overtime 1 and frames of 0.25, four frames fill it and the fifth finds the point.
    if (time >= overtime && !Pass) {
        Find(*point);
    } else if (time <= overtime && !Pass) {
        time += GetWorld().GetTime().DeltaTime;
    }
}

void ScanZoneController::Release() {
    // Without an accepted press originScanToolPos may be out of date, so the tool must not be
    // moved to it.
    if (!IsTouched) return;
    IsClear = false;
    IsTouched = false;
    Pass = false;
    if (Transform* tool = ScanItem.Get()) tool->SetPosition(originScanToolPos);
}

bool ScanZoneController::IsOwnPoint(const physics::Collider2D* collider) const {
    if (!collider) return false;
    for (const auto& point : PointWin) {
        if (point.Get() == collider) return true;
    }
    return false;
}

physics::Collider2D* ScanZoneController::PointUnder(Vec2 p) {
    auto hits = physics::PhysicsWorld::Of(GetWorld()).RaycastAll(p, {0, 0}, 10, raycastMask);
    // Goes through all hits, so a collider that is not in PointWin cannot hide one of this zone's
    // points lying at the same spot.
    for (const auto& hit : hits) {
        if (IsOwnPoint(hit.Collider)) return hit.Collider;
    }
    return nullptr;
}

void ScanZoneController::Find(physics::Collider2D& point) {
    time = 0;
    Pass = true;
    GameObject& item = point.GetGameObject();
    size_t next = static_cast<size_t>(numPointPass);
    // Slots are filled in the order of finding, not by the point's place in PointWin: the first
    // item found goes to Box[0], whichever it is.
    Transform* slot = next < Box.size() && Box[next] ? &Box[next]->GetTransform() : nullptr;
    if (ItemFly* fly = item.GetComponent<ItemFly>()) {
        if (slot) {
            fly->ItemMove(slot);
        } else {
            log::Error(Describe() + ": no Box slot " + std::to_string(numPointPass) + " for '" +
                       item.Name + "'; it stays where it was found");
        }
    }
    // Counted even if the item had no slot or no ItemFly, so a gap in the level data does not keep
    // the zone from being cleared.
    ++numPointPass;
    // Switched off so that the same point is not found and counted again.
    point.SetEnabled(false);
    if (numPointPass >= PointsToFind()) {
        TurnOffHint();
        if (playZone) playZone->SetActive(false);
        if (hideBase) hideBase->SetActive(false);
        // Pass stays true after the last find, which keeps the rest of this hold from finding
        // anything more.
        CheckPassZone();
    } else {
        // Lets the same hold go on to the next point without lifting the finger.
        Pass = false;
    }
}

void ScanZoneController::CheckPassZone() {
    // Coming from Find both conditions hold, since Hold sets IsClear before it looks for a point.
    if (OnZoneEndCheck) OnZoneEndCheck(IsClear && numPointPass >= PointsToFind(), ZoneId);
}

}  // namespace aha::game
