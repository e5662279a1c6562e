/*
 * Advances a level from one solved zone to the next and ends it with a win or a fail. OnStartLevel
 * hooks the zones' reports to OnEndCheckStep; a pass stops play, turns the zone off, raises
 * curStep and calls CallAnim. Play goes on only in the callback that CallAnim hands to the
 * animation driver, so that callback must run for the level to move. Ordered levels use curStep as
 * an index into Zone, unordered ones only as a count, with passedSteps telling which zones are
 * solved.
 */
#include "game/flow/level_controller.h"

#include "engine/core/log.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_anim_controller.h"
#include "game/flow/zone_controller.h"

namespace aha::game {

void LevelController::Visit(FieldVisitor& v) {
    v("LevelCommentText", LevelCommentText);
    v("LevelWinText", LevelWinText);
    v("Anim", Anim);
    v("Zone", Zone);
}

// An index in range can still give nullptr, because the handle there may be unset or its zone
// destroyed; callers test the result.
ZoneController* LevelController::ZoneAt(int index) const {
    if (index < 0 || index >= ZoneCount()) return nullptr;
    return Zone[static_cast<size_t>(index)].Get();
}

namespace {

// Like the two reports below, does nothing when the running World has no GameplayController.
void SetPlaying(bool playing) {
    if (GameplayController* gc = GameplayController::Ins()) gc->IsPlaying = playing;
}

void ReportFail() {
    if (GameplayController* gc = GameplayController::Ins()) gc->OnFail();
}

void ReportWin() {
    if (GameplayController* gc = GameplayController::Ins()) gc->OnWin();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Ordered level

void OrderLevelController::OnStartLevel() {
    Handle<OrderLevelController> self(this);
    for (auto& zone : Zone) {
        if (!zone) continue;
        zone->OnZoneEndCheck = WhileAlive(self, &LevelController::OnEndCheckStep);
        zone->TurnOffZone();
    }
    // Comes after the loop, which turns every zone off, this one included.
    if (ZoneController* first = ZoneAt(0)) first->TurnOnZone(false);
}

void OrderLevelController::OnEndCheckStep(bool IsClear, int /*ZoneId*/) {
    if (!IsClear) {
        ReportFail();
        return;
    }
    SetPlaying(false);
    // Must run before curStep is raised, while curStep still names the zone just solved.
    if (ZoneController* zone = ZoneAt(curStep)) zone->TurnOffZone();
    log::Info("Hello");
    ++curStep;
    CallAnim();
}

// The callback can run inside PlayAnimation itself, for instance for a one-animation step, so
// curStep has to be final before this call.
void OrderLevelController::CallAnim() {
    Handle<OrderLevelController> self(this);
    auto next = [self] {
        if (!self) return;
        // After the last zone curStep equals the zone count: the win is reported and play stays
        // off.
        if (self->curStep >= self->ZoneCount()) {
            ReportWin();
            return;
        }
        if (ZoneController* zone = self->ZoneAt(self->curStep)) zone->TurnOnZone(self->IsShowHint);
        SetPlaying(true);
    };
    if (Anim) {
        // curStep was already raised, so the first solved zone (curStep 1) plays step 0.
        Anim->PlayAnimation(0, curStep - 1, next);
    } else {
        // A level without its animation driver still has to move on, or the player is stuck.
        log::Error("Level '" + GetGameObject().Name + "' has no Anim; skipping its step animation");
        next();
    }
}

void OrderLevelController::ShowHint() {
    // The flag is what CallAnim passes to TurnOnZone for later zones; the line below covers the
    // zone already on.
    LevelController::ShowHint();
    if (ZoneController* zone = ZoneAt(curStep)) zone->TurnOnHint();
}

// ---------------------------------------------------------------------------------------------
// Unordered level

void NoOrderLevelController::OnStartLevel() {
    passedSteps.clear();
    Handle<NoOrderLevelController> self(this);
    for (auto& zone : Zone) {
        if (zone) {
            zone->OnZoneEndCheck = WhileAlive(self, &LevelController::OnEndCheckStep);
            zone->TurnOnZone(false);
        }
        // Empty entries get a flag too, so that passedSteps keeps the same indexes as Zone.
        passedSteps.push_back(false);
    }
    curAnimationStep = 0;
}

void NoOrderLevelController::OnEndCheckStep(bool IsClear, int ZoneId) {
    if (!IsClear) {
        ReportFail();
        return;
    }
    // Keeps the write to passedSteps in range. Returning here, before play is stopped, lets the
    // level carry on.
    if (ZoneId < 0 || ZoneId >= ZoneCount()) {
        log::Error("Level '" + GetGameObject().Name + "': zone reported id " +
                   std::to_string(ZoneId) + " outside its zone list");
        return;
    }
    SetPlaying(false);
    if (ZoneController* zone = ZoneAt(ZoneId)) zone->TurnOffZone();
    // Example for the step below with three zones: solving 1 and then 2 gives 1, then 1 + 2 + 3 -
    // 1 = 5; solving 2 and then 1 also ends at 5.
    ++curStep;
    // 0 means "nothing solved yet", also after zone 0 was the first one solved.
    curAnimationStep = curAnimationStep == 0 ? ZoneId : curAnimationStep + ZoneId + ZoneCount() - 1;
    // Set before CallAnim, whose callback may run at once and look for the first unsolved zone.
    passedSteps[static_cast<size_t>(ZoneId)] = true;
    CallAnim();
}

void NoOrderLevelController::CallAnim() {
    Handle<NoOrderLevelController> self(this);
    auto next = [self] {
        if (!self) return;
        if (self->curStep >= self->ZoneCount()) {
            ReportWin();
            return;
        }
        SetPlaying(true);
        self->UpdateHint();
    };
    if (Anim) {
        Anim->PlayAnimation(0, curAnimationStep, next);
    } else {
        log::Error("Level '" + GetGameObject().Name + "' has no Anim; skipping its step animation");
        next();
    }
}

void NoOrderLevelController::UpdateHint() {
    if (!IsShowHint) return;
    // Stops at the lowest unsolved index: with zones 0 and 2 solved, the hint goes to zone 1.
    for (size_t i = 0; i < passedSteps.size(); ++i) {
        if (passedSteps[i]) continue;
        if (ZoneController* zone = ZoneAt(static_cast<int>(i))) zone->TurnOnHint();
        return;
    }
}

void NoOrderLevelController::ShowHint() {
    // Sets IsShowHint first, since UpdateHint returns early without it.
    LevelController::ShowHint();
    UpdateHint();
}

}  // namespace aha::game
