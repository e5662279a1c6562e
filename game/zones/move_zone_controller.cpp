/*
 * Runs a zone where the player drags items onto a target, one after another in the order of their
 * CorrectZoneId. A press picks an item up, held frames move it and test for the target beneath it,
 * and a release sends an unplaced item gliding home. PlaceTool advances curItem, which picks the
 * hint, the picture and the next item wanted. Once curItem reaches itemsToWin, CheckPassZone
 * reports the pass once and hides the items and the tutorial hand. CheckLevelData works out
 * itemsToWin, so it is called from both Start and TurnOnZone.
 */
#include "game/zones/move_zone_controller.h"

#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/flow/gameplay_controller.h"
#include "game/zones/move_item_controller.h"

namespace aha::game {

void MoveZoneController::Visit(FieldVisitor& v) {
    ZoneController::Visit(v);
    v("checkZone", checkZone);
    v("baseImage", baseImage);
    v("Items", Items);
    v("totalItemWin", totalItemWin);
    v("listSprite", listSprite);
    v("listHint", listHint);
}

void MoveZoneController::Start() {
    ZoneController::Start();
    CheckLevelData();
}

// The flag makes the second caller return at once, so errors are logged a single time and
// itemsToWin is not worked out again.
void MoveZoneController::CheckLevelData() {
    if (levelDataChecked) return;
    levelDataChecked = true;
    const std::string where = "MoveZoneController on '" + GetGameObject().Name + "': ";
    itemsToWin = std::max(totalItemWin, 0);
    if (totalItemWin <= 0) {
        log::Error(where + "totalItemWin is " + std::to_string(totalItemWin) +
                   "; the zone is cleared by its first gesture");
    }
    if (Items.empty()) {
        log::Error(where + "Items is empty; nothing is hidden when the zone is cleared");
    } else {
        std::set<int> places;
        for (const auto& item : Items) {
            if (!item) {
                log::Error(where + "Items holds a missing object");
                continue;
            }
            auto* controller = item->GetComponent<MoveItemController>();
            if (!controller) {
                log::Error(where + "item '" + item->Name +
                           "' has no MoveItemController; it is never placed");
                continue;
            }
            places.insert(controller->CorrectZoneId);
        }
        // A place no item can fill would leave the player stuck: the zone settles for the places
        // its items can fill in order.
        for (int place = 0; place < itemsToWin; ++place) {
            // Places are counted from 0, so the first gap is also the number of items that can
            // still be placed. With totalItemWin 4 and ids 0, 1 and 3, place 2 is missing and
            // itemsToWin becomes 2.
            if (places.count(place)) continue;
            log::Error(where + "no item of Items has CorrectZoneId " + std::to_string(place) +
                       " of totalItemWin " + std::to_string(totalItemWin) +
                       "; the zone is cleared after " + std::to_string(place) + " item(s)");
            itemsToWin = place;
            break;
        }
    }
    if (!baseImage) log::Error(where + "baseImage is not set; placed items show on no picture");
    const int places = std::max(totalItemWin, 0);
    // PlaceTool shows the entry at the already advanced curItem. Three items therefore read
    // entries 1 to 3, which takes a list of four.
    if (static_cast<int>(listSprite.size()) < places + 1) {
        log::Error(where + "listSprite has " + std::to_string(listSprite.size()) +
                   " entries, needs " + std::to_string(places + 1) +
                   "; the picture stays as it is where one is missing");
    }
    // Lists of one hint or none are not checked, because PlaceTool hides hints item by item only
    // when there are at least two.
    if (listHint.size() > 1 && static_cast<int>(listHint.size()) < places) {
        log::Error(where + "listHint has " + std::to_string(listHint.size()) + " entries for " +
                   std::to_string(places) + " items; the missing ones are skipped");
    }
}

void MoveZoneController::TurnOnZone(bool IsHintOn) {
    ZoneController::TurnOnZone(IsHintOn);
    CheckLevelData();
}

// Two separate masks: one finds the target under a dragged item, the other the item under the
// finger.
void MoveZoneController::SetRaycastMask() {
    raycastMask = physics::GetMask({"PassBox"});
    moveItemMask = physics::GetMask({"MoveItem"});
}

// The ray has no direction, so it tests the point p itself. The first hit is taken, and nullptr
// means that nothing lies there.
GameObject* MoveZoneController::PointTest(Vec2 p, int mask) {
    auto hits = physics::PhysicsWorld::Of(GetWorld()).RaycastAll(p, {0, 0}, 10, mask);
    return hits.empty() ? nullptr : hits.front().Object;
}

// The items handle pointer events themselves, so a press on one can count as being over the
// interface. Only a press whose handler is a MoveItemController is let through; with no handler,
// or another one, it is blocked.
bool MoveZoneController::PressIsOverInterface(const ZonePointer& pointer) {
    if (!pointer.OverUserInterface) return false;
    Component* handler = ui::EventSystem::HandlerFor(pointer.OverObject.Get());
    return dynamic_cast<MoveItemController*>(handler) == nullptr;
}

void MoveZoneController::CheckUserInput() {
    const ZonePointer& pointer = Pointer();
    if (pointer.Phase == PointerPhase::Press) {
        if (PressIsOverInterface(pointer)) return;
        // A zone waiting for its turn, or done, starts no drag: its items must not be placed
        // out of turn.
        if (!IsOn()) return;
        statusItem = false;
        IsTouched = true;
        Vec2 p = pointer.WorldPoint.xy();
        GameObject* found = PointTest(p, moveItemMask);
        // Pressing an empty spot leaves the handle null, and the held frames that follow then move
        // nothing.
        tool = Handle<GameObject>(found);
        if (found) {
            Vec3 at = found->GetTransform().Position();
            // Keeps the gap between finger and item, so the item does not jump to the finger.
            // Pressed at x 5 with the item at x 3, the gap is 2; a finger at x 7 then puts the
            // item at x 5.
            moveItemDistance = {p.x - at.x, p.y - at.y};
            found->SetActive(true);
        }
    } else if (pointer.Phase == PointerPhase::Held && IsTouched && tool) {
        Vec2 p = pointer.WorldPoint.xy();
        Transform& t = tool->GetTransform();
        float z = t.Position().z;
        t.SetPosition({p.x - moveItemDistance.x, p.y - moveItemDistance.y, z});
        // Tests the item's own position, not the finger's, which can differ by moveItemDistance.
        if (!PointTest(t.Position().xy(), raycastMask)) return;
        auto* item = tool->GetComponent<MoveItemController>();
        // An item whose turn has not come keeps following the finger over the target, and glides
        // home on release.
        if (!item || item->CorrectZoneId != curItem) return;
        PlaceTool();
    } else {
        // Reached on release, but also on held frames with no item in hand, such as those after a
        // placement. CheckPassZone can thus be called many times, which its passReported guard
        // allows for.
        IsTouched = false;
        CheckPassZone();
        if (tool && !statusItem) {
            if (auto* item = tool->GetComponent<MoveItemController>()) item->MoveBackToFirstPos();
        }
        tool.Reset();
    }
}

// Needs a live tool whose CorrectZoneId equals curItem, as CheckUserInput has checked.
void MoveZoneController::PlaceTool() {
    if (listHint.size() > 1 && curItem < static_cast<int>(listHint.size())) {
        if (GameObject* hint = listHint[static_cast<size_t>(curItem)].Get()) hint->SetActive(false);
    }
    statusItem = true;
    // The hint above uses the old index and the picture below the new one: placing item 0 hides
    // listHint[0] and shows listSprite[1].
    ++curItem;
    tool->SetActive(false);
    lisItem.push_back(tool);
    if (ui::Image* image = baseImage.Get()) {
        if (curItem < static_cast<int>(listSprite.size()))
            image->Sprite = listSprite[static_cast<size_t>(curItem)];
    }
    if (static_cast<int>(lisItem.size()) >= itemsToWin) {
        log::Info("Win");
        if (baseImage) baseImage->GetGameObject().SetActive(false);
        CheckPassZone();
    }
    // Dropping the handle keeps the release branch from sending the placed item home.
    tool.Reset();
}

void MoveZoneController::CheckPassZone() {
    if (curItem < itemsToWin) return;
    // Once is enough: the level counts one step per report, so a second one would pass the zone
    // the level turned on next.
    if (passReported) return;
    // Set before the callback, so that a call that comes back here during the report stops at the
    // guard.
    passReported = true;
    if (OnZoneEndCheck) OnZoneEndCheck(true, ZoneId);
    HideTutorialHand();
    for (auto& item : Items) {
        if (item) item->SetActive(false);
    }
}

void MoveZoneController::HideTutorialHand() {
    GameplayController* gc = GameplayController::Ins();
    if (!gc || !gc->TutorialHand) return;
    // The hand's class belongs to the tutorial, above this file; its handle's liveness token
    // tells which object carries it.
    const auto& token = gc->TutorialHand.Token();
    GameObject* hand = nullptr;
    GetWorld().ForEachObject([&](GameObject& object) {
        // The walk goes through all objects even after a match, so the remaining ones are skipped
        // here.
        if (hand) return;
        for (const auto& component : object.Components()) {
            if (component->LivenessToken() == token) hand = &object;
        }
    });
    // Deactivated only after the walk, so no object changes state while the world is being gone
    // through. This also triggers the hand's OnDisable, which ends its demonstration.
    if (hand) hand->SetActive(false);
}

}  // namespace aha::game
