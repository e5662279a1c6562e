/*
 * Runs a two-button popup on the shared open and close helpers. Opening and closing both set
 * IsAnimRuning, and neither button does anything until the pop in progress clears it.
 */
#include "game/ui/rate_popup_controller.h"

#include "engine/core/log.h"
#include "game/platform/static_class.h"

namespace aha::game {

void RatePopupController::Init(const UIParams& /*initParams*/) {
    OpenPopup(Anim.Get(), IsAnimRuning, "RatePopup");
}

void RatePopupController::Start() {
    if (CloseButton) CloseButton->OnClick.AddListener([this] { OnCloseButtonClick(); });
    if (RateButton) RateButton->OnClick.AddListener([this] { OnRateButtonClick(); });
    if (!CloseButton || !RateButton) log::Error("RatePopup: CloseButton or RateButton is missing");
}

void RatePopupController::OnCloseButtonClick() {
    ClosePopupThen(Anim.Get(), IsAnimRuning, "RatePopup", [this] { Close(); });
}

void RatePopupController::OnRateButtonClick() {
    // ClosePopupThen makes this check for the close button; rating does not go through it, so the
    // flag is tested here.
    if (IsAnimRuning) return;
    PlayPopupClick();
    StaticClass::RateApp(GetWorld());
}

void RatePopupController::Visit(FieldVisitor& v) {
    BaseUIMenu::Visit(v);
    v("Anim", Anim);
    v("CloseButton", CloseButton);
    v("RateButton", RateButton);
}

}  // namespace aha::game
