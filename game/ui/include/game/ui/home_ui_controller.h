#pragma once
// The home screen ("Home", on the Menu layer): the Classic and IQ buttons pick a mode and open
// the gameplay screen at that mode's current level; the settings button opens the settings popup
// over it. Shown after the loading screen and whenever the settings popup's home button asks.
//
// Under each mode's button a line tells how far the player is ("Level 7 of 24").
//
// Serialised fields, in order: "UILayer", "settingButton", "classicButton", "iqButton",
// "classicProgress", "iqProgress" (the two lines; optional).

#include "engine/core/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/flow/game_types.h"
#include "game/ui/base_ui_menu.h"

namespace aha::game {

class HomeUIController final : public BaseUIMenu {
    AHA_COMPONENT(HomeUIController)
public:
    // Refreshes the two progress lines; the parameters are ignored.
    void Init(const UIParams& initParams) override;

    // Click sound, then the settings popup; the home screen stays under it.
    void SettingBtnOnClick();
    // Click sound, mode Classic, "Gameplay" with the current Classic level, then hides itself.
    void ClassicBtnOnClick();
    // The same for IQ with the current IQ level.
    void iqBtnOnClick();

    void Visit(FieldVisitor& v) override;

protected:
    // Wires the three buttons, once: the screen is kept and reopened, never created again.
    void Start() override;

private:
    void StartMode(TypeLevel mode);
    void ShowProgress();

    Handle<ui::Button> settingButton;
    Handle<ui::Button> classicButton;
    Handle<ui::Button> iqButton;
    Handle<ui::Text> classicProgress;
    Handle<ui::Text> iqProgress;
};

}  // namespace aha::game
