#pragma once
// The player's saved progress and preferences: current and highest level of each mode, the IQ
// score, the vibration switch, and the mode being played. Reads the store when it starts; every
// setter writes its key at once.

#include "engine/core/component.h"
#include "game/flow/game_types.h"

namespace aha {
class KeyValueStore;
}

namespace aha::game {

class DynamicDataController final : public Component {
    AHA_COMPONENT(DynamicDataController)
public:
    static DynamicDataController* Ins();

    int TotalLevelNum = 0;    // editor setting: number of Classic levels
    int TotalLevelIQNum = 0;  // editor setting: number of IQ levels
    bool IsDataLoaded = false;
    TypeLevel typeLevel = TypeLevel::Classic;  // the mode being played; not stored

    int CurLevel() const { return curLevel; }
    void SetCurLevel(int value);  // above the total or below 1: 1
    int CurLevelIQ() const { return curLevelIQ; }
    void SetCurLevelIQ(int value);
    int CurTopLevel() const { return curTopLevel; }
    void SetCurTopLevel(int value);  // only from the current value up to total + 1
    int CurTopLevelIQ() const { return curTopLevelIQ; }
    void SetCurTopLevelIQ(int value);
    int IQCurrent() const { return iqCurrent; }
    void SetIQCurrent(int value);
    bool IsVibrateOn() const { return isVibrateOn; }
    // Flips the switch, stores 1 or 0, returns the new state.
    bool TurnOnOffVibrate();

    void Visit(FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    KeyValueStore& Store();

    int curLevel = 1;
    int curLevelIQ = 1;
    int curTopLevel = 1;
    int curTopLevelIQ = 1;
    bool isVibrateOn = true;
    int iqCurrent = 1;
};

}  // namespace aha::game
