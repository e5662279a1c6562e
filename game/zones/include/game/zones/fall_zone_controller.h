#pragma once
// The fall zone: items rain down the scene endlessly along randomly bent paths and the player
// slides a bowl sideways to catch them in a fixed order. A caught item vanishes and the bowl's
// picture shows it; the zone reports once, cleared, when every item is in the bowl. Items caught
// out of order are ignored and keep falling, so there is no failed attempt.
//
// While the zone is off it ignores the pointer and its touch area is switched off with it: the
// bowl stays where it is, nothing can be caught, and presses reach the level's current zone
// beneath it (the items keep falling).

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "game/flow/zone_controller.h"

namespace aha::ui {
class Image;
}

namespace aha::game {

class FallItemController;

class FallZoneController final : public ZoneController {
    AHA_COMPONENT(FallZoneController)
public:
    std::vector<Handle<FallItemController>> listFallItem;  // the falling items
    Handle<Transform> bowl;         // the catcher; follows the finger in x, keeps its height
    Handle<Transform> raycasPoint;  // the catching spot at the bowl's opening; moves with it
    Handle<ui::Image> bowlImage;    // the bowl's picture
    std::string spriteBowlOrigin;   // sprite path of the empty bowl, shown when turned on
    std::vector<std::string> listSpriteBowl;   // entry k: the bowl after order number k is caught
    std::vector<Handle<Transform>> startPos;   // fall starts, entries 0..3 used
    std::vector<Handle<Transform>> targetPos;  // fall ends, entries 0..3 used
    std::vector<Handle<Transform>> matrixPos;  // bends: 0..3 the first, 4..7 the second

    // Turning on (re)starts the falls (through SetRaycastMask) and switches the touch area on;
    // turning off switches it off and lets the items keep falling. The hint is left as it is.
    FallZoneController() : ZoneController(TouchArea::ZoneChildren, HintRule::LeftAsIs) {}

    // While on: press moves the bowl and hides the hint, held frames move the bowl and catch the
    // next item in order, the call after the release shows the hint. Ignores the pointer while
    // off. Called by the dispatcher; reports once, when every item is caught.
    void CheckUserInput() override;
    // Empties the bowl, resets the count and (re)starts every item's fall from a start and to a
    // target drawn afresh. Items caught earlier are shown again. Called on turn-on; any time.
    void StartFallingItem();

    // Names the template's fields, the base's first. Called by the template loader and tools.
    void Visit(FieldVisitor& v) override;

    // Items caught since the zone was last turned on.
    int CountCatched() const { return countCatched; }
    // Order number of the item that can be caught next.
    int CurId() const { return curId; }

protected:
    void SetRaycastMask() override;
    void CheckPassZone() override;

private:
    void MoveBowl(float worldX);
    void ShowBowlSprite(const std::string& sprite);
    // Holds the catch test at `spot`: catches the next item in order if it is there.
    void TryCatch(Vec2 spot);
    // The lowest order number among the items still to catch; -1 when none is left.
    int NextOrder() const;
    bool AllCaught() const { return NextOrder() < 0; }
    // Logs what in the template would make the zone misbehave, once per turn-on.
    void CheckLevelData() const;

    int countCatched = 0;
    int curId = 0;
    std::vector<bool> caught;  // per entry of listFallItem, since the zone was last turned on
};

}  // namespace aha::game
