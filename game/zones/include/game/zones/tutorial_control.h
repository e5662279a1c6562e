#pragma once
// The tutorial hand: one pointing-hand picture in the game's scene that shows a new player what to
// do. On the first Classic level it traces the line to draw, on the second it scratches along the
// erase points while the erase stroke is really drawn, on the third it bobs over the hint button.
// It is moved into the running level (under the hint it demonstrates, or under the hint button)
// for as long as it plays, so it hides with that hint; hiding the hand ends its animation.
//
// Serialised field: "hand" (the Image on this same object; the object also carries a Canvas
// whose sorting override the draw and scan tutorials switch on so the hand draws over the art).
//
// When it starts, the hand registers itself as the gameplay controller's TutorialHand, installs
// the tutorial trigger (CheckTutorialTable below) and the parking step, and adds its pause and
// resume to the input dispatcher's actions. Main thread only.

#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/image.h"
#include "game/flow/game_types.h"

namespace aha::ui {
class Canvas;
}

namespace aha::game {

class GameplayController;
class LevelController;
class ZoneController;

class TutorialControl final : public BaseUIComp {
    AHA_COMPONENT(TutorialControl)
public:
    // Timing of the demonstrations, seconds.
    static constexpr float kTraceSeconds = 2.0f;  // one pass along a drawn or scratched line
    static constexpr float kFadeSeconds = 0.4f;   // the erase and move hand fading in and out
    static constexpr float kBobSeconds = 1.0f;    // each way over the hint button
    static constexpr float kMoveSeconds = 1.0f;   // the move tutorial's trip
    // Over the hint button: the hand tilts and bobs between these heights (world units).
    static constexpr float kHintTilt = 135.0f;
    static constexpr float kHintLow = 0.5f;
    static constexpr float kHintHigh = 0.75f;
    // Where a parked hand waits, far outside every camera.
    static constexpr float kParked = 5000.0f;

    tween::TweenHandle tutorialTween;  // the running demonstration; none when no tutorial runs
    Handle<ui::Image> hand;
    Handle<Transform> preParent;  // the parent before the draw or scan tutorial moved the hand
    bool IsTutorialOn = false;    // set by the tutorials; cleared only by StopTutorial

    // Each starts the looping demonstration on the zone it is given (of its own kind; another
    // kind, or a zone lacking what the demonstration traces, is logged and leaves no tween).
    // Called by the tutorial trigger on an active hand; on success each replaces tutorialTween
    // and sets IsTutorialOn (the move tutorial leaves IsTutorialOn as it was).
    void PlayDrawTutorial(ZoneController* zone);   // traces the first line under the zone's Hint
    void PlayEraseTutorial(ZoneController* zone);  // scratches along Point on the EraseLine
    void PlayHintTutorial(Transform* hintButton);  // bobs over the hint button
    void PlayScanTutorial(ZoneController* zone);   // moves from the tool to the first point
    void PlayMoveTutorial(ZoneController* zone);   // carries each item to the target in turn
    // Hides the hand and pauses the demonstration (a finger went down on the level). Any time;
    // without a demonstration it does nothing.
    void PauseTutorial();
    // Shows the hand and plays the demonstration from its beginning (the finger was lifted).
    // Any time; does nothing unless IsTutorialOn.
    void ResumeTutorial();
    // Ends the tutorial: kills the demonstration, clears IsTutorialOn and puts the hand back
    // under the parent it had before. Any time.
    void StopTutorial();
    // Parks the hand under `parent`, off screen, so that destroying a level does not take it.
    // Called when a level is about to be replaced; nullptr parks it at the scene's root.
    void SetParentGamePlay(Transform* parent);

    // Names the template's field ("hand"). Called by the template loader.
    void Visit(FieldVisitor& v) override;

protected:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetColor(Color color);
    void ShowHand();  // the Image is off until the first demonstration (see Start)
    void SetSortingOverride(bool on);
    void KillTween();
    ui::Canvas* HandCanvas();

    int pauseSlot = 0;  // our subscriptions to the input dispatcher's actions
    int resumeSlot = 0;
};

// The tutorial trigger for the level just created, run 0.5 s after each level start: hides the
// hand, then picks the tutorial by mode and level number (Classic 1 draw, 2 erase, 3 hint; IQ 1
// the level's own hint without a hand; nothing elsewhere). Called by the gameplay controller
// through RunTutorialCheck; a level that lacks what its tutorial needs is logged and left as is.
void CheckTutorialTable(GameplayController& gc);

}  // namespace aha::game
