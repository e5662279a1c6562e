#pragma once
// A booted game for the move zone's tests: the real Application, headless, on the fixture assets
// of tests/fixtures/zones_move, with the game's and the move zone's components and a data folder
// of its own. Pointer helpers take canvas units (1080 x 1920 reference, origin at the centre, y
// up), the units the fixture levels are written in; each pointer event is one fixed frame.
//
//     MoveRig rig;
//     rig.CreateLevel(2);
//     rig.Press(rig.ItemPos("Item0"));
//     rig.MoveTo({-150, 450});            // over the target: placed while the finger is down
//     rig.Release();

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "engine/assets/component_registry.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/pointer_input.h"
#include "engine/platform/vibrator.h"
#include "engine/ui/canvas.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/game_components.h"
#include "game/zones/move_item_controller.h"
#include "game/zones/move_zone_components.h"
#include "game/zones/move_zone_controller.h"
#include "tests/engine/platform/temp_folder.h"

namespace aha::game::testing {

inline std::string MoveFixtureAssets() {
    return std::string(AHA_TEST_FIXTURES) + "/zones_move";
}

inline void RegisterForMoveTests(ComponentRegistry& r) {
    RegisterGameComponents(r);
    RegisterMoveZoneComponents(r);
}

struct MoveRigOptions {
    std::vector<std::pair<std::string, int>> Stored;  // settings written before the data reads them
    app::Backend Display = app::Backend::Headless;
    int Width = 0, Height = 0;
};

class MoveRig {
public:
    explicit MoveRig(MoveRigOptions options = {}) : app(OptionsFor(folder.Path(), options)) {
        app.RegisterComponents = RegisterForMoveTests;
        if (!app.Boot()) throw std::runtime_error("the fixture scene did not boot; see the log");
        for (const auto& [key, value] : options.Stored) Store().SetInt(key, value);
        Frames(1);  // start hooks: the game data reads the store
        Gameplay().OnLevelWin = [this] { ++wins; };
    }

    LogCapture Log;

    app::Application& App() { return app; }
    World& GetWorld() { return app.GetWorld(); }
    GameplayController& Gameplay() { return Need(GameplayController::Ins(), "GameplayController"); }
    DynamicDataController& Data() {
        return Need(DynamicDataController::Ins(), "DynamicDataController");
    }
    KeyValueStore& Store() { return Need(GetWorld().GetService<KeyValueStore>(), "KeyValueStore"); }
    int Vibrations() { return Need(GetWorld().GetService<Vibrator>(), "Vibrator").VibrateCount(); }
    int Wins() const { return wins; }

    // Creates the level and runs its first frame (start hooks: items take their start positions).
    void CreateLevel(int number) {
        Gameplay().CreateLevel(number);
        Frames(1);
    }
    LevelController& Level() { return Need(Gameplay().CurLevel.Get(), "live level"); }
    MoveZoneController& Zone() {
        return Need(Level().GetGameObject().GetComponentInChildren<MoveZoneController>(true),
                    "move zone");
    }
    GameObject& Object(const std::string& name) {
        return Need(GetWorld().Find(name), name.c_str());
    }
    // Objects that may be inactive (a placed item, a hidden hint).
    GameObject& AnyObject(const std::string& name) {
        GameObject* found = nullptr;
        GetWorld().ForEachObject([&](GameObject& o) {
            if (!found && o.Name == name) found = &o;
        });
        return Need(found, name.c_str());
    }
    MoveItemController& Item(const std::string& name) {
        return Need(AnyObject(name).GetComponent<MoveItemController>(), "MoveItemController");
    }
    // An item's anchored position: canvas units, as the fixtures place it.
    Vec2 ItemPos(const std::string& name) {
        return AnyObject(name).GetTransform().AnchoredPosition();
    }

    // ---- frames and pointer ----
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.StepFrame();
    }
    void Press(Vec2 canvas) {
        app.Pointer().Down(ToScreen(canvas));
        Frames(1);
    }
    void MoveTo(Vec2 canvas) {
        app.Pointer().Move(ToScreen(canvas));
        Frames(1);
    }
    // Moves in `steps` equal frames from where the pointer is to `canvas`.
    void SlideTo(Vec2 canvas, int steps) {
        Vec2 from = app.Pointer().Position();
        Vec2 to = ToScreen(canvas);
        for (int i = 1; i <= steps; ++i) {
            app.Pointer().Move(from +
                               (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frames(1);
        }
    }
    void Release() {
        app.Pointer().Up(app.Pointer().Position());
        Frames(1);
    }
    // Press at `from`, slide to `to`, release there.
    void Drag(Vec2 from, Vec2 to, int steps = 10) {
        Press(from);
        SlideTo(to, steps);
        Release();
    }

    Vec2 CanvasToWorld(Vec2 canvas) {
        ui::Canvas* root = GetWorld().FindObjectOfType<ui::Canvas>();
        if (!root) throw std::runtime_error("the scene has no canvas");
        root->UpdateLayout();
        return root->GetTransform().Position().xy() + canvas * root->WorldUnitsPerCanvasUnit();
    }
    Vec2 ToScreen(Vec2 canvas) {
        return Need(Camera::Main(GetWorld()), "main camera")
            .WorldToScreenPoint(Vec3(CanvasToWorld(canvas)))
            .xy();
    }

private:
    static app::AppOptions OptionsFor(const std::filesystem::path& data,
                                      const MoveRigOptions& options) {
        app::AppOptions o;
        o.Display = options.Display;
        o.Width = options.Width;
        o.Height = options.Height;
        o.AssetsDir = MoveFixtureAssets();
        o.DataDir = data.string();
        return o;
    }
    template <class T>
    static T& Need(T* p, const char* what) {
        if (!p) throw std::runtime_error(std::string("the game has no ") + what);
        return *p;
    }

    aha::test::TempFolder folder;  // outlives the application, whose store lives in it
    app::Application app;
    int wins = 0;
};

}  // namespace aha::game::testing
