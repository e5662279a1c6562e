#pragma once
// The settings popup ("SettingPopup", on the Popup layer), opened from the home and gameplay
// screens: music, sound-effect and vibration switches, each showing its state by one of two
// pictures, a rate button that opens the store page, a home button and a close button. The
// switch states belong to their owners (SoundManager for music and effects, DynamicDataController
// for vibration), which store each change at once.
//
// Serialised fields, in order: "UILayer", "Anim", "CloseButton", "MusicButton", "VibrateButton",
// "SFXButton", "RateButton", "HomeButton", "MusicButtonSprite", "VibrateButtonSprite",
// "SFXButtonSprite". Each sprite list holds exactly two resource paths: index 0 is shown when the
// switch is off, index 1 when it is on; the picture goes on the Image of the button's object.

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/button.h"
#include "game/ui/base_ui_menu.h"
#include "game/ui/popup_animation_controller.h"

namespace aha::game {

class SettingPopupController final : public BaseUIMenu {
    AHA_COMPONENT(SettingPopupController)
public:
    Handle<PopupAnimationController> Anim;
    Handle<ui::Button> CloseButton;
    Handle<ui::Button> MusicButton;
    Handle<ui::Button> VibrateButton;
    Handle<ui::Button> SFXButton;
    Handle<ui::Button> RateButton;
    Handle<ui::Button> HomeButton;
    bool IsAnimRuning = false;  // not serialised: true while the box pops in or out
    std::vector<std::string> MusicButtonSprite;
    std::vector<std::string> VibrateButtonSprite;
    std::vector<std::string> SFXButtonSprite;

    // Pops the box in (buttons ignored until it has grown). The parameters are ignored (the popup
    // is opened with none).
    void Init(const UIParams& initParams) override;

    // Every handler below is ignored while the box pops in or out, and plays the click first.
    // Pops the box out, then hides the popup.
    void OnCloseButtonClick();
    // Back closes the popup, as its close button does.
    void OnBackClick() override { OnCloseButtonClick(); }
    // Each flips its switch through the owner (which stores it) and shows the new picture.
    void OnMusicButtonClick();
    void OnVibrateButtonClick();
    void OnSFXButtonClick();
    // Opens the store page; the popup stays open.
    void OnRateButtonClick();
    // Pops the box out, hides the popup, closes the gameplay screen if it is shown (its level and
    // any pending win step with it) and opens the home screen.
    void OnHomeButtonClick();

    void Visit(FieldVisitor& v) override;

protected:
    // Wires the buttons and shows each switch's current picture, once, after the first opening.
    void Start() override;

private:
    // Shows `sprites[on ? 1 : 0]` on the button's image; a list that is not exactly two
    // pictures, or a button without an image, is logged and the picture left as it is.
    void ShowSwitch(ui::Button* button, const std::vector<std::string>& sprites, bool on,
                    const char* field);
};

}  // namespace aha::game
