/*
 * Shows the saved progress of both modes and starts the one the player picks. Init refreshes the
 * labels on each opening, while Start attaches the button handlers once. Both mode buttons go
 * through StartMode, which records the mode in the shared data controller, opens the gameplay
 * screen with that mode's level and then hides this screen.
 */
#include "game/ui/home_ui_controller.h"

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "game/audio/sound_manager.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/ui_config.h"

namespace aha::game {
namespace {

constexpr const char* kName = "Home";

void Wire(ui::Button* button, const char* field, std::function<void()> handler) {
    if (button) {
        button->OnClick.AddListener(std::move(handler));
    } else {
        log::Error(std::string(kName) + ": no " + field + "; that button does nothing");
    }
}

void PlayClick() {
    if (SoundManager* sound = SoundManager::Ins()) sound->PlayButtonSFX();
}

// Logs the failure itself, so callers only need to test the result for null.
CanvasManager* Canvas(const char* what) {
    CanvasManager* canvas = CanvasManager::Ins();
    if (!canvas) log::Error(std::string(kName) + ": no CanvasManager; " + what + " cannot open");
    return canvas;
}

}  // namespace

void HomeUIController::Init(const UIParams& /*initParams*/) {
    ShowProgress();
}

void HomeUIController::ShowProgress() {
    DynamicDataController* data = DynamicDataController::Ins();
    // A current level of 3 and a total of 20 give "Level 3 of 20". Without saved data the text is
    // empty, so the zeros passed below never appear.
    auto line = [data](int current, int total) {
        return data ? "Level " + std::to_string(current) + " of " + std::to_string(total)
                    : std::string();
    };
    if (classicProgress)
        classicProgress->Value = line(data ? data->CurLevel() : 0, data ? data->TotalLevelNum : 0);
    if (iqProgress)
        iqProgress->Value = line(data ? data->CurLevelIQ() : 0, data ? data->TotalLevelIQNum : 0);
}

void HomeUIController::Start() {
    Wire(settingButton.Get(), "settingButton", [this] { SettingBtnOnClick(); });
    Wire(classicButton.Get(), "classicButton", [this] { ClassicBtnOnClick(); });
    Wire(iqButton.Get(), "iqButton", [this] { iqBtnOnClick(); });
}

void HomeUIController::SettingBtnOnClick() {
    PlayClick();
    if (CanvasManager* canvas = Canvas("the settings popup"))
        canvas->OpenUI(UIConfig::Setting, {}, 99);
}

void HomeUIController::ClassicBtnOnClick() {
    StartMode(TypeLevel::Classic);
}

void HomeUIController::iqBtnOnClick() {
    StartMode(TypeLevel::IQ);
}

void HomeUIController::StartMode(TypeLevel mode) {
    PlayClick();
    DynamicDataController* data = DynamicDataController::Ins();
    if (!data) {
        // Without the saved progress there is no level to start; the player stays here.
        log::Error(std::string(kName) + ": no DynamicDataController; no mode can start");
        return;
    }
    // Checked before the mode is changed, so a failed start leaves the stored mode as it was.
    CanvasManager* canvas = Canvas("the gameplay screen");
    if (!canvas) return;
    // Must be set before OpenUI, because the gameplay screen's Init reads the mode from this same
    // object.
    data->typeLevel = mode;
    int level = mode == TypeLevel::IQ ? data->CurLevelIQ() : data->CurLevel();
    // The level is boxed as an int, which the gameplay screen's UIParam<int> requires; another
    // integer type would be rejected there.
    canvas->OpenUI(UIConfig::Gameplay, {std::any(level)}, 99);
    Close();
}

void HomeUIController::Visit(FieldVisitor& v) {
    BaseUIMenu::Visit(v);
    v("settingButton", settingButton);
    v("classicButton", classicButton);
    v("iqButton", iqButton);
    v("classicProgress", classicProgress);
    v("iqProgress", iqProgress);
}

}  // namespace aha::game
