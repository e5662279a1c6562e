#pragma once
// The small rate popup ("RatePopup", on the Popup layer): a close button and a rate button that
// opens the store page and leaves the popup open. Registered under its name; no flow of the game
// opens it yet.
//
// Serialised fields, in order: "UILayer", "Anim", "CloseButton", "RateButton".

#include "engine/core/handle.h"
#include "engine/ui/button.h"
#include "game/ui/base_ui_menu.h"
#include "game/ui/popup_animation_controller.h"

namespace aha::game {

class RatePopupController final : public BaseUIMenu {
    AHA_COMPONENT(RatePopupController)
public:
    Handle<PopupAnimationController> Anim;
    Handle<ui::Button> CloseButton;
    Handle<ui::Button> RateButton;
    bool IsAnimRuning = false;  // not serialised: true while the box pops in or out

    // Pops the box in (buttons ignored until it has grown). The parameters are ignored.
    void Init(const UIParams& initParams) override;
    // Click sound, pops the box out, then hides the popup; ignored while the box moves.
    void OnCloseButtonClick();
    // Back closes the popup, as its close button does.
    void OnBackClick() override { OnCloseButtonClick(); }
    // Click sound, then the store page; the popup stays open. Ignored while the box moves.
    void OnRateButtonClick();

    void Visit(FieldVisitor& v) override;

protected:
    void Start() override;
};

}  // namespace aha::game
