#include "game/flow/dynamic_data_controller.h"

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

void DynamicDataController::Awake() { SingleInstance<DynamicDataController>::Register(this); }

void DynamicDataController::OnDestroy() { SingleInstance<DynamicDataController>::Unregister(this); }

KeyValueStore& DynamicDataController::Store() {
    World& world = GetWorld();
    if (KeyValueStore* store = world.GetService<KeyValueStore>()) return *store;
    // A scene run without the app's services (a tool, a test) still plays; progress is not kept.
    log::Warning("DynamicDataController: no settings store; progress is kept in memory only");
    return world.SetService<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
}

void DynamicDataController::Start() {
    KeyValueStore& store = Store();
    curLevel = store.GetInt("CurLevel", 1);
    curTopLevel = store.GetInt("CurTopLevel", 1);
    curLevelIQ = store.GetInt("CurLevelIQ", 1);
    curTopLevelIQ = store.GetInt("CurTopLevelIQ", 1);
    iqCurrent = store.GetInt("IQCurrent", 1);
    isVibrateOn = store.GetInt("IsVibrateOn", 1) == 1;
    IsDataLoaded = true;
}

void DynamicDataController::SetCurLevel(int value) {
    curLevel = value > TotalLevelNum ? 1 : value;
    Store().SetInt("CurLevel", curLevel);
}

void DynamicDataController::SetCurLevelIQ(int value) {
    curLevelIQ = value > TotalLevelIQNum ? 1 : value;
    Store().SetInt("CurLevelIQ", curLevelIQ);
}

void DynamicDataController::SetCurTopLevel(int value) {
    if (value < curTopLevel || value > TotalLevelNum + 1) return;
    curTopLevel = value;
    Store().SetInt("CurTopLevel", curTopLevel);
}

void DynamicDataController::SetCurTopLevelIQ(int value) {
    if (value < curTopLevelIQ || value > TotalLevelIQNum + 1) return;
    curTopLevelIQ = value;
    Store().SetInt("CurTopLevelIQ", curTopLevelIQ);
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
