/*
 * Plays the tutorial hand's looping demonstrations: tracing a line, scratching, bobbing at the
 * hint button, sweeping a scan tool and dragging items. Start hooks the hand into the gameplay
 * controller and the player's pause and resume signals, and OnDestroy takes the hooks out. A Play
 * method checks its zone, places the hand and keeps the loop in tutorialTween, the one handle that
 * pausing, resuming and stopping act on. StopTutorial ends the loop and returns the hand to a
 * remembered parent, while SetParentGamePlay moves it to its parking place.
 */
#include "game/zones/tutorial_control.h"

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/line_renderer.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_tweens.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/player_controller.h"
#include "game/flow/zone_controller.h"
#include "game/ui/gameplay_ui_controller.h"
#include "game/zones/erase_zone_controller.h"
#include "game/zones/move_zone_controller.h"
#include "game/zones/scan_zone_controller.h"

namespace aha::game {
namespace {

std::string PointText(Vec3 p) {
    std::ostringstream text;
    text << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return text.str();
}

// A Catmull-Rom curve runs through all its points, so the hand rounds the corners yet still
// touches each target.
tween::PathOptions CatmullRom() {
    return {.Type = tween::PathType::CatmullRom, .Mode = tween::PathMode::Full3D, .Resolution = 10};
}

// The zone as the kind a tutorial needs, or nullptr with a log line naming what was wrong.
template <class Kind>
Kind* ZoneOfKind(ZoneController* zone, const char* tutorial) {
    // The cast gives nullptr for a missing zone as well as for one of another kind; the message
    // below tells the two apart.
    auto* kind = dynamic_cast<Kind*>(zone);
    if (!kind) {
        log::Error(
            std::string("TutorialControl: ") + tutorial +
            (zone ? " needs a zone of its own kind; '" + zone->GetGameObject().Name + "' is not one"
                  : std::string(" has no zone")));
    }
    return kind;
}

}  // namespace

void TutorialControl::Visit(FieldVisitor& v) {
    v("hand", hand);
}

void TutorialControl::Start() {
    GameplayController* gc = GameplayController::Ins();
    if (!gc) {
        log::Error("TutorialControl: no GameplayController; the hand never plays");
    } else {
        gc->TutorialHand = Handle<TutorialControl>(this);
        gc->RunTutorialCheck = [](GameplayController& controller) {
            CheckTutorialTable(controller);
        };
        // The hook is held by the gameplay controller, so it captures a handle and checks it on
        // each call instead of relying on a bare pointer to the hand.
        Handle<TutorialControl> self(this);
        gc->ReturnTutorialHand = [self] {
            GameplayController* controller = GameplayController::Ins();
            if (!self || !controller) return;
            // Under the gameplay screen; a level runner has none, and parks it beside its levels.
            Transform* park = controller->gamePlayUIController
                                  ? &controller->gamePlayUIController->GetTransform()
                              : controller->levelParent ? controller->levelParent->Parent()
                                                        : nullptr;
            // With no place to park, the hand stays under its current parent.
            if (park) self->SetParentGamePlay(park);
        };
    }
    if (PlayerController* player = PlayerController::Ins()) {
        Handle<TutorialControl> self(this);
        // The slots are kept because OnDestroy needs them to remove these two listeners.
        pauseSlot = player->PauseTutorial.Add(WhileAlive(self, &TutorialControl::PauseTutorial));
        resumeSlot = player->ResumeTutorial.Add(WhileAlive(self, &TutorialControl::ResumeTutorial));
    } else {
        log::Error("TutorialControl: no PlayerController; the hand does not hide under the finger");
    }
    if (!hand) log::Error("TutorialControl: 'hand' is not set; the hand cannot be shown or faded");
    // Parked, the hand is not drawn at all until a tutorial shows it: drawn off screen it would
    // still have its picture rasterised and its layer filled for the very first frame.
    if (ui::Image* image = hand.Get(); image && !IsTutorialOn) image->SetEnabled(false);
}

void TutorialControl::ShowHand() {
    if (ui::Image* image = hand.Get()) image->SetEnabled(true);
}

void TutorialControl::OnDestroy() {
    if (PlayerController* player = PlayerController::Ins()) {
        player->PauseTutorial.Remove(pauseSlot);
        player->ResumeTutorial.Remove(resumeSlot);
    }
    GameplayController* gc = GameplayController::Ins();
    // Only the registered hand clears the hooks. If another one has registered itself since, its
    // handle and callbacks must survive this one's end.
    if (gc && gc->TutorialHand.Get() == this) {
        gc->TutorialHand.Reset();
        gc->RunTutorialCheck = nullptr;
        gc->ReturnTutorialHand = nullptr;
    }
}

// Hidden directly or with the hint it sits under (its zone was cleared): the demonstration ends.
void TutorialControl::OnDisable() {
    KillTween();
}

// Kill(false) stops the loop without completing it, so the hand stays where it was. The reset
// handle tells PauseTutorial and ResumeTutorial that there is nothing to act on.
void TutorialControl::KillTween() {
    if (tutorialTween) tutorialTween.Kill(false);
    tutorialTween.Reset();
}

void TutorialControl::SetColor(Color color) {
    if (ui::Image* image = hand.Get()) image->Color = color;
}

// The canvas is looked up on the object of the hand's picture, which need not be this component's
// own object.
ui::Canvas* TutorialControl::HandCanvas() {
    return hand ? hand->GetGameObject().GetComponent<ui::Canvas>() : nullptr;
}

void TutorialControl::SetSortingOverride(bool on) {
    if (ui::Canvas* canvas = HandCanvas()) canvas->OverrideSorting = on;
}

void TutorialControl::PlayDrawTutorial(ZoneController* zone) {
    if (!zone || !zone->Hint) {
        log::Error("TutorialControl: the draw tutorial needs a zone with a Hint");
        return;
    }
    ShowHand();
    Transform& self = GetTransform();
    IsTutorialOn = true;
    // Read before the SetParent below, so that StopTutorial can put the hand back where it came
    // from.
    preParent = Handle<Transform>(self.Parent());
    SetSortingOverride(true);
    Transform& hint = zone->Hint->GetTransform();
    self.SetParent(&hint, true);

    Transform* first = hint.ChildCount() > 0 ? hint.GetChild(0) : nullptr;
    auto* line = first ? first->GetGameObject().GetComponent<render::LineRenderer>() : nullptr;
    if (!line || line->Points.empty()) {
        log::Error("TutorialControl: the first child of '" + zone->GetGameObject().Name +
                   "'s Hint carries no line to trace");
        return;
    }
    // A copy of the points, so later changes to the hint's line do not alter the path.
    std::vector<Vec3> points = line->Points;
    SetColor(Color::White());
    for (Vec3 p : points) log::Info("PathPoints" + PointText(p));
    self.SetRotation(0);
    // The line's points are used as local positions, so the hand has to be under the hint before
    // it is placed and moved.
    self.SetLocalPosition(points.front());
    tutorialTween = tween::LocalPath(self, points, kTraceSeconds, CatmullRom())
                        .SetEase(tween::Ease::Linear)
                        .SetLoops(-1, tween::LoopType::Restart);
}

void TutorialControl::PlayEraseTutorial(ZoneController* zone) {
    auto* erase = ZoneOfKind<EraseZoneController>(zone, "the erase tutorial");
    if (!erase) return;
    ShowHand();
    log::Info("PlayerErase");
    IsTutorialOn = true;
    Transform& self = GetTransform();
    if (erase->Hint) self.SetParent(&erase->Hint->GetTransform(), true);
    // These are world positions, unlike the local ones of the draw tutorial, and go with
    // tween::Path instead of LocalPath. Missing points are skipped, and the path joins those that
    // are left.
    std::vector<Vec3> points;
    for (const auto& point : erase->Point) {
        if (point) points.push_back(point->GetTransform().Position());
    }
    if (points.empty()) {
        log::Error("TutorialControl: erase zone '" + zone->GetGameObject().Name +
                   "' has no Point to scratch along");
        return;
    }
    // Starts fully transparent, since the first step of the sequence fades the hand in.
    SetColor({1, 1, 1, 0});
    SetSortingOverride(false);
    ui::Image* image = hand.Get();
    if (!image) return;

    // The scratch is drawn on the shared erase line, so it really cuts the zone's picture; it is
    // wiped once the hand has faded out, before the next pass.
    Handle<Transform> me(&self);
    // Looked up anew at each use, because the loop has no end and the controller or its line may
    // be gone by then.
    auto eraseLine = [] {
        GameplayController* gc = GameplayController::Ins();
        return gc ? gc->EraseLine.Get() : nullptr;
    };
    tween::SequenceHandle sequence = tween::CreateSequence(GetWorld());
    sequence.Append(
        ui::Fade(*image, 1, kFadeSeconds).SetEase(tween::Ease::Linear).OnComplete([me, eraseLine] {
            render::LineRenderer* line = eraseLine();
            // Opens the stroke with the same point twice, as ZoneStroke::Begin does for a finger's
            // press. Setting all positions also drops whatever the line held before.
            if (me && line) line->SetPositions(std::vector<Vec3>{me->Position(), me->Position()});
        }));
    sequence.Append(tween::Path(self, points, kTraceSeconds, CatmullRom())
                        .SetEase(tween::Ease::Linear)
                        .OnUpdate([me, eraseLine] {
                            render::LineRenderer* line = eraseLine();
                            // Adds the hand's position on each update, so the cut follows the
                            // curve the hand really takes and not straight lines between the
                            // points.
                            if (me && line) line->AddPosition(me->Position());
                        }));
    sequence.Append(
        ui::Fade(*image, 0, kFadeSeconds).SetEase(tween::Ease::Linear).OnComplete([eraseLine] {
            if (render::LineRenderer* line = eraseLine()) line->SetPositionCount(0);
        }));
    self.SetRotation(0);
    // The hand must stand on the first point before the fade-in ends, as that callback starts the
    // stroke from the hand's position.
    self.SetPosition(points.front());
    sequence.SetLoops(-1, tween::LoopType::Restart);
    tutorialTween = sequence;
}

void TutorialControl::PlayHintTutorial(Transform* hintButton) {
    if (!hintButton) {
        log::Error("TutorialControl: the hint tutorial has no hint button to point at");
        return;
    }
    ShowHand();
    IsTutorialOn = true;
    Transform& self = GetTransform();
    self.SetParent(hintButton, true);
    self.SetRotation(kHintTilt);
    SetColor(Color::White());
    // Read once: the heights of the bobbing are worked out from this value and do not follow a
    // button that moves later.
    Vec3 button = hintButton->Position();
    self.SetPosition(button + Vec3(0, kHintLow, 0));
    tween::SequenceHandle sequence = tween::CreateSequence(GetWorld());
    sequence.Append(
        tween::MoveY(self, button.y + kHintHigh, kBobSeconds).SetEase(tween::Ease::Linear));
    // Ends at the height where the hand was first placed, so a restart of the loop shows no jump.
    sequence.Append(
        tween::MoveY(self, button.y + kHintLow, kBobSeconds).SetEase(tween::Ease::Linear));
    sequence.SetLoops(-1, tween::LoopType::Restart);
    tutorialTween = sequence;
}

void TutorialControl::PlayScanTutorial(ZoneController* zone) {
    auto* scan = ZoneOfKind<ScanZoneController>(zone, "the scan tutorial");
    if (!scan) return;
    // Checked before the hand is touched, so a zone with missing data leaves its parent, sorting
    // and visibility unchanged.
    if (!scan->ScanItem || scan->PointWin.empty() || !scan->PointWin.front()) {
        log::Error("TutorialControl: scan zone '" + zone->GetGameObject().Name +
                   "' needs its ScanItem and a first PointWin");
        return;
    }
    ShowHand();
    IsTutorialOn = true;
    Transform& self = GetTransform();
    // Remembered for StopTutorial, and so read before the hand goes under the hint.
    preParent = Handle<Transform>(self.Parent());
    SetSortingOverride(true);
    if (scan->Hint) self.SetParent(&scan->Hint->GetTransform(), true);
    Handle<Transform> tool = scan->ScanItem;
    self.SetPosition(tool->Position());
    Handle<Transform> me(&self);
    tutorialTween =
        tween::Move(self, scan->PointWin.front()->GetTransform().Position(), kTraceSeconds)
            .SetEase(tween::Ease::Linear)
            .SetLoops(-1, tween::LoopType::Restart)
            .OnStart([me, tool] {
                // Placed again as the tween starts, because the tool may have moved since the call
                // above. Both handles are checked, as either object may be gone by then.
                if (me && tool) me->SetPosition(tool->Position());
            });
}

void TutorialControl::PlayMoveTutorial(ZoneController* zone) {
    auto* move = ZoneOfKind<MoveZoneController>(zone, "the move tutorial");
    if (!move) return;
    SetSortingOverride(false);
    std::vector<Vec3> points;
    // Takes the first totalItemWin entries of Items in list order and goes to the target after
    // each. Two items A and B with target T give the path A, T, B, T.
    for (int i = 0; i < move->totalItemWin; ++i) {
        GameObject* item = i < static_cast<int>(move->Items.size())
                               ? move->Items[static_cast<size_t>(i)].Get()
                               : nullptr;
        // One missing item or target calls off the whole demonstration, before the hand is shown
        // or moved.
        if (!item || !move->checkZone) {
            log::Error("TutorialControl: move zone '" + zone->GetGameObject().Name +
                       "' lacks item " + std::to_string(i) + " or its checkZone");
            return;
        }
        points.push_back(item->GetTransform().Position());
        points.push_back(move->checkZone->GetTransform().Position());
    }
    if (points.empty()) {
        log::Error("TutorialControl: move zone '" + zone->GetGameObject().Name +
                   "' has no item to show");
        return;
    }
    for (Vec3 p : points) log::Info(PointText(p));
    ShowHand();
    Transform& self = GetTransform();
    self.SetPosition(points.front());
    ui::Image* image = hand.Get();
    // Without a picture there is nothing to fade in or out, so no sequence is built.
    if (!image) return;
    tween::SequenceHandle sequence = tween::CreateSequence(GetWorld());
    sequence.Append(ui::Fade(*image, 1, kFadeSeconds).SetEase(tween::Ease::Linear));
    sequence.Append(
        tween::Path(self, points, kMoveSeconds, CatmullRom()).SetEase(tween::Ease::Linear));
    sequence.Append(ui::Fade(*image, 0, kFadeSeconds).SetEase(tween::Ease::Linear));
    sequence.SetLoops(-1, tween::LoopType::Restart);
    tutorialTween = sequence;
}

// Hides the hand through its alpha, not by deactivating it, because OnDisable would end the loop
// instead of pausing it. With nothing playing, the colour is left alone.
void TutorialControl::PauseTutorial() {
    if (!tutorialTween) return;
    SetColor({1, 1, 1, 0});
    tutorialTween.Pause();
}

void TutorialControl::ResumeTutorial() {
    if (!IsTutorialOn) return;
    SetColor(Color::White());
    // A demonstration that has ended (its zone was cleared) has nothing to restart.
    if (tutorialTween) tutorialTween.Restart(true);
}

void TutorialControl::StopTutorial() {
    log::Info("StopTutorial");
    // Cleared so that a later resume signal does not bring the hand back.
    IsTutorialOn = false;
    // Only the draw and scan tutorials set preParent. After the others, or if that parent no
    // longer exists, the hand stays under its current one.
    if (preParent) {
        GetTransform().SetParent(preParent.Get(), true);
        preParent.Reset();
    }
    KillTween();
}

void TutorialControl::SetParentGamePlay(Transform* parent) {
    Transform& self = GetTransform();
    self.SetParent(parent, true);
    // Set after the parent and as a world position, so the hand ends up at the same distant spot
    // whichever parent it is given.
    self.SetPosition({kParked, kParked, kParked});
}

}  // namespace aha::game
