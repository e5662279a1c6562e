#pragma once
// The zone contract every puzzle kind fulfils. The level turns a zone on and off and hears its
// result through OnZoneEndCheck; the input dispatcher feeds it the pointer through
// CheckUserInput(), on the press, on held frames and once after the release.

#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "game/flow/game_types.h"

namespace aha::physics {
class BoxCollider2D;
}

namespace aha::game {

class ZoneController : public BaseUIComp {
    AHA_ABSTRACT_COMPONENT(ZoneController)
public:
    int ZoneId = 0;
    std::function<void(bool cleared, int zoneId)> OnZoneEndCheck;
    Handle<GameObject> Hint;
    Handle<GameObject> Bg;

    virtual void TurnOnZone(bool IsHintOn);
    virtual void TurnOffZone();
    virtual void CheckUserInput() = 0;
    void TurnOnHint();
    void TurnOffHint();

    void Visit(FieldVisitor& v) override;

    // The pass-area boxes, for tools (the level validator).
    const std::vector<Handle<physics::BoxCollider2D>>& PassBoxes() const { return InZoneCheck; }

protected:
    virtual void SetRaycastMask() = 0;
    virtual void CheckPassZone() = 0;
    void Start() override;
    // Enables or disables every box of InZoneCheck that is still there.
    void SetInZoneCheckEnabled(bool on);
    // Enables or disables the touch area: the "Zone" colliders on the zone object's direct
    // children, which is what the input dispatcher finds a zone by. A zone kind without a
    // CheckZone field switches it with the zone, so that an idle zone takes no gesture meant for
    // the level's current one.
    void SetTouchAreaEnabled(bool on);

    std::vector<Handle<physics::BoxCollider2D>> InZoneCheck;
    bool IsTouched = false;
    int raycastMask = 0;
    bool IsClear = false;
};

}  // namespace aha::game
