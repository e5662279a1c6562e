// The fall zone's level checks: what its template must hold so that every item can be caught and
// the bowl shows each catch. The zone logs some of these only when the level is played, and falls
// quietly around missing waypoints; here they are found before anyone plays.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "game/zones/fall_item_controller.h"
#include "game/zones/fall_zone_controller.h"
#include "tools/level_validator.h"

namespace aha::tools {

namespace {

using Report = std::function<void(GameObject&, std::string)>;

// A fall draws its start and target from entries 0..3 and its bends from 0..3 and 4..7: a list
// of another length means the level was built for some other zone, and an unset entry bends or
// ends a fall wherever the item happens to be.
void CheckPositions(GameObject& self, const char* name, const std::vector<Handle<Transform>>& list,
                    size_t need, const Report& report) {
    if (list.size() != need) {
        report(self, std::string(name) + " has " + std::to_string(list.size()) +
                         " entries; it needs exactly " + std::to_string(need));
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) report(self, std::string(name) + "[" + std::to_string(i) + "] is not set");
    }
}

void CheckFallZone(game::ZoneController& zone, const Report& report) {
    auto& fall = static_cast<game::FallZoneController&>(zone);
    GameObject& self = zone.GetGameObject();

    // The catch count the bowl can reach is one per item; its order numbers say which picture
    // each catch shows, so both bound the pictures needed.
    int highestOrder = static_cast<int>(fall.listFallItem.size()) - 1;
    for (size_t i = 0; i < fall.listFallItem.size(); ++i) {
        const auto& item = fall.listFallItem[i];
        if (!item) {
            report(self, "listFallItem[" + std::to_string(i) + "] is not set");
            continue;
        }
        GameObject& object = item->GetGameObject();
        if (!object.GetComponent<game::FallItemController>()) {
            report(object, "listFallItem[" + std::to_string(i) + "] carries no FallItemController");
            continue;
        }
        highestOrder = std::max(highestOrder, item->orderItem);
        // The catch is a point test on the layer "FallItem": an item without a collider there
        // passes through the bowl for ever.
        auto* collider = object.GetComponent<physics::Collider2D>();
        if (object.Layer != physics::kFallItemLayer || !collider) {
            report(object, "listFallItem[" + std::to_string(i) +
                               "] has no collider on layer \"FallItem\"; it can never be caught");
        }
    }
    if (fall.listFallItem.empty()) {
        report(
            self,
            "listFallItem lists no item: the first press clears the zone; add the falling items");
    }
    // Items are caught in rising order of their numbers: two items sharing one make either of
    // them the catch, and leave a number of the order without its item.
    std::vector<int> orders;
    for (const auto& item : fall.listFallItem) {
        if (item) orders.push_back(item->orderItem);
    }
    std::sort(orders.begin(), orders.end());
    for (size_t k = 1; k < orders.size(); ++k) {
        if (orders[k] == orders[k - 1] && (k < 2 || orders[k - 2] != orders[k])) {
            report(self, "two items of listFallItem have orderItem " + std::to_string(orders[k]) +
                             ": give each item its own number, 0 to " +
                             std::to_string(orders.size() - 1));
        }
    }
    for (int order = 0; order <= highestOrder; ++order) {
        const auto k = static_cast<size_t>(order);
        if (k >= fall.listSpriteBowl.size()) {
            report(self, "listSpriteBowl has " + std::to_string(fall.listSpriteBowl.size()) +
                             " entries; order number " + std::to_string(order) + " has no picture");
            break;
        }
        if (fall.listSpriteBowl[k].empty()) {
            report(self, "listSpriteBowl[" + std::to_string(order) + "] is empty; catch " +
                             std::to_string(order + 1) + " shows no picture");
        }
    }

    CheckPositions(self, "startPos", fall.startPos, 4, report);
    CheckPositions(self, "targetPos", fall.targetPos, 4, report);
    CheckPositions(self, "matrixPos", fall.matrixPos, 8, report);

    if (!fall.bowl) report(self, "bowl is not set");
    if (!fall.raycasPoint) {
        report(self,
               "raycasPoint is not set: there is no catch spot; add an object at the bowl's "
               "opening, a "
               "child of the bowl, and set it");
    }
}

}  // namespace

void AddFallZoneChecks(LevelValidator& validator) {
    validator.AddZoneCheck("FallZoneController", CheckFallZone);
}

}  // namespace aha::tools
