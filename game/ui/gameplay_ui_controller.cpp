/*
 * Runs the screen around a level: an opening passes a level number to the gameplay controller,
 * whose hooks call back here to refresh the labels and to react to a win. A win leads through a
 * timed wait and an optional interstitial to a next step that depends on the mode. The wait and
 * the ad callbacks capture levelSerial when they start and do nothing if it has changed since, so
 * a late answer cannot touch a newer level. The managers are looked up at the moment of use and
 * tested for null.
 */
#include "game/ui/gameplay_ui_controller.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "game/ads/ad_manager.h"
#include "game/audio/sound_manager.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/ui_config.h"

namespace aha::game {
namespace {

constexpr const char* kName = "Gameplay";
constexpr float kTickPopSeconds = 0.35f;
constexpr float kTickStartScale = 0.4f;

void PlayClick() {
    if (SoundManager* sound = SoundManager::Ins()) sound->PlayButtonSFX();
}

// Read afresh on each call, so a change of mode takes effect without reopening anything. Without
// the data controller the game counts as Classic.
TypeLevel Mode() {
    DynamicDataController* data = DynamicDataController::Ins();
    return data ? data->typeLevel : TypeLevel::Classic;
}

GameplayController* Gameplay(const char* what) {
    GameplayController* gameplay = GameplayController::Ins();
    if (!gameplay) log::Error(std::string(kName) + ": no GameplayController; " + what);
    return gameplay;
}

// Adds a listener and does not replace earlier ones, so wiring the same button twice would run its
// handler twice per click.
void Wire(ui::Button* button, const char* field, std::function<void()> handler) {
    if (button) {
        button->OnClick.AddListener(std::move(handler));
    } else {
        log::Error(std::string(kName) + ": no " + field + "; that button does nothing");
    }
}

// A whole decimal number that fits an int, or nothing: "12abc", "" and "99999999999" are refused.
std::optional<int> ParseLevelNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale error would
    // otherwise refuse a good number.
    errno = 0;
    long value = std::strtol(begin, &end, 10);
    // For "12abc" parsing stops at 'a', so *end is not the terminator and the text is refused. The
    // int limits matter where long is wider than int: 3000000000 then parses without an error and
    // is caught only here. Leading spaces pass, because strtol skips them.
    if (errno != 0 || end == begin || *end != '\0' || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace

void GameplayUIController::Start() {
    ConnectAdManager();
    Wire(SettingButton.Get(), "SettingButton", [this] { OnSettingButtonClick(); });
    Wire(HintButton.Get(), "HintButton", [this] { OnHintButtonClick(); });
    Wire(NextLevelButton.Get(), "NextLevelButton", [this] { OnNextLevelButtonClick(); });

    // The tester's controls exist in the template but must never reach a player's screen.
    bool debug = DebugEnabled();
    if (LevelId) LevelId->GetGameObject().SetActive(debug);
    if (GoToButton) GoToButton->GetGameObject().SetActive(debug);
    if (TestAdsButton) TestAdsButton->GetGameObject().SetActive(debug);
    // Reads the active state set just above, so the SetActive calls have to come first; a hidden
    // control gets no handler.
    if (GoToButton && GoToButton->GetGameObject().ActiveSelf()) {
        GoToButton->OnClick.AddListener([this] { OnGoToButtonClick(); });
    }
    if (TestAdsButton && TestAdsButton->GetGameObject().ActiveSelf()) {
        TestAdsButton->OnClick.AddListener([this] { OnTestAdsButtonClick(); });
    }
}

void GameplayUIController::ConnectAdManager() {
    // The three places where the ad manager plugs in; each asks whether it still exists.
    if (!AdManager::Ins()) return;
    // A hook that is already set is kept, so one assigned before Start takes precedence over the
    // AdManager.
    if (!ShowRewardedVideo) {
        // If the manager has gone by the time of the call, the reward is reported as earned and
        // the player still gets the hint.
        ShowRewardedVideo = [](const std::string& location, const std::function<void(bool)>& done) {
            if (AdManager* ads = AdManager::Ins())
                ads->ShowRewardedVideo(location, done);
            else if (done)
                done(true);
        };
    }
    if (!ShowFull) {
        // With no manager left, the callback runs at once; otherwise the win sequence would stop
        // here.
        ShowFull = [](const std::string& location, std::function<void()> done) {
            if (AdManager* ads = AdManager::Ins())
                ads->ShowFull(location, std::move(done));
            else if (done)
                done();
        };
    }
    if (!ShowMediationDebugger) {
        ShowMediationDebugger = [] {
            if (AdManager* ads = AdManager::Ins()) ads->ShowMediationDebugger();
        };
    }
}

bool GameplayUIController::DebugEnabled() const {
    const GameplayDebug* flag = GetWorld().GetService<GameplayDebug>();
    return flag && flag->Enabled;
}

void GameplayUIController::Init(const UIParams& initParams) {
    DynamicDataController* data = DynamicDataController::Ins();
    // The saved level of the current mode, or 1 without saved data. It is used only when the
    // caller passed no int as the first parameter.
    int fallback = !data ? 1 : Mode() == TypeLevel::IQ ? data->CurLevelIQ() : data->CurLevel();
    int level = UIParam<int>(initParams, 0, fallback, kName);

    GameplayController* gameplay = Gameplay("no level can be created");
    if (!gameplay) return;
    if (!gameplay->levelParent) {
        // Installed once: later openings (the other mode, back from home) keep the same parent
        // and hooks, so a level never lands under a stale parent.
        gameplay->levelParent = LevelParent;
        Handle<GameplayUIController> self(this);
        gameplay->UpdateUI = WhileAlive(self, &GameplayUIController::UpdateGameplayUI);
        gameplay->OnLevelWin = WhileAlive(self, &GameplayUIController::OnLevelWin);
    }
    // Set on every opening: the first levels hide the hint right after each refresh.
    Handle<GameplayUIController> self(this);
    // Holds a handle and not a bare this, because the gameplay controller keeps the function and
    // may call it after this screen is gone.
    gameplay->HideHintButton = [self] {
        if (self && self->HintButton) self->HintButton->GetGameObject().SetActive(false);
    };
    gameplay->gamePlayUIController = Handle<GameplayUIController>(this);
    // Comes last because creating a level calls back into UpdateUI, and possibly HideHintButton,
    // which must be installed by then.
    gameplay->CreateLevel(level);
}

// Puts the screen back to its state before a win, undoing what OnLevelWin and ShowNext changed.
// Raising the serial first makes callbacks started under the previous level stale.
void GameplayUIController::UpdateGameplayUI() {
    ++levelSerial;
    // A win step still waiting belongs to the level that was just replaced.
    CancelInvoke("WaitShowNext");
    GameplayController* gameplay = GameplayController::Ins();
    LevelController* level = gameplay ? gameplay->CurLevel.Get() : nullptr;
    if (LevelText)
        LevelText->Value = "Level " + std::to_string(gameplay ? gameplay->CurLevelId : 0);
    if (LevelCommentText) LevelCommentText->Value = level ? level->LevelCommentText : std::string();
    // Kept as a copy so that ShowNext can pass it to the win popup without asking the level again.
    LevelWinText = level ? level->LevelWinText : std::string();
    if (HintButton) HintButton->GetGameObject().SetActive(true);
    if (NextLevelButton) NextLevelButton->GetGameObject().SetActive(false);
    SetShown(WinTick.Get(), false);
}

void GameplayUIController::SetShown(Transform* t, bool shown) {
    if (t) t->GetGameObject().SetActive(shown);
}

void GameplayUIController::OnLevelWin() {
    if (SoundManager* sound = SoundManager::Ins()) sound->PlaySFX(SoundManager::kWinSFX, false);
    if (HintButton) HintButton->GetGameObject().SetActive(false);
    if (Transform* tick = WinTick.Get()) {
        tick->GetGameObject().SetActive(true);
        // The tick starts at 0.4 of its size and grows to 1.0 in 0.35 seconds; OutBack carries it
        // slightly past full size before it settles. Resetting the scale here makes the pop play
        // again on each win, since the last tween left it at 1.
        tick->SetLocalScale({kTickStartScale, kTickStartScale, 1});
        tween::Scale(*tick, 1.0f, kTickPopSeconds)
            .SetEase(tween::Ease::OutBack, tween::kDefaultOvershoot);
    }
    // If the win happens at serial 4 and a refresh raises it to 5, the callback still holds 4 and
    // is dropped.
    int serial = levelSerial;
    Handle<GameplayUIController> self(this);
    // The name is the key CancelInvoke uses in UpdateGameplayUI and OnDisable, so the strings must
    // stay identical.
    Invoke("WaitShowNext", kWinWaitSeconds, [self, serial] {
        if (self && self->levelSerial == serial) self->WaitShowNext();
    });
}

void GameplayUIController::WaitShowNext() {
    if (!ShowFull) {
        ShowNext();
        return;
    }
    // Captured again because the ad opens a second wait, which CancelInvoke cannot reach; only the
    // serial check stops its callback.
    int serial = levelSerial;
    Handle<GameplayUIController> self(this);
    ShowFull("level_end", [self, serial] {
        // The ad may close after the player has moved on (home, another level): its step is over.
        if (self && self->levelSerial == serial) self->ShowNext();
    });
}

void GameplayUIController::ShowNext() {
    // One next step per win: a second call for the same level (an ad reporting twice) would open
    // the win popup again and pay its IQ reward twice.
    if (shownNextSerial == levelSerial) return;
    // Marked before the step runs. It starts at -1 while levelSerial starts at 0 and only rises,
    // so the first win is never mistaken for one already handled.
    shownNextSerial = levelSerial;
    if (Mode() == TypeLevel::IQ) {
        if (CanvasManager* canvas = CanvasManager::Ins()) {
            // Boxed as a std::string, the type a win text is expected to have in UIParams.
            canvas->OpenUI(UIConfig::Win, {std::any(LevelWinText)}, 99);
        } else {
            log::Error(std::string(kName) + ": no CanvasManager; the win popup cannot open");
        }
        return;
    }
    if (NextLevelButton) NextLevelButton->GetGameObject().SetActive(true);
}

// Both measures are needed: the cancel stops the timed wait, and the new serial turns away an
// interstitial or rewarded ad that reports back after closing.
void GameplayUIController::OnDisable() {
    // Closed (Settings -> Home): a win step still waiting must not open the win popup or show
    // the next button over the home screen. Reopening creates the level afresh.
    ++levelSerial;
    CancelInvoke("WaitShowNext");
}

void GameplayUIController::OnSettingButtonClick() {
    PlayClick();
    if (CanvasManager* canvas = CanvasManager::Ins()) {
        canvas->OpenUI(UIConfig::Setting, {}, 99);
    } else {
        log::Error(std::string(kName) + ": no CanvasManager; the settings popup cannot open");
    }
}

void GameplayUIController::OnHintButtonClick() {
    PlayClick();
    GameplayController* gameplay = Gameplay("the hint cannot be shown");
    if (!gameplay) return;
    // The level number alone is not enough, since IQ mode has its own level 3, where the hint
    // still goes through the ad.
    bool freeLevel = Mode() == TypeLevel::Classic && gameplay->CurLevelId == kFreeHintClassicLevel;
    if (freeLevel || !ShowRewardedVideo) {
        GiveHint();
        return;
    }
    int serial = levelSerial;
    Handle<GameplayUIController> self(this);
    ShowRewardedVideo("hint", [self, serial](bool IsComplete) {
        // A reward earned for a level the player has since left buys nothing on the next one.
        if (self && self->levelSerial == serial) self->OnRewardedHint(IsComplete);
    });
}

// An ad that was not completed leaves the hint button visible, so the player can try again.
void GameplayUIController::OnRewardedHint(bool IsComplete) {
    if (!IsComplete) return;
    GiveHint();
    if (GameplayController* gameplay = GameplayController::Ins()) gameplay->isReward = true;
}

// Shared by the free and the rewarded path. The button is hidden even when no level is running and
// only an error was logged.
void GameplayUIController::GiveHint() {
    GameplayController* gameplay = GameplayController::Ins();
    if (gameplay && gameplay->CurLevel) {
        gameplay->CurLevel->ShowHint();
    } else {
        log::Error(std::string(kName) + ": no running level; the hint cannot be shown");
    }
    if (HintButton) HintButton->GetGameObject().SetActive(false);
}

void GameplayUIController::OnNextLevelButtonClick() {
    PlayClick();
    if (GameplayController* gameplay = Gameplay("the next level cannot be created")) {
        gameplay->OnNextLevelButtonClick();
    }
}

void GameplayUIController::OnGoToButtonClick() {
    std::string text = LevelId ? LevelId->Text() : std::string();
    std::optional<int> number = ParseLevelNumber(text);
    // The null test comes first because dereferencing an empty optional is undefined. "0" and "-4"
    // parse as numbers but are refused here, as levels count from 1.
    if (!number || *number < 1) {
        log::Error(std::string(kName) + ": LevelId '" + text +
                   "' is not a level number; no level created");
        return;
    }
    // Creates the level directly, without going through Init, so the parent and hooks from the
    // screen's opening are the ones in use.
    if (GameplayController* gameplay = Gameplay("no level can be created"))
        gameplay->CreateLevel(*number);
}

void GameplayUIController::OnTestAdsButtonClick() {
    // The hook stays empty when Start found no AdManager, and calling an empty std::function would
    // throw.
    if (ShowMediationDebugger) {
        ShowMediationDebugger();
    } else {
        log::Info(std::string(kName) + ": no ad manager; there is no mediation debugger to show");
    }
}

// The base fields go first, which keeps UILayer ahead of this screen's own fields. The strings are
// the serialised names, so renaming one breaks its link with existing templates.
void GameplayUIController::Visit(FieldVisitor& v) {
    BaseUIMenu::Visit(v);
    v("LevelParent", LevelParent);
    v("SettingButton", SettingButton);
    v("LevelText", LevelText);
    v("LevelCommentText", LevelCommentText);
    v("WinTick", WinTick);
    v("HintButton", HintButton);
    v("NextLevelButton", NextLevelButton);
    v("LevelId", LevelId);
    v("GoToButton", GoToButton);
    v("TestAdsButton", TestAdsButton);
}

}  // namespace aha::game
