/*
 * Checks how level progress and the vibration setting pass between the controller and an in-memory
 * key-value store. A test that needs saved values puts them in the store first, then boots a small
 * world in which the controller loads them. Setters are judged by what the controller reports and
 * by what reached the store, since a refused value must not be written.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/memory_key_value_store.h"
#include "game/flow/dynamic_data_controller.h"

namespace aha::game {
namespace {

// Member order matters: `store` is created through `world`, so `world` has to be declared first.
// `data` stays null until Boot and then points into an object the world owns.
struct DataRig {
    World world;
    KeyValueStore& store = world.SetService<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
    DynamicDataController* data = nullptr;

    void Boot(int totalClassic = 10, int totalIQ = 6) {
        auto obj = world.CreateDetached("GameData");
        data = &obj->AddComponent<DynamicDataController>();
        // The totals go in while the object is still detached, so the controller has them before
        // it joins the world and checks stored levels against them.
        data->TotalLevelNum = totalClassic;
        data->TotalLevelIQNum = totalIQ;
        world.Attach(std::move(obj));
        world.Step(1.0f / 60);
    }
};

TEST(DynamicData, FirstRunStartsEverythingAtOneWithVibrationOn) {
    DataRig rig;
    rig.Boot();
    EXPECT_EQ(DynamicDataController::Ins(), rig.data);
    EXPECT_TRUE(rig.data->IsDataLoaded);
    EXPECT_EQ(rig.data->CurLevel(), 1);
    EXPECT_EQ(rig.data->CurTopLevel(), 1);
    EXPECT_EQ(rig.data->CurLevelIQ(), 1);
    EXPECT_EQ(rig.data->CurTopLevelIQ(), 1);
    EXPECT_EQ(rig.data->IQCurrent(), 1);
    EXPECT_TRUE(rig.data->IsVibrateOn());
    EXPECT_FALSE(rig.store.HasKey("CurLevel")) << "reading writes nothing";
}

TEST(DynamicData, CurrentLevelAboveTheTotalWrapsToOne) {
    DataRig rig;
    rig.Boot(10, 6);
    rig.data->SetCurLevel(10);
    EXPECT_EQ(rig.store.GetInt("CurLevel", -1), 10);
    rig.data->SetCurLevel(11);
    EXPECT_EQ(rig.data->CurLevel(), 1);
    EXPECT_EQ(rig.store.GetInt("CurLevel", -1), 1);
    rig.data->SetCurLevelIQ(7);
    EXPECT_EQ(rig.store.GetInt("CurLevelIQ", -1), 1);
}

TEST(DynamicData, TopLevelOnlyMovesUpToTotalPlusOne) {
    DataRig rig;
    rig.store.SetInt("CurTopLevel", 5);
    rig.Boot(10, 6);
    struct Case {
        int value;
        int expect;
        bool written;
    } cases[] = {{4, 5, false}, {12, 5, false}, {11, 11, true}, {11, 11, true}};
    // The cases share one controller and build on each other. Starting from 5, 4 is lower and 12
    // is past 10 + 1, so both are refused rather than clamped; 11 is accepted, and setting it
    // again still writes. Deleting the key first makes HasKey tell whether this call wrote.
    for (const Case& c : cases) {
        rig.store.DeleteKey("CurTopLevel");
        rig.data->SetCurTopLevel(c.value);
        EXPECT_EQ(rig.data->CurTopLevel(), c.expect) << c.value;
        EXPECT_EQ(rig.store.HasKey("CurTopLevel"), c.written) << c.value;
    }
}

TEST(DynamicData, VibrationIsOnOnlyForAStoredOne) {
    for (int stored : {0, 2}) {
        DataRig rig;
        rig.store.SetInt("IsVibrateOn", stored);
        rig.Boot();
        EXPECT_FALSE(rig.data->IsVibrateOn()) << stored;
        EXPECT_TRUE(rig.data->TurnOnOffVibrate());
        EXPECT_EQ(rig.store.GetInt("IsVibrateOn", -1), 1);
    }
}

TEST(DynamicData, StoredCurrentLevelsOutsideOneToTotalStartTheModeOver) {
    struct Case {
        // The last case is the smallest int, written as a subtraction because 2147483648 does not
        // fit in an int before the minus is applied.
        int stored;
        int expect;
    } cases[] = {{1, 1}, {10, 10}, {11, 1}, {40, 1}, {0, 1}, {-3, 1}, {-2147483647 - 1, 1}};
    for (const Case& c : cases) {
        DataRig rig;
        rig.store.SetInt("CurLevel", c.stored);
        rig.store.SetInt("CurLevelIQ", c.stored);
        rig.store.SetInt("IQCurrent", 137);
        rig.Boot(10, 10);
        EXPECT_EQ(rig.data->CurLevel(), c.expect) << c.stored;
        EXPECT_EQ(rig.data->CurLevelIQ(), c.expect) << c.stored;
        EXPECT_EQ(rig.data->IQCurrent(), 137);
        EXPECT_EQ(rig.store.GetInt("CurLevel", 0), c.stored)
            << "the store keeps its value until a level is stored";
    }
    DataRig rig;
    rig.Boot(10, 6);
    rig.data->SetCurLevel(-4);
    EXPECT_EQ(rig.store.GetInt("CurLevel", 0), 1) << "a setter never stores a number below 1";
}

}  // namespace
}  // namespace aha::game
