#include "game/flow/gameplay_controller.h"

#include "engine/assets/template_loader.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/vibrator.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_service.h"
#include "engine/services/analytics.h"
#include "engine/ui/sprite_library.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/level_controller.h"
#include "game/flow/remote_config_manager.h"
#include "game/flow/single_instance.h"

namespace aha::game {

GameplayController* GameplayController::Ins() {
    return SingleInstance<GameplayController>::Ins();
}

void GameplayController::Visit(FieldVisitor& v) {
    v("is11LevelUp", is11LevelUp);
    v("EraseLine", EraseLine);
    v("DrawLine", DrawLine);
    v("EraseCam", EraseCam);
    v("levelParent", levelParent);
}

void GameplayController::Awake() {
    SingleInstance<GameplayController>::Register(this);
}

void GameplayController::OnDestroy() {
    SingleInstance<GameplayController>::Unregister(this);
}

void GameplayController::Start() {
    Screen screen = Screen::Of(GetWorld());
    render::TextureId texture =
        render::CreateRenderTexture(GetWorld(), {screen.Width, screen.Height});
    eraseTexture = texture.ToInt();
    if (EraseCam) {
        EraseCam->TargetTexture = eraseTexture;
        EraseCam->SetTargetSize(screen.Width, screen.Height);
    }
    if (BootScreens) BootScreens(*this);
}

void GameplayController::OnApplicationPause(bool paused) {
    if (paused) return;
    // No half-drawn stroke may survive a trip to the background.
    if (EraseLine) EraseLine->SetPositionCount(0);
    if (DrawLine) DrawLine->SetPositionCount(0);
}

std::string GameplayController::LevelPath(int number) const {
    DynamicDataController* data = DynamicDataController::Ins();
    TypeLevel mode = data ? data->typeLevel : TypeLevel::Classic;
    if (mode == TypeLevel::IQ) return "LevelsIQ/Level" + std::to_string(number);
    RemoteConfigManager* rc = RemoteConfigManager::Ins();
    bool alternate = rc && rc->IsChangeLevel;
    return (alternate ? "Levelss/Level" : "Levels/Level") + std::to_string(number);
}

bool GameplayController::TryLoadLevel(const std::string& path) {
    GameObject* parent = levelParent ? &levelParent->GetGameObject() : nullptr;
    GameObject* root = Instantiate(GetWorld(), path, parent);
    if (!root) {
        log::Error("level " + path + " could not be created (see the lines above)");
        return false;
    }
    LevelController* level = root->GetComponent<LevelController>();
    if (!level) {
        log::Error("level " + path + ": its root object '" + root->Name +
                   "' has no level component");
        GetWorld().DestroyImmediate(*root);
        return false;
    }
    CurLevel = Handle<LevelController>(level);
    // Its pictures are rasterised meanwhile, off the frame, and are ready when it is first drawn.
    if (render::Renderer* renderer = render::FindRenderer(GetWorld()))
        ui::SpriteLibrary::Of(GetWorld()).Foresee(*renderer, *root);
    return true;
}

void GameplayController::CreateLevel(int Level) {
    DynamicDataController* data = DynamicDataController::Ins();
    TypeLevel mode = data ? data->typeLevel : TypeLevel::Classic;
    if (Level < 1) {
        // No resource has a number below 1; the mode starts over rather than searching for one.
        log::Warning("level " + std::to_string(Level) + " does not exist; playing level 1");
        Level = 1;
    }
    if (CurLevel) {
        // The hand may be playing inside the old level; it must not go down with it.
        if (ReturnTutorialHand) ReturnTutorialHand();
        GameObject& old = CurLevel->GetGameObject();
        if (reportingWin > 0) {
            // Created from the win hook, which runs inside the old level's own calls (a zone's
            // report, an animation event): freeing it now would pull the stack from under them.
            // Deactivated, it answers no hit test and updates no more; it goes at the frame's end.
            old.SetActive(false);
            GetWorld().Destroy(old);
        } else {
            // The old level goes now, not at the end of the frame: its zones' colliders must not
            // answer the new level's first hit tests.
            GetWorld().DestroyImmediate(old);
        }
        CurLevel.Reset();
    }
    CurLevelId = Level;

    // A missing or broken level must not leave the player on an empty screen: an alternate
    // Classic level falls back to the regular one of the same number, then the following numbers
    // of the mode are tried in turn (wrapping), and the log names every resource that failed.
    int total =
        data ? (mode == TypeLevel::IQ ? data->TotalLevelIQNum : data->TotalLevelNum) : Level;
    total = std::max(total, Level);
    bool loaded = false;
    int number = Level;
    for (int tries = 0; tries < std::max(1, total) && !loaded; ++tries) {
        std::string path = LevelPath(number);
        loaded = TryLoadLevel(path);
        if (!loaded && path.rfind("Levelss/", 0) == 0) {
            loaded = TryLoadLevel("Levels/Level" + std::to_string(number));
        }
        if (!loaded) number = number % std::max(1, total) + 1;
    }
    if (!loaded) {
        log::Error("no level of this mode could be created; play cannot start");
        IsPlaying = false;
        return;
    }
    if (number != Level) {
        log::Warning("level " + std::to_string(Level) + " is unavailable; playing level " +
                     std::to_string(number) + " instead");
        CurLevelId = number;
    }

    CurLevel->OnStartLevel();
    IsPlaying = true;
    if (UpdateUI) UpdateUI();
    // The level actually started (CurLevelId differs from Level after a fallback), so that its
    // start pairs with the win, which reports CurLevelId.
    if (auto* analytics = GetWorld().GetService<services::Analytics>()) {
        analytics->LogEvent((mode == TypeLevel::IQ ? "vexoIQ_start_level_" : "vexo_start_level_") +
                            std::to_string(CurLevelId));
    }
    isReward = false;
    // Each scheduled check runs: a quick second CreateLevel does not cancel the first.
    Handle<GameplayController> self(this);
    Invoke("CheckTutorial", 0.5f, WhileAlive(self, &GameplayController::CheckTutorial));
    HideHintForFirstLevels();
}

void GameplayController::HideHintForFirstLevels() {
    DynamicDataController* data = DynamicDataController::Ins();
    RemoteConfigManager* rc = RemoteConfigManager::Ins();
    bool alternate = rc && rc->IsChangeLevel;
    TypeLevel mode = data ? data->typeLevel : TypeLevel::Classic;
    log::Info(alternate ? "alo2" : "alo");
    if (alternate && mode == TypeLevel::Classic && data && data->CurLevel() == 1)
        log::Info("lv1 here");
    bool hide = data && (mode == TypeLevel::IQ ? data->CurLevelIQ() == 1
                                               : (data->CurLevel() == 1 || data->CurLevel() == 2));
    if (hide && HideHintButton) HideHintButton();
}

void GameplayController::OnFail() {
    DynamicDataController* data = DynamicDataController::Ins();
    if (!data || !data->IsVibrateOn()) return;
    if (auto* vibrator = GetWorld().GetService<Vibrator>()) vibrator->Vibrate();
}

void GameplayController::OnWin() {
    IsPlaying = false;
    int won = CurLevelId;  // the hook may already have created the next level
    // The win is kept the moment it happens: a player who leaves or loses the app before
    // tapping Next resumes at the next level instead of replaying this one.
    StoreNextLevel(won);
    ++reportingWin;
    if (OnLevelWin) OnLevelWin();
    --reportingWin;
    if (auto* analytics = GetWorld().GetService<services::Analytics>()) {
        analytics->LogEvent("vexo_win_level_" + std::to_string(won));
    }
}

int GameplayController::StoreNextLevel(int won) {
    int next = won + 1;
    DynamicDataController* data = DynamicDataController::Ins();
    if (data) {
        TypeLevel mode = data->typeLevel == TypeLevel::IQ ? TypeLevel::IQ : TypeLevel::Classic;
        if (next > (mode == TypeLevel::IQ ? data->TotalLevelIQNum : data->TotalLevelNum)) next = 1;
        data->SetCurAndTopLevel(mode, next);
    }
    return next;
}

void GameplayController::OnNextLevelButtonClick() {
    if (ReturnTutorialHand) ReturnTutorialHand();
    // The win already stored these values; storing them again changes nothing, and a Next
    // without a win (a tester's control) still advances and keeps its place.
    int from = CurLevelId;
    CurLevelId = StoreNextLevel(CurLevelId);
    // Told before the new level exists, so that the player sees the news before level 1.
    if (CurLevelId < from && OnAllLevelsDone) OnAllLevelsDone();
    CreateLevel(CurLevelId);
}

void GameplayController::OnHintButtonClick() {
    if (CurLevel) CurLevel->ShowHint();
}

void GameplayController::CheckTutorial() {
    if (RunTutorialCheck) RunTutorialCheck(*this);
}

}  // namespace aha::game
