#include "game/zones/move_item_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/vibrator.h"
#include "engine/tween/transform_tweens.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/gameplay_controller.h"

namespace aha::game {

void MoveItemController::Visit(FieldVisitor& v) {
    v("CorrectZoneId", CorrectZoneId);
    v("IsRightItem", IsRightItem);
}

void MoveItemController::Start() {
    if (!GetTransform().IsRect()) {
        // Still glides home, in its parent's units, so a misbuilt item is never left stranded.
        log::Error("MoveItemController on '" + GetGameObject().Name +
                   "': the item needs a rect transform; it glides back by its local position");
    }
    FirstPos = CurrentPos();
    IsMoving = false;
}

Vec2 MoveItemController::CurrentPos() const {
    const Transform& t = GetTransform();
    return t.IsRect() ? t.AnchoredPosition() : t.LocalPosition().xy();
}

void MoveItemController::MoveBackToFirstPos() {
    IsMoving = true;
    if (MoveBackTween.IsActive()) MoveBackTween.Kill(false);
    MoveBackTween.Reset();
    DynamicDataController* data = DynamicDataController::Ins();
    if (data && data->IsVibrateOn()) {
        if (auto* vibrator = GetWorld().GetService<Vibrator>()) vibrator->Vibrate();
    }
    float distance = Vec2::Distance(FirstPos, CurrentPos());
    Transform& t = GetTransform();
    tween::TweenHandle glide =
        t.IsRect() ? tween::AnchorPos(t, FirstPos, distance / kMoveBackSpeed)
                   : tween::LocalMove(t, {FirstPos.x, FirstPos.y, t.LocalPosition().z},
                                      distance / kMoveBackSpeed);
    Handle<MoveItemController> self(this);
    glide.SetEase(tween::Ease::Linear).SetSnapping(false).OnComplete([self] {
        if (!self) return;
        self->MoveBackTween.Reset();
        self->IsMoving = false;
    });
    MoveBackTween = glide;
}

void MoveItemController::OnSelectItem() {
    if (!MoveBackTween.IsActive()) return;
    MoveBackTween.Kill(false);
    MoveBackTween.Reset();
    // Killed without completing, so the completion never clears the flag; the item is at rest.
    IsMoving = false;
}

void MoveItemController::OnPointerDown(const ui::PointerEventData&) {
    // While a step animation plays the zone takes no press; stopping the glide then would leave
    // the item halfway home with nobody holding it.
    GameplayController* gc = GameplayController::Ins();
    if (gc && !gc->IsPlaying) return;
    OnSelectItem();
}

}  // namespace aha::game
