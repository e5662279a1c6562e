#pragma once
// One draggable item of a move zone: its place in the placing order, and the glide back to where
// it started when it is dropped anywhere but on its turn over the target.
//
// The item is canvas content: a rect transform in the level's canvas, a collider on the layer
// "MoveItem" (by which the zone grabs it) and a picture. The item also takes the event system's
// press (it is a ui::PointerHandler): a press on its picture stops a glide in progress, so the
// finger that catches a gliding item holds it instead of fighting the glide. That press reaches
// the item only when its picture is a raycast target (the default); level art around it must set
// "RaycastTarget": false, or it would take the press instead.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/pointer_handler.h"

namespace aha::game {

// Canvas units per second of the glide back: quick enough to read as a refusal, slow enough to
// see where the item belongs.
inline constexpr float kMoveBackSpeed = 1000;

class MoveItemController final : public Component, public ui::PointerHandler {
    AHA_COMPONENT(MoveItemController)
public:
    int CorrectZoneId = 0;             // place in the placing order, 0 for the first
    bool IsRightItem = true;           // carried for templates; the game does not read it
    bool IsMoving = false;             // gliding back to FirstPos
    Vec2 FirstPos;                     // anchored position (canvas units) when the item started
    tween::TweenHandle MoveBackTween;  // the glide in progress, if any

    // Glides back to FirstPos at kMoveBackSpeed, linear, replacing a glide in progress, with one
    // vibration when vibration is switched on. Called by the zone for a drop that does not count,
    // after Start; leaves IsMoving set until the glide completes.
    void MoveBackToFirstPos();
    // Stops a glide in progress where it is (no completion) and leaves the item at rest
    // (IsMoving false). Any time; without a glide it does nothing.
    void OnSelectItem();

    // The press on the item's picture: while play runs, stops the glide (OnSelectItem); while a
    // step animation plays, nothing. Called by the event system.
    void OnPointerDown(const ui::PointerEventData&) override;

    // Names the template's fields (CorrectZoneId, IsRightItem). Called by the template loader.
    void Visit(FieldVisitor& v) override;

protected:
    void Start() override;

private:
    Vec2 CurrentPos() const;
};

}  // namespace aha::game
