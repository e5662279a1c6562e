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
    // This World's controller (the one whose Awake ran last), or nullptr when there is none.
    static DynamicDataController* Ins();

    int TotalLevelNum = 0;    // editor setting: number of Classic levels
    int TotalLevelIQNum = 0;  // editor setting: number of IQ levels
    bool IsDataLoaded = false;
    TypeLevel typeLevel = TypeLevel::Classic;  // the mode being played; not stored

    // The getters read what Start loaded (1 and on before it); each setter may be called once the
    // object is in the World and writes its key to the settings store before it returns (an
    // in-memory store, with a warning, when the World has none).
    int CurLevel() const { return curLevel; }
    void SetCurLevel(int value);  // above the Classic total or below 1: 1
    int CurLevelIQ() const { return curLevelIQ; }
    void SetCurLevelIQ(int value);  // above the IQ total or below 1: 1
    int CurTopLevel() const { return curTopLevel; }
    // Only from the current value up to total + 1; anything else is ignored and not stored.
    void SetCurTopLevel(int value);
    int CurTopLevelIQ() const { return curTopLevelIQ; }
    void SetCurTopLevelIQ(int value);  // as SetCurTopLevel, against the IQ total
    // SetCurLevel and SetCurTopLevel (SetCurLevelIQ and SetCurTopLevelIQ for IQ) with one store
    // write: what a win stores, so that a game killed then keeps both or neither.
    void SetCurAndTopLevel(TypeLevel mode, int value);
    int IQCurrent() const { return iqCurrent; }
    void SetIQCurrent(int value);  // stored as given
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
