// The move zone's level checks: what its template must hold so that the zone can be finished and
// shows each placed item. The zone itself only logs such problems when the level is played; here
// they are found before anyone plays.

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "game/zones/move_item_controller.h"
#include "game/zones/move_zone_controller.h"
#include "tools/level_validator.h"

namespace aha::tools {

namespace {

void CheckMoveZone(game::ZoneController& zone,
                   const std::function<void(GameObject&, std::string)>& report) {
    auto& move = static_cast<game::MoveZoneController&>(zone);
    GameObject& self = zone.GetGameObject();

    if (move.totalItemWin < 1) {
        report(self, "totalItemWin is " + std::to_string(move.totalItemWin) +
                         "; it must be at least 1, or the first gesture clears the zone");
    }
    // One picture per count of placed items, from none to all: a missing one leaves the base
    // picture showing fewer items than the player placed.
    const int places = std::max(move.totalItemWin, 0);
    if (static_cast<int>(move.listSprite.size()) < places + 1) {
        report(self, "listSprite has " + std::to_string(move.listSprite.size()) +
                         " entries; totalItemWin " + std::to_string(move.totalItemWin) + " needs " +
                         std::to_string(places + 1));
    }

    std::set<int> filled;
    for (size_t i = 0; i < move.Items.size(); ++i) {
        const auto& item = move.Items[i];
        if (!item) {
            report(self, "Items[" + std::to_string(i) + "] is not set");
            continue;
        }
        auto* controller = item->GetComponent<game::MoveItemController>();
        if (!controller) {
            report(*item, "Items[" + std::to_string(i) +
                              "] carries no MoveItemController; it can never be placed");
            continue;
        }
        filled.insert(controller->CorrectZoneId);
        // The zone grabs an item by a point test on "MoveItem" only.
        auto* collider = item->GetComponent<physics::Collider2D>();
        if (item->Layer != physics::kMoveItemLayer || !collider) {
            report(*item, "Items[" + std::to_string(i) +
                              "] has no collider on layer \"MoveItem\": it can never be "
                              "grabbed; put the item on that layer with a collider");
        }
    }
    // Every place in the order needs an item, or the zone can never be completed.
    for (int place = 0; place < places; ++place) {
        if (!filled.count(place)) {
            report(self, "no item of Items has CorrectZoneId " + std::to_string(place) +
                             "; the zone can never be completed");
        }
    }

    if (!move.checkZone) {
        report(self, "checkZone is not set");
    } else if (move.checkZone->GetGameObject().Layer != physics::kPassBoxLayer) {
        // The item is placed by a point test on "PassBox": a target elsewhere never takes it.
        report(move.checkZone->GetGameObject(),
               "the target (checkZone) must be on layer \"PassBox\", or no item "
               "is ever placed");
    }
}

}  // namespace

void AddMoveZoneChecks(LevelValidator& validator) {
    validator.AddZoneCheck("MoveZoneController", CheckMoveZone);
}

}  // namespace aha::tools
