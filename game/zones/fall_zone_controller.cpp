/*
 * Runs a catching game: items fall along random paths while the player drags a bowl sideways to
 * catch them in rising order of their numbers. StartFallingItem resets the round and hands the
 * items their path ends; the items then drive their own falls. While the finger is held,
 * CheckUserInput moves the bowl and lets TryCatch test the catch point. The caught flags, one per
 * entry of listFallItem, are the shared record: NextOrder reads them to find the item that is due,
 * and TryCatch sets them before the win is checked.
 */
#include "game/zones/fall_zone_controller.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/image.h"
#include "game/zones/fall_item_controller.h"

namespace aha::game {

namespace {

// Starts and targets are drawn from the first four entries of their lists, the bends from the
// first eight of the matrix (four for each bend).
constexpr int kPositionChoices = 4;
constexpr size_t kMatrixEntries = 8;

}  // namespace

void FallZoneController::Visit(FieldVisitor& v) {
    ZoneController::Visit(v);
    v("listFallItem", listFallItem);
    v("bowl", bowl);
    v("raycasPoint", raycasPoint);
    v("bowlImage", bowlImage);
    v("spriteBowlOrigin", spriteBowlOrigin);
    v("listSpriteBowl", listSpriteBowl);
    v("startPos", startPos);
    v("targetPos", targetPos);
    v("matrixPos", matrixPos);
}

// ---------------------------------------------------------------------------------------------
// Turning on (the base switches the touch area; the items keep falling while the zone is off,
// so the scene stays alive behind the step animation)

void FallZoneController::SetRaycastMask() {
    raycastMask = physics::GetMask({"FallItem"});
    StartFallingItem();
}

void FallZoneController::StartFallingItem() {
    CheckLevelData();
    ShowBowlSprite(spriteBowlOrigin);
    countCatched = 0;
    // Has to come before NextOrder, which skips flagged entries: flags left from the last round
    // would give curId a wrong start.
    caught.assign(listFallItem.size(), false);
    curId = std::max(0, NextOrder());

    Random& random = GetWorld().GetRandom();
    auto pick = [&random](const std::vector<Handle<Transform>>& list) {
        // A short list narrows the draw: two entries leave indexes 0 and 1, ten still leave only 0
        // to 3. An empty list gives an empty handle, which the item answers by starting where it
        // stands or, for a target, by ending where it began.
        int available = std::min(kPositionChoices, static_cast<int>(list.size()));
        if (available <= 0) return Handle<Transform>();
        return list[static_cast<size_t>(random.Range(0, available))];
    };
    for (auto& item : listFallItem) {
        if (!item) continue;
        // A zone turned on again must be winnable again: what was caught comes back.
        item->GetGameObject().SetActive(true);
        Handle<Transform> start = pick(startPos);
        Handle<Transform> target = pick(targetPos);
        item->SetupItem(start, target, matrixPos);
    }
}

void FallZoneController::CheckLevelData() const {
    const std::string who = "FallZoneController '" + GetGameObject().Name + "': ";
    std::vector<int> orders;
    std::set<const FallItemController*> seen;
    for (size_t i = 0; i < listFallItem.size(); ++i) {
        const FallItemController* item = listFallItem[i].Get();
        if (!item) {
            log::Error(who + "listFallItem entry " + std::to_string(i) +
                       " is missing; it is left out");
        } else if (seen.insert(item).second) {
            // A repeated entry fails the insert, so its number is counted once and does not upset
            // the sequence test below.
            orders.push_back(item->orderItem);
        }
    }
    if (orders.empty()) {
        log::Error(who + "listFallItem has no items; the first press clears the zone");
    }
    // Sorting lets the loop compare each number with its index and makes back() the highest:
    // orders 0, 1 and 3 fail at index 2 and call for 4 bowl sprites.
    std::sort(orders.begin(), orders.end());
    bool sequence = true;
    for (size_t k = 0; k < orders.size(); ++k)
        sequence = sequence && orders[k] == static_cast<int>(k);
    if (!sequence) {
        log::Error(who + "the items' order numbers are not 0 to " +
                   std::to_string(orders.size() - 1) +
                   " once each; they are caught in rising order of their numbers");
    }
    int sprites = orders.empty() ? 0 : orders.back() + 1;
    if (static_cast<int>(listSpriteBowl.size()) < sprites) {
        log::Error(who + "listSpriteBowl has " + std::to_string(listSpriteBowl.size()) +
                   " entries for order numbers up to " + std::to_string(sprites - 1) +
                   "; the bowl keeps its picture for the others");
    }
    auto checkCount = [&who](const char* name, size_t have, size_t need) {
        if (have < need) {
            log::Error(who + name + " has " + std::to_string(have) + " entries, " +
                       std::to_string(need) + " are needed; falls use those there are");
        }
    };
    checkCount("startPos", startPos.size(), kPositionChoices);
    checkCount("targetPos", targetPos.size(), kPositionChoices);
    checkCount("matrixPos", matrixPos.size(), kMatrixEntries);
    if (!bowl) log::Error(who + "it has no bowl; the finger moves nothing");
    if (!raycasPoint) {
        log::Error(who + (bowl ? "it has no raycasPoint; the bowl's own position catches"
                               : "it has neither bowl nor raycasPoint; the finger itself catches"));
    }
    if (!bowlImage) log::Error(who + "it has no bowlImage; the bowl's picture never changes");
}

// ---------------------------------------------------------------------------------------------
// Input

void FallZoneController::CheckUserInput() {
    if (!IsOn()) return;
    const ZonePointer& pointer = Pointer();
    if (pointer.Phase == PointerPhase::Press) {
        if (pointer.OverUserInterface) return;
        IsTouched = true;
        MoveBowl(pointer.WorldPoint.x);
        TurnOffHint();
        // A zone whose template lists no item cannot be won by catching; the touch clears it so
        // that the player is not stuck.
        if (AllCaught()) CheckPassZone();
    } else if (pointer.Phase == PointerPhase::Held) {
        if (!IsTouched) return;
        MoveBowl(pointer.WorldPoint.x);
        // Read after MoveBowl, so that when the bowl itself is the catch point it is already at
        // this frame's place.
        Vec3 spot = raycasPoint ? raycasPoint->Position()
                    : bowl      ? bowl->Position()
                                : pointer.WorldPoint;
        TryCatch(spot.xy());
    } else if (IsTouched) {
        TurnOnHint();
    }
}

void FallZoneController::MoveBowl(float worldX) {
    if (!bowl) return;
    Vec3 p = bowl->Position();
    // Only x follows the finger; the bowl keeps its height and its depth on the canvas plane.
    bowl->SetPosition({worldX, p.y, p.z});
}

// Gives the lowest order number not yet caught, or -1 when none is left, which relies on order
// numbers of 0 or more. Entries beyond the end of caught count as not caught.
int FallZoneController::NextOrder() const {
    int next = -1;
    for (size_t i = 0; i < listFallItem.size(); ++i) {
        const FallItemController* item = listFallItem[i].Get();
        if (!item || (i < caught.size() && caught[i])) continue;
        if (next < 0 || item->orderItem < next) next = item->orderItem;
    }
    return next;
}

void FallZoneController::TryCatch(Vec2 spot) {
    auto hits = physics::PhysicsWorld::Of(GetWorld()).RaycastAll(spot, {0, 0}, 10, raycastMask);
    if (hits.empty()) return;
    int next = NextOrder();
    for (const auto& hit : hits) {
        FallItemController* item =
            hit.Object ? hit.Object->GetComponent<FallItemController>() : nullptr;
        // Only this zone's own items, and only the next one in order; the rest fall through.
        if (!item || item->orderItem != next) continue;
        bool mine = false;
        for (size_t i = 0; i < listFallItem.size() && i < caught.size(); ++i) {
            // Every entry naming this item is flagged, not just the first: a repeat left open
            // would keep NextOrder on an item that is already hidden.
            if (listFallItem[i].Get() == item && !caught[i]) {
                caught[i] = true;
                mine = true;
            }
        }
        if (!mine) continue;

        int order = item->orderItem;
        // Asked again now that the flags are set, so it names the item after this one. With orders
        // 0, 2 and 5, catching 0 makes curId 2; catching 5 last leaves nothing and makes it 6.
        int following = NextOrder();
        curId = following >= 0 ? following : order + 1;
        // Hidden, not stopped: its fall goes on unseen and its collider leaves the queries.
        item->GetGameObject().SetActive(false);
        // The picture goes by order number, not by how many were caught: with orders 0 and 2, the
        // second catch shows entry 2.
        if (order >= 0 && order < static_cast<int>(listSpriteBowl.size())) {
            ShowBowlSprite(listSpriteBowl[static_cast<size_t>(order)]);
        } else {
            log::Error("FallZoneController '" + GetGameObject().Name +
                       "': listSpriteBowl has no entry " + std::to_string(order) +
                       "; the bowl keeps its picture");
        }
        ++countCatched;
        CheckPassZone();
        // One catch per call: next was read before the loop, so the item after this one waits for
        // a later held frame.
        return;
    }
}

void FallZoneController::ShowBowlSprite(const std::string& sprite) {
    if (!bowlImage) return;
    bowlImage->Sprite = sprite;
    bowlImage->SetNativeSize();
}

// Reports only a win; while items are still out, nothing is sent and the round simply goes on.
void FallZoneController::CheckPassZone() {
    log::Info("passzone");
    if (AllCaught() && OnZoneEndCheck) OnZoneEndCheck(true, ZoneId);
}

}  // namespace aha::game
