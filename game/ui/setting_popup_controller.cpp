/*
 * Turns taps on the settings popup into calls on whoever owns each setting, and shows the answer
 * as a picture. Start wires the buttons and paints the starting states; after that a switch
 * handler checks IsAnimRuning, plays the click, asks the owner to flip and hands the returned
 * state to ShowSwitch. No switch state is copied here, so the owners stay the single source. The
 * close and home buttons go through ClosePopupThen, which does the flag check and the click itself
 * and runs their work after the box has shrunk.
 */
#include "game/ui/setting_popup_controller.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "game/audio/sound_manager.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/platform/static_class.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/ui_config.h"

namespace aha::game {
namespace {

constexpr const char* kName = "SettingPopup";

// A missing button is logged under its field name and skipped, so the remaining buttons are still
// wired.
void Wire(ui::Button* button, const char* field, std::function<void()> handler) {
    if (button) {
        button->OnClick.AddListener(std::move(handler));
    } else {
        log::Error(std::string(kName) + ": no " + field + "; that button does nothing");
    }
}

// The switches need their owners; a scene without one gets a log line instead of a crash, and
// the switch stays as it is.
SoundManager* Sound(const char* what) {
    SoundManager* sound = SoundManager::Ins();
    if (!sound)
        log::Error(std::string(kName) + ": no SoundManager; the " + what + " switch does nothing");
    return sound;
}

DynamicDataController* Data() {
    DynamicDataController* data = DynamicDataController::Ins();
    if (!data)
        log::Error(std::string(kName) +
                   ": no DynamicDataController; the vibration switch does nothing");
    return data;
}

}  // namespace

void SettingPopupController::Init(const UIParams& /*initParams*/) {
    OpenPopup(Anim.Get(), IsAnimRuning, kName);
}

// Must run only once per popup: each run adds listeners, so after a second one a single tap would
// call a switch handler twice and flip the setting straight back.
void SettingPopupController::Start() {
    Wire(CloseButton.Get(), "CloseButton", [this] { OnCloseButtonClick(); });
    Wire(MusicButton.Get(), "MusicButton", [this] { OnMusicButtonClick(); });
    Wire(VibrateButton.Get(), "VibrateButton", [this] { OnVibrateButtonClick(); });
    Wire(SFXButton.Get(), "SFXButton", [this] { OnSFXButtonClick(); });
    Wire(RateButton.Get(), "RateButton", [this] { OnRateButtonClick(); });
    Wire(HomeButton.Get(), "HomeButton", [this] { OnHomeButtonClick(); });
    // Shown once here; afterwards only the switch handlers change these states.
    if (SoundManager* sound = Sound("music")) {
        ShowSwitch(MusicButton.Get(), MusicButtonSprite, sound->IsMusicOn(), "MusicButtonSprite");
        ShowSwitch(SFXButton.Get(), SFXButtonSprite, sound->IsSFXOn(), "SFXButtonSprite");
    }
    if (DynamicDataController* data = Data()) {
        ShowSwitch(VibrateButton.Get(), VibrateButtonSprite, data->IsVibrateOn(),
                   "VibrateButtonSprite");
    }
}

void SettingPopupController::OnMusicButtonClick() {
    if (IsAnimRuning) return;
    PlayPopupClick();  // before the flip, so that it sounds whatever the new state
    if (SoundManager* sound = Sound("music")) {
        // The value returned by the flip is used as the new state, so the picture follows the
        // owner. With music on, a tap that returns false picks MusicButtonSprite[0], the off
        // picture.
        ShowSwitch(MusicButton.Get(), MusicButtonSprite, sound->TurnOnOffMusic(),
                   "MusicButtonSprite");
    }
}

void SettingPopupController::OnSFXButtonClick() {
    if (IsAnimRuning) return;
    PlayPopupClick();
    if (SoundManager* sound = Sound("sound-effect")) {
        ShowSwitch(SFXButton.Get(), SFXButtonSprite, sound->TurnOnOffSFX(), "SFXButtonSprite");
    }
}

void SettingPopupController::OnVibrateButtonClick() {
    if (IsAnimRuning) return;
    PlayPopupClick();
    if (DynamicDataController* data = Data()) {
        ShowSwitch(VibrateButton.Get(), VibrateButtonSprite, data->TurnOnOffVibrate(),
                   "VibrateButtonSprite");
    }
}

void SettingPopupController::OnRateButtonClick() {
    // Rating leaves the popup open and so bypasses ClosePopupThen; the flag has to be checked
    // here.
    if (IsAnimRuning) return;
    PlayPopupClick();
    StaticClass::RateApp(GetWorld());
}

void SettingPopupController::OnCloseButtonClick() {
    ClosePopupThen(Anim.Get(), IsAnimRuning, kName, [this] { Close(); });
}

void SettingPopupController::OnHomeButtonClick() {
    // Runs when the box is gone, or at once without an Anim. IsAnimRuning is already false by
    // then, so the popup is not left locked for its next opening.
    ClosePopupThen(Anim.Get(), IsAnimRuning, kName, [this] {
        Close();
        // The gameplay screen under the popup closes too: its level is hidden with it (no touch
        // reaches it through the home screen) and any win step it was waiting for is dropped.
        // Choosing a mode on the home screen opens it again with a fresh level.
        if (CanvasManager* canvas = CanvasManager::Ins()) {
            BaseUIMenu* gameplay = canvas->Loaded(UIConfig::Gameplay);
            // Loaded may give null, and a loaded screen may be inactive, for instance when the
            // popup was opened from the home screen. In both cases the close is skipped and only
            // Home is opened.
            if (gameplay && gameplay->GetGameObject().ActiveSelf()) canvas->CloseUI(*gameplay);
            canvas->OpenUI(UIConfig::Home, {}, 99);
        } else {
            log::Error(std::string(kName) + ": no CanvasManager; Home cannot open the home screen");
        }
    });
}

void SettingPopupController::ShowSwitch(ui::Button* button, const std::vector<std::string>& sprites,
                                        bool on, const char* field) {
    if (!button) return;  // reported when wiring
    // Guards the index at the end of this method: off reads entry 0 and on reads entry 1, so a
    // list with a single picture would be read past its end when the switch is on.
    if (sprites.size() != 2) {
        log::Error(std::string(kName) + ": " + field +
                   " must hold exactly two pictures (off, on), has " +
                   std::to_string(sprites.size()));
        return;
    }
    ui::Image* image = button->GetGameObject().GetComponent<ui::Image>();
    if (!image) {
        log::Error(std::string(kName) + ": the button of " + field + " has no Image");
        return;
    }
    image->Sprite = sprites[on ? 1 : 0];
}

void SettingPopupController::Visit(FieldVisitor& v) {
    BaseUIMenu::Visit(v);
    v("Anim", Anim);
    v("CloseButton", CloseButton);
    v("MusicButton", MusicButton);
    v("VibrateButton", VibrateButton);
    v("SFXButton", SFXButton);
    v("RateButton", RateButton);
    v("HomeButton", HomeButton);
    v("MusicButtonSprite", MusicButtonSprite);
    v("VibrateButtonSprite", VibrateButtonSprite);
    v("SFXButtonSprite", SFXButtonSprite);
}

}  // namespace aha::game
