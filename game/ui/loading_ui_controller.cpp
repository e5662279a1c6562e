#include "game/ui/loading_ui_controller.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/ui_tweens.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/ui_config.h"

namespace aha::game {
namespace {

constexpr const char* kName = "Loading";

}  // namespace

void LoadingUIController::Init(const UIParams& /*initParams*/) {
    // A reopening must not leave the first wait or fill running: two of them would open Home
    // twice.
    if (waiting != 0) StopRoutine(waiting);
    waiting = 0;
    if (fill.IsActive()) fill.Kill();
    CancelInvoke("Filled");
    if (timeLoading < 0) {
        log::Error(std::string(kName) + ": timeLoading is " + std::to_string(timeLoading) +
                   ", must be 0 or more; filling at once");
        timeLoading = 0;
    }
    if (LoadingBarFill) {
        LoadingBarFill->SetFillAmount(0);
    } else {
        log::Error(std::string(kName) + ": no LoadingBarFill; Home opens without a bar");
    }
    waiting = StartRoutine([this]() -> Wait {
        if (StartFillIfLoaded()) {
            waiting = 0;
            return Wait::Done();
        }
        return Wait::NextFrame();
    });
}

bool LoadingUIController::StartFillIfLoaded() {
    DynamicDataController* data = DynamicDataController::Ins();
    if (data && !data->IsDataLoaded) return false;
    // Without the game data nothing will ever be loaded; waiting for it would leave the player
    // on this screen for good.
    if (!data) log::Error(std::string(kName) + ": no DynamicDataController; not waiting for it");
    if (LoadingBarFill) {
        fill = ui::FillAmount(*LoadingBarFill, 1, timeLoading).OnComplete([this] { OnFilled(); });
    } else {
        Invoke("Filled", timeLoading, [this] { OnFilled(); });
    }
    return true;
}

void LoadingUIController::OnFilled() {
    Close();
    if (CanvasManager* canvas = CanvasManager::Ins()) {
        canvas->OpenUI(UIConfig::Home, {}, 99);
    } else {
        log::Error(std::string(kName) + ": no CanvasManager; the home screen cannot open");
    }
}

void LoadingUIController::Start() {
    textureOffset = {0, 0};
    if (ui::RawImage* mask = LoadingBarFill ? LoadingBarFill->CutOutBy.Get() : nullptr) {
        float share = mask->UvRect.width;
        if (share <= 0 || share > 0.5f) {
            log::Error(std::string(kName) + ": the bar pattern's UvRect width is " +
                       std::to_string(share) +
                       "; it must be in (0, 0.5] (one period of a texture holding two or more)");
        }
    }
    ApplyTextureOffset();
}

void LoadingUIController::Update() {
    textureOffset.x -= kScrollSpeed * GetWorld().GetTime().DeltaTime;
    // The pattern repeats every texture width, so whole widths can go: the offset stays small
    // and keeps its precision however long the screen is shown.
    textureOffset.x = std::fmod(textureOffset.x, 1.0f);
    ApplyTextureOffset();
}

void LoadingUIController::ApplyTextureOffset() {
    ui::RawImage* mask = LoadingBarFill ? LoadingBarFill->CutOutBy.Get() : nullptr;
    if (!mask) return;
    // The window starts where the offset says, within the first period, so it never leaves the
    // texture: a sampler that clamps (the software renderer does) would smear the last column.
    float phase = textureOffset.x - std::floor(textureOffset.x);
    mask->UvRect.x = phase * mask->UvRect.width;
}

void LoadingUIController::Visit(FieldVisitor& v) {
    BaseUIMenu::Visit(v);
    v("LoadingBarFill", LoadingBarFill);
    v("timeLoading", timeLoading);
}

}  // namespace aha::game
