#include "game/zones/item_fly.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "game/flow/single_instance.h"

namespace aha::game {

ItemFly* ItemFly::Ins() {
    return SingleInstance<ItemFly>::Ins();
}

void ItemFly::Awake() {
    SingleInstance<ItemFly>::Register(this);
}

void ItemFly::OnDestroy() {
    SingleInstance<ItemFly>::Unregister(this);
}

void ItemFly::ItemMove(Transform* ItemFlyTo) {
    if (!ItemFlyTo) {
        log::Error("ItemFly on '" + GetGameObject().Name + "': no slot to fly to; the item stays");
        return;
    }
    // Found items cross the whole scene on their way to the slot row; without their own sorting
    // they would slide under whatever art lies between.
    if (ui::Canvas* canvas = GetGameObject().GetComponent<ui::Canvas>()) {
        canvas->OverrideSorting = true;
    } else {
        log::Warning("ItemFly on '" + GetGameObject().Name +
                     "' has no Canvas of its own; it flies in its usual draw order");
    }
    Transform& self = GetTransform();
    tween::KillTweensOf(self, false);
    tween::Move(self, ItemFlyTo->Position(), kFlightSeconds);
}

}  // namespace aha::game
