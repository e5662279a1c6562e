#pragma once
// A level: its ordered list of zones, the step logic that drives them, and its animation driver.

#include <functional>
#include <string>
#include <vector>

#include "game/flow/game_types.h"

namespace aha::game {

class LevelAnimController;
class ZoneController;

class LevelController : public BaseUIComp {
    AHA_ABSTRACT_COMPONENT(LevelController)
public:
    std::string LevelCommentText;
    std::string LevelWinText;
    Handle<LevelAnimController> Anim;
    std::vector<Handle<ZoneController>> Zone;
    std::function<void()> AfterWin;  // optional; nothing in the game invokes it

    // A zone's check ended: a miss reports a fail; a pass turns the zone off, pauses play and
    // plays the step's animation, after which play resumes (an ordered level opens its next zone)
    // or the level reports its win.
    // Called by the zones (through OnZoneEndCheck) while the level lives.
    virtual void OnEndCheckStep(bool IsClear, int ZoneId) = 0;
    // The player asked for the hint: shows it now and on every zone that opens later.
    virtual void ShowHint() { IsShowHint = true; }
    // Called once, right after the level object was created and before its start hooks. Hooks
    // every zone's end-of-check report to this level and leaves the first zones switched on.
    virtual void OnStartLevel() = 0;

    void Visit(FieldVisitor& v) override;

    // How many zones have been solved so far.
    int CurStep() const { return curStep; }

protected:
    virtual void CallAnim() = 0;
    // The zone at `index`, or nullptr when the list has no live zone there.
    ZoneController* ZoneAt(int index) const;
    int ZoneCount() const { return static_cast<int>(Zone.size()); }

    int curStep = 0;
    bool IsShowHint = false;
};

// Zones are solved one after another, in list order; exactly one is on at a time.
class OrderLevelController final : public LevelController {
    AHA_COMPONENT(OrderLevelController)
public:
    // A pass counts for the zone that is on, whatever ZoneId says.
    void OnEndCheckStep(bool IsClear, int ZoneId) override;
    // Also turns on the hint of the zone that is on now.
    void ShowHint() override;
    // Leaves every zone off except the first.
    void OnStartLevel() override;

protected:
    void CallAnim() override;
};

// Every zone is on from the start and may be solved in any order.
class NoOrderLevelController final : public LevelController {
    AHA_COMPONENT(NoOrderLevelController)
public:
    // A ZoneId outside the zone list is logged and ignored.
    void OnEndCheckStep(bool IsClear, int ZoneId) override;
    // Also turns on the hint of the first unsolved zone; after each solved step it moves on.
    void ShowHint() override;
    // Leaves every zone on, none solved.
    void OnStartLevel() override;

    // The animation step the solved zones so far select (0 before the first pass).
    int CurAnimationStep() const { return curAnimationStep; }

protected:
    void CallAnim() override;

private:
    void UpdateHint();

    std::vector<bool> passedSteps;
    int curAnimationStep = 0;
};

}  // namespace aha::game
