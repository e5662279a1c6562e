#pragma once
// The hub of play: creates levels by mode and number, reports their start and win, answers a
// failed attempt with a vibration and advances with wrap-around. Owns the shared stroke lines
// and the screen-sized erase texture the drawing and erasing zones use.

#include <functional>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "game/flow/game_types.h"

namespace aha::render {
class LineRenderer;
}

namespace aha::game {

class LevelController;
class GameplayUIController;
class TutorialControl;

class GameplayController final : public Component {
    AHA_COMPONENT(GameplayController)
public:
    // This World's controller (the one whose Awake ran last), or nullptr when there is none.
    static GameplayController* Ins();

    bool is11LevelUp = false;  // editor flag; nothing reads it
    Handle<render::LineRenderer> EraseLine;
    Handle<render::LineRenderer> DrawLine;
    Handle<Camera> EraseCam;
    bool IsPlaying = false;
    Handle<Transform> levelParent;
    std::function<void()> UpdateUI;
    std::function<void()> OnLevelWin;
    int eraseTexture = 0;  // render-target id (render::TextureId::ToInt), created at start
    Handle<LevelController> CurLevel;
    int CurLevelId = 0;
    Handle<GameplayUIController> gamePlayUIController;
    Handle<TutorialControl> TutorialHand;
    bool isReward = false;

    // Replaces the current level with level `Level` of the current mode (below 1: level 1; a
    // missing one falls back to the next that loads) and starts it. Any time after Awake; leaves
    // CurLevel/CurLevelId on the new level, IsPlaying true and a tutorial check due in 0.5 s, or,
    // when no level of the mode loads, no level and IsPlaying false.
    void CreateLevel(int Level);
    // A failed attempt: vibrates once when the player's switch is on. Any time; the controller's
    // state stays as it is.
    void OnFail();
    // The current level was solved: stores the next level as current and top, then runs
    // OnLevelWin (which may create the next level). Once per level; leaves IsPlaying false unless
    // the hook created that level.
    void OnWin();
    // The Next button: stores and creates the level after CurLevelId (wrapping to 1, after
    // OnAllLevelsDone). Any time after Awake; leaves what CreateLevel leaves.
    void OnNextLevelButtonClick();
    // The hint button: shows the current level's hint; nothing without a level.
    void OnHintButtonClick();
    // Runs RunTutorialCheck for the level just created (the 0.5 s call CreateLevel schedules).
    void CheckTutorial();

    // Seams to the screens and the tutorial hand, which live above this folder and install
    // these when they start. Empty ones are skipped.
    // The boot step of the screen flow, run when the controller starts (no screens: a level
    // runner opens levels itself).
    static inline std::function<void(GameplayController&)> BootScreens;
    // Hides the gameplay screen's hint button (the first levels of each mode).
    std::function<void()> HideHintButton;
    // Moves the tutorial hand back under the gameplay screen before the next level.
    std::function<void()> ReturnTutorialHand;
    // The tutorial decision for the level just created, 0.5 s after it was created.
    std::function<void(GameplayController&)> RunTutorialCheck;
    // Next after the mode's last level: the player has seen every level and starts over at 1.
    std::function<void()> OnAllLevelsDone;

    void Visit(FieldVisitor& v) override;

    // The resource path of level `number` in the current mode ("Levels/Level12"; "Levelss/…" for
    // the alternate Classic levels, "LevelsIQ/…" for IQ). Pure; any time.
    std::string LevelPath(int number) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    // Loads and starts the template at `path`; false (after logging why) when it failed.
    bool TryLoadLevel(const std::string& path);
    void HideHintForFirstLevels();
    // Stores the mode's current and top level that follow level `won` (wrapping past the last
    // one) and returns that number.
    int StoreNextLevel(int won);

    int reportingWin = 0;  // > 0 while OnLevelWin runs (CreateLevel then defers the old level)
};

}  // namespace aha::game
