/*
 * Gives the reward for a won IQ level and leads on to the next one. Init does all the rewarding as
 * the popup opens, without waiting for the box to grow; Next only advances the level and closes,
 * so tapping it never changes the score.
 */
#include "game/ui/win_popup_controller.h"

#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/gameplay_controller.h"

namespace aha::game {

void WinPopupController::Start() {
    if (nextButton) {
        nextButton->OnClick.AddListener([this] { NextBtnOnClick(); });
    } else {
        log::Error("WinPopup: no nextButton; the popup cannot lead to the next level");
    }
}

void WinPopupController::Init(const UIParams& initParams) {
    OpenPopup(Anim.Get(), IsAnimRuning, "WinPopup");
    if (desText) desText->Value = UIParam<std::string>(initParams, 0, "", "WinPopup");

    DynamicDataController* data = DynamicDataController::Ins();
    if (!data) {
        log::Error("WinPopup: no DynamicDataController; the IQ score is not raised");
    } else {
        // The upper bound is exclusive, so a score of 100 becomes 130 to 149. The overflow test
        // below subtracts gain from the maximum because now + gain could itself overflow before
        // being compared.
        int gain = GetWorld().GetRandom().Range(kMinIQGain, kMaxIQGainExclusive);
        int now = data->IQCurrent();
        // A score at the top of the range stays there rather than wrapping to a negative one.
        int raised = now > std::numeric_limits<int>::max() - gain ? std::numeric_limits<int>::max()
                                                                  : now + gain;
        data->SetIQCurrent(raised);  // stored at once by the game data
    }
    // Reads the score back from its owner after the raise; without game data the line shows
    // "IQ:0".
    if (iqText) iqText->Value = "IQ:" + std::to_string(data ? data->IQCurrent() : 0);
    if (winEffect) winEffect->Play();
}

void WinPopupController::NextBtnOnClick() {
    ClosePopupThen(Anim.Get(), IsAnimRuning, "WinPopup", [this] {
        if (GameplayController* gameplay = GameplayController::Ins()) {
            gameplay->OnNextLevelButtonClick();
        } else {
            log::Error("WinPopup: no GameplayController; Next cannot create the next level");
        }
        // Reached even when no GameplayController exists, so the popup still goes away.
        Close();
    });
}

void WinPopupController::Visit(FieldVisitor& v) {
    BaseUIMenu::Visit(v);
    v("Anim", Anim);
    v("nextButton", nextButton);
    v("iqText", iqText);
    v("desText", desText);
    v("winEffect", winEffect);
}

}  // namespace aha::game
