/*
 * Shows a card when GameplayController reports that all levels are done, and hides it after
 * Seconds or on a click. Start hides the panel and connects both triggers; without a Panel it
 * connects neither. Show and Hide share one delayed call named "Hide", which both cancel first.
 */
#include "game/ui/all_levels_done_card.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/button.h"
#include "game/flow/gameplay_controller.h"

namespace aha::game {
namespace {

constexpr float kPopSeconds = 0.3f;

}  // namespace

void AllLevelsDoneCard::Visit(FieldVisitor& v) {
    v("Panel", Panel);
    v("Seconds", Seconds);
}

void AllLevelsDoneCard::Start() {
    if (!Panel) {
        log::Error("AllLevelsDoneCard: no Panel; the wrap-around goes unannounced");
        return;
    }
    Panel->GetGameObject().SetActive(false);
    if (auto* button = Panel->GetGameObject().GetComponent<ui::Button>()) {
        button->OnClick.AddListener([this] { Hide(); });
    }
    if (GameplayController* gc = GameplayController::Ins()) {
        Handle<AllLevelsDoneCard> self(this);
        gc->OnAllLevelsDone = WhileAlive(self, &AllLevelsDoneCard::Show);
    }
}

void AllLevelsDoneCard::OnDestroy() {
    if (GameplayController* gc = GameplayController::Ins()) gc->OnAllLevelsDone = nullptr;
}

void AllLevelsDoneCard::Show() {
    Transform* panel = Panel.Get();
    if (!panel) return;
    panel->GetGameObject().SetActive(true);
    // Starting at 0.6 gives the tween to 1 something to grow from on each showing.
    panel->SetLocalScale({0.6f, 0.6f, 1});
    tween::Scale(*panel, 1.0f, kPopSeconds).SetEase(tween::Ease::OutBack, tween::kDefaultOvershoot);
    // Otherwise the timer of an earlier showing would close this one early.
    CancelInvoke("Hide");
    Handle<AllLevelsDoneCard> self(this);
    Invoke("Hide", Seconds, WhileAlive(self, &AllLevelsDoneCard::Hide));
}

void AllLevelsDoneCard::Hide() {
    // After a click the timer is still pending and could cut short a later showing.
    CancelInvoke("Hide");
    if (Transform* panel = Panel.Get()) panel->GetGameObject().SetActive(false);
}

bool AllLevelsDoneCard::IsShown() const {
    return Panel && Panel->GetGameObject().ActiveSelf();
}

}  // namespace aha::game
