#pragma once
// The gameplay screen ("Gameplay", on the Menu layer): frames the running level with its number
// and comment, carries the settings, hint and next-level buttons, shows the tick when the level is
// won and leads from the win to the next step (Classic: the next-level button; IQ: the win popup).
// The first opening hands the gameplay controller this screen's level parent and its two hooks;
// every opening asks it to create the level.
//
// Serialised fields, in order: "UILayer", "LevelParent", "SettingButton", "LevelText",
// "LevelCommentText", "WinTick", "HintButton", "NextLevelButton", "LevelId", "GoToButton",
// "TestAdsButton". The three debug controls are shown and wired only when the World holds a
// GameplayDebug service with Enabled set (the game's --debug run); otherwise they are hidden.

#include <functional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/ui/base_ui_menu.h"

namespace aha::game {

// World service: whether the game runs with its debug flag (app::AppOptions::Debug). Installed by
// whoever boots the game; none installed reads as off.
struct GameplayDebug {
    bool Enabled = false;
};

class GameplayUIController final : public BaseUIMenu {
    AHA_COMPONENT(GameplayUIController)
public:
    // The win sequence waits this long after the win before asking for the interstitial.
    static constexpr float kWinWaitSeconds = 1.5f;
    // Classic level 3 teaches the hint button, so its hint never costs an ad.
    static constexpr int kFreeHintClassicLevel = 3;

    Handle<Transform> LevelParent;
    Handle<ui::Button> SettingButton;
    Handle<ui::Text> LevelText;
    Handle<ui::Text> LevelCommentText;
    std::string LevelWinText;  // not serialised: copied from the running level at each refresh
    Handle<Transform> WinTick;
    Handle<ui::Button> HintButton;
    Handle<ui::Button> NextLevelButton;
    Handle<ui::InputField> LevelId;
    Handle<ui::Button> GoToButton;
    Handle<ui::Button> TestAdsButton;

    // Where the ad manager plugs in (not serialised). Empty means no ad manager: hints are free,
    // the win goes straight to ShowNext and the debug ads button only logs.
    // Rewarded ad at `location`; the callback gets whether the reward was earned.
    std::function<void(const std::string& location, std::function<void(bool)> done)>
        ShowRewardedVideo;
    // Interstitial at `location`; the callback runs exactly once, after the ad or without one.
    std::function<void(const std::string& location, std::function<void()> done)> ShowFull;
    // The mediation SDK's debugging view.
    std::function<void()> ShowMediationDebugger;

    // initParams[0]: the level number (an int). Installs the hooks on the first opening, then
    // creates the level through the gameplay controller.
    void Init(const UIParams& initParams) override;

    // The controller's UpdateUI hook, after each level is created: shows the level's number and
    // comment, the hint button, hides the tick and the next button, and drops a pending win step.
    void UpdateGameplayUI();
    // The controller's OnLevelWin hook: win sound, hint hidden, the tick pops in, and
    // WaitShowNext follows kWinWaitSeconds later unless another level is created first.
    void OnLevelWin();
    // Plays the "level_end" interstitial (if an ad manager is plugged in), then ShowNext, unless
    // the player has moved on by the time it closes.
    void WaitShowNext();
    // The win's next step, at most once per level: Classic shows the next-level button, IQ opens
    // the win popup with the level's win text.
    void ShowNext();

    // Click sound, then the settings popup over this screen.
    void OnSettingButtonClick();
    // Click sound, then the hint: free without an ad manager or on kFreeHintClassicLevel,
    // otherwise after a rewarded "hint" ad that is watched to the end on this same level.
    void OnHintButtonClick();
    // The rewarded ad's answer: when complete, shows the hint, hides the button and marks the
    // level as rewarded; otherwise nothing.
    void OnRewardedHint(bool IsComplete);
    // Click sound, then the controller's next level (stored and created).
    void OnNextLevelButtonClick();
    // Debug: creates the level typed in LevelId; text that is not a number of 1 or more is
    // logged and creates nothing.
    void OnGoToButtonClick();
    // Debug: the mediation debugger, or a log line without an ad manager.
    void OnTestAdsButtonClick();
    // Back opens the settings popup (from where Home leaves the level).
    void OnBackClick() override { OnSettingButtonClick(); }

    void Visit(FieldVisitor& v) override;

protected:
    // Wires the buttons once: the screen is kept and reopened, never created again.
    void Start() override;
    // Drops the win step of the level in progress.
    void OnDisable() override;

private:
    void GiveHint();
    // Fills the ad hooks above from the scene's AdManager, when there is one.
    void ConnectAdManager();
    void SetShown(Transform* t, bool shown);
    bool DebugEnabled() const;

    // Bumped at every refresh: a win step or an ad callback that comes back after another level
    // was created belongs to the old level and is dropped.
    int levelSerial = 0;
    int shownNextSerial = -1;  // the levelSerial whose next step ran
};

}  // namespace aha::game
