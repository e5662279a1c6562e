#pragma once
// A hidden item of a scan zone. When its point is found the item lifts above the rest of the
// level (the sorting override of the canvas on its own object) and flies to its slot.

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace aha::game {

class ItemFly final : public Component {
    AHA_COMPONENT(ItemFly)
public:
    // The last ItemFly created (weak: reads as none once it is destroyed), or nullptr. Any time.
    // Kept for parity with the other single instances; nothing in the game reads it.
    static ItemFly* Ins();

    // Flies this item's world position to `ItemFlyTo`'s world position in 1 s with the tween
    // library's default ease, after stopping (not completing) whatever tween moved the item.
    // A missing destination is logged and leaves the item where it is. Called by the scan zone at
    // a find; the item's canvas is left sorting over the level.
    void ItemMove(Transform* ItemFlyTo);

    static constexpr float kFlightSeconds = 1.0f;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace aha::game
