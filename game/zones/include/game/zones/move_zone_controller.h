#pragma once
// The move zone: drag the right items onto the target area, in their order. An item is placed the
// moment its position enters the target while it is dragged and it is its turn; it then hides and
// the base picture shows one more placed item. Any other drop glides the item home with a
// vibration (MoveItemController). The zone reports only its success, once.
//
// What the level template gives it: the zone object with this component; a touch-area collider on
// the layer "Zone" on a direct child of the zone object, under every item; the items (each with a
// MoveItemController, a rect transform and a collider on the layer "MoveItem"); the target area as
// colliders on the layer "PassBox" (any of them accepts the item whose turn it is); `baseImage`
// with `listSprite` (entry k: the picture after k placed items); `listHint`; `checkZone`;
// `totalItemWin`; a `Hint`; an optional `Bg`. Level art over the items sets "RaycastTarget": false.
//
// Where this zone differs from a plain reading of its rules, on purpose:
//   - The pass is reported once. The zone keeps being called after its success (the dispatcher
//     still feeds it the rest of the gesture, and later gestures), and a second report would
//     clear whichever zone the level turned on next.
//   - While it is off the zone takes no new drag, and its touch area is switched with it: an
//     ordered level's move zone waiting for its turn would otherwise take presses meant for the
//     zone before it (the dispatcher prefers the greater ZoneId) and could be solved out of turn.
//   - A press on one of the items' own pictures is not a press on the user interface: the items
//     are raycast targets so that their press can stop their glide (see MoveItemController).

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/flow/zone_controller.h"

namespace aha::physics {
class Collider2D;
}
namespace aha::ui {
class Image;
}

namespace aha::game {

class MoveZoneController final : public ZoneController {
    AHA_COMPONENT(MoveZoneController)
public:
    // The target area's collider; only the move tutorial reads it (it points at it).
    Handle<physics::Collider2D> checkZone;
    // The picture of the placed items; hidden when the last one is placed.
    Handle<ui::Image> baseImage;
    // Every movable item, distractors included; all are hidden when the zone is cleared.
    std::vector<Handle<GameObject>> Items;
    // How many items to place.
    int totalItemWin = 0;
    // Sprite resource paths: entry k is baseImage's picture after k placed items (entry 0 unused).
    std::vector<std::string> listSprite;
    // One hint object per place in the order; with more than one, each hides when its item lands.
    std::vector<Handle<GameObject>> listHint;

    // Switches the "Zone" colliders of its direct children with the zone; the hint follows the
    // zone.
    MoveZoneController() : ZoneController(TouchArea::ZoneChildren, HintRule::FollowsZone) {}

    // Also checks the template's lists, once, logging each problem.
    void TurnOnZone(bool IsHintOn) override;
    // Press (while on) grabs the item under the finger, held frames drag it and place it when it
    // is its turn over the target, the call after the release sends an unplaced item home.
    // Called by the dispatcher, on or off; reports the pass once.
    void CheckUserInput() override;

    // Names the template's fields, the base's first. Called by the template loader and tools.
    void Visit(FieldVisitor& v) override;

    // Read-outs for tools and tests, any time: items placed so far (also the place of the next
    // one), the placed items in order, the item being dragged (nullptr between drags), and
    // whether the pass was reported.
    int CurItem() const { return curItem; }
    const std::vector<Handle<GameObject>>& PlacedItems() const { return lisItem; }
    GameObject* Tool() const { return tool.Get(); }
    bool PassReported() const { return passReported; }

protected:
    void SetRaycastMask() override;
    void CheckPassZone() override;
    void Start() override;

private:
    // The enabled collider on `mask` that contains p, topmost first; nullptr when none.
    GameObject* PointTest(Vec2 p, int mask);
    // The press is over an interface element, not over one of the items' own pictures.
    static bool PressIsOverInterface(const ZonePointer& pointer);
    void PlaceTool();
    void HideTutorialHand();
    // Checks the template's lists against totalItemWin and sets itemsToWin; logs each problem.
    void CheckLevelData();

    int moveItemMask = 0;
    Vec2 moveItemDistance;  // world units: pointer minus the grabbed item's position at the press
    Handle<GameObject> tool;
    std::vector<Handle<GameObject>> lisItem;
    int curItem = 0;
    bool statusItem = false;

    bool passReported = false;
    // totalItemWin, or fewer when the template's items cannot fill every place (bad data: the
    // player must still be able to finish the level).
    int itemsToWin = 0;
    bool levelDataChecked = false;
};

}  // namespace aha::game
