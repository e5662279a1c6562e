#pragma once
// The IQ-mode reward popup ("WinPopup", on the Popup layer): opened by the gameplay screen after a
// won IQ level with the level's win text. It raises the stored IQ score by 30 to 49, shows it as
// "IQ:<score>", plays its particle burst, and its Next button advances exactly one level: taps
// while the box pops in or out are ignored.
//
// Serialised fields, in order: "UILayer", "Anim", "nextButton", "iqText", "desText", "winEffect".

#include "engine/core/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/text.h"
#include "game/ui/base_ui_menu.h"
#include "game/ui/popup_animation_controller.h"

namespace aha::game {

class WinPopupController final : public BaseUIMenu {
    AHA_COMPONENT(WinPopupController)
public:
    // The IQ score rises by a whole number in [kMinIQGain, kMaxIQGainExclusive) per IQ win.
    static constexpr int kMinIQGain = 30;
    static constexpr int kMaxIQGainExclusive = 50;

    Handle<PopupAnimationController> Anim;
    bool IsAnimRuning = false;  // not serialised: true while the box pops in or out
    Handle<ui::Button> nextButton;
    Handle<ui::Text> iqText;
    Handle<ui::Text> desText;
    Handle<ui::ParticleBurst> winEffect;

    // initParams[0]: the level's win text (a std::string; missing or of another type: logged,
    // shown empty). Pops the box in, raises and stores the IQ score, shows it and plays the burst:
    // every opening is one reward.
    void Init(const UIParams& initParams) override;
    // Click sound, pops the box out, then the controller's next level and hides the popup.
    // Ignored while the box moves, so one tap advances one level.
    void NextBtnOnClick();
    // Back acts as Next: the won level has no other way on in IQ mode, so closing the popup
    // alone would leave the player stranded on it.
    void OnBackClick() override { NextBtnOnClick(); }

    void Visit(FieldVisitor& v) override;

protected:
    void Start() override;
};

}  // namespace aha::game
