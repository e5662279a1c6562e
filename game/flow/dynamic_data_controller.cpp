#include "game/flow/dynamic_data_controller.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/memory_key_value_store.h"
#include "game/flow/single_instance.h"

namespace aha::game {

DynamicDataController* DynamicDataController::Ins() {
    return SingleInstance<DynamicDataController>::Ins();
}

void DynamicDataController::Visit(FieldVisitor& v) {
    v("TotalLevelNum", TotalLevelNum);
    v("TotalLevelIQNum", TotalLevelIQNum);
}

void DynamicDataController::Awake() {
    SingleInstance<DynamicDataController>::Register(this);
}

void DynamicDataController::OnDestroy() {
    SingleInstance<DynamicDataController>::Unregister(this);
}

KeyValueStore& DynamicDataController::Store() {
    World& world = GetWorld();
    if (KeyValueStore* store = world.GetService<KeyValueStore>()) return *store;
    // A scene run without the app's services (a tool, a test) still plays; progress is not kept.
    log::Warning("DynamicDataController: no settings store; progress is kept in memory only");
    return world.SetService<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
}

namespace {

// A stored current level outside 1..total (an older build with more levels, a damaged store)
// would ask for a level that does not exist; it starts the mode over, as advancing past the last
// level does. The store keeps its value until the next level is stored.
int InRange(int stored, int total, const char* key) {
    if (stored >= 1 && (total < 1 || stored <= total)) return stored;
    log::Warning(std::string("DynamicDataController: stored ") + key + " " +
                 std::to_string(stored) + " is outside 1.." + std::to_string(total) +
                 "; playing level 1");
    return 1;
}

// The current level a setter stores: above the mode's total or below 1, the first.
int CurrentLevel(int value, int total) {
    return value > total || value < 1 ? 1 : value;
}

// The top level reached only rises, and stops one past the last level.
bool RaisesTop(int value, int top, int total) {
    return value >= top && value <= total + 1;
}

}  // namespace

void DynamicDataController::Start() {
    KeyValueStore& store = Store();
    curLevel = InRange(store.GetInt("CurLevel", 1), TotalLevelNum, "CurLevel");
    curTopLevel = store.GetInt("CurTopLevel", 1);
    curLevelIQ = InRange(store.GetInt("CurLevelIQ", 1), TotalLevelIQNum, "CurLevelIQ");
    curTopLevelIQ = store.GetInt("CurTopLevelIQ", 1);
    iqCurrent = store.GetInt("IQCurrent", 1);
    isVibrateOn = store.GetInt("IsVibrateOn", 1) == 1;
    IsDataLoaded = true;
}

void DynamicDataController::SetCurLevel(int value) {
    curLevel = CurrentLevel(value, TotalLevelNum);
    Store().SetInt("CurLevel", curLevel);
}

void DynamicDataController::SetCurLevelIQ(int value) {
    curLevelIQ = CurrentLevel(value, TotalLevelIQNum);
    Store().SetInt("CurLevelIQ", curLevelIQ);
}

void DynamicDataController::SetCurTopLevel(int value) {
    if (!RaisesTop(value, curTopLevel, TotalLevelNum)) return;
    curTopLevel = value;
    Store().SetInt("CurTopLevel", curTopLevel);
}

void DynamicDataController::SetCurTopLevelIQ(int value) {
    if (!RaisesTop(value, curTopLevelIQ, TotalLevelIQNum)) return;
    curTopLevelIQ = value;
    Store().SetInt("CurTopLevelIQ", curTopLevelIQ);
}

void DynamicDataController::SetCurAndTopLevel(TypeLevel mode, int value) {
    bool iq = mode == TypeLevel::IQ;
    int total = iq ? TotalLevelIQNum : TotalLevelNum;
    int& cur = iq ? curLevelIQ : curLevel;
    int& top = iq ? curTopLevelIQ : curTopLevel;
    const char* curKey = iq ? "CurLevelIQ" : "CurLevel";
    cur = CurrentLevel(value, total);
    if (!RaisesTop(value, top, total)) {
        Store().SetInt(curKey, cur);
        return;
    }
    top = value;
    Store().SetInts({{curKey, cur}, {iq ? "CurTopLevelIQ" : "CurTopLevel", top}});
}

void DynamicDataController::SetIQCurrent(int value) {
    iqCurrent = value;
    Store().SetInt("IQCurrent", iqCurrent);
}

bool DynamicDataController::TurnOnOffVibrate() {
    isVibrateOn = !isVibrateOn;
    Store().SetInt("IsVibrateOn", isVibrateOn ? 1 : 0);
    return isVibrateOn;
}

}  // namespace aha::game
