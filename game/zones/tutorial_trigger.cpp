// The tutorial trigger: which tutorial the level just created gets. Run by the gameplay
// controller 0.5 s after each level start, through the hook the tutorial hand installs.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/ui/gameplay_ui_controller.h"
#include "game/zones/tutorial_control.h"

namespace aha::game {
namespace {

// The level the gameplay screen shows: the first child of its level parent. The level runner has
// no screen; there the controller's own level parent stands in.
Transform* LevelParentOf(GameplayController& gc) {
    if (GameplayUIController* screen = gc.gamePlayUIController.Get())
        return screen->LevelParent.Get();
    return gc.levelParent.Get();
}

// Entry 0 of the running ordered level's zones; nullptr (logged) when the level is not an ordered
// level with a zone, which the first Classic levels must be.
ZoneController* FirstZone(GameplayController& gc) {
    Transform* parent = LevelParentOf(gc);
    Transform* level = parent && parent->ChildCount() > 0 ? parent->GetChild(0) : nullptr;
    auto* ordered = level ? level->GetGameObject().GetComponent<OrderLevelController>() : nullptr;
    if (!ordered || ordered->Zone.empty() || !ordered->Zone.front()) {
        log::Error("tutorial: level " + std::to_string(gc.CurLevelId) +
                   " is not an ordered level with a first zone; no hand is shown");
        return nullptr;
    }
    return ordered->Zone.front().Get();
}

void HideHintButton(GameplayController& gc) {
    GameplayUIController* screen = gc.gamePlayUIController.Get();
    if (screen && screen->HintButton) screen->HintButton->GetGameObject().SetActive(false);
}

void ShowLevelHint(GameplayController& gc) {
    if (gc.CurLevel) gc.CurLevel->ShowHint();
}

// The draw and erase tutorials: the level's own hint instead of the hint button, and the hand
// demonstrating on the first zone, under that zone's now visible hint.
void DemonstrateFirstZone(GameplayController& gc, TutorialControl* hand,
                          void (TutorialControl::*play)(ZoneController*)) {
    HideHintButton(gc);
    ShowLevelHint(gc);
    ZoneController* zone = FirstZone(gc);
    if (!hand || !zone) return;
    hand->GetGameObject().SetActive(true);
    (hand->*play)(zone);
}

}  // namespace

void CheckTutorialTable(GameplayController& gc) {
    TutorialControl* hand = gc.TutorialHand.Get();
    // Hiding the hand ends whatever it was demonstrating on the level before.
    if (hand) hand->GetGameObject().SetActive(false);
    DynamicDataController* data = DynamicDataController::Ins();
    TypeLevel mode = data ? data->typeLevel : TypeLevel::Classic;
    int level = gc.CurLevelId;

    if (mode == TypeLevel::IQ) {
        if (level != 1) return;
        HideHintButton(gc);
        ShowLevelHint(gc);
        return;
    }
    switch (level) {
        case 1:
            log::Info("click here to unlock DrawTutorial");
            DemonstrateFirstZone(gc, hand, &TutorialControl::PlayDrawTutorial);
            return;
        case 2:
            DemonstrateFirstZone(gc, hand, &TutorialControl::PlayEraseTutorial);
            return;
        case 3: {
            GameplayUIController* screen = gc.gamePlayUIController.Get();
            if (!hand || !screen || !screen->HintButton) return;
            hand->GetGameObject().SetActive(true);
            hand->PlayHintTutorial(&screen->HintButton->GetTransform());
            return;
        }
        default:
            return;
    }
}

}  // namespace aha::game
