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

    virtual void OnEndCheckStep(bool IsClear, int ZoneId) = 0;
    virtual void ShowHint() { IsShowHint = true; }
    // Called once, right after the level object was created and before its start hooks.
    virtual void OnStartLevel() = 0;

    void Visit(FieldVisitor& v) override;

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
    void OnEndCheckStep(bool IsClear, int ZoneId) override;
    void ShowHint() override;
    void OnStartLevel() override;

protected:
    void CallAnim() override;
};

// Every zone is on from the start and may be solved in any order.
class NoOrderLevelController final : public LevelController {
    AHA_COMPONENT(NoOrderLevelController)
public:
    void OnEndCheckStep(bool IsClear, int ZoneId) override;
    void ShowHint() override;
    void OnStartLevel() override;

    int CurAnimationStep() const { return curAnimationStep; }

protected:
    void CallAnim() override;

private:
    void UpdateHint();

    std::vector<bool> passedSteps;
    int curAnimationStep = 0;
};

}  // namespace aha::game
