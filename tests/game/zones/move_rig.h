#pragma once
// A booted game for the move zone's tests: the game rig on the fixture assets of
// tests/fixtures/zones_move, with the game's and the move zone's components and a data folder
// of its own. Pointer helpers take canvas units (1080 x 1920 reference, origin at the centre, y
// up), the units the fixture levels are written in; each pointer event is one fixed frame.
//
//     MoveRig rig;
//     rig.CreateLevel(2);
//     rig.Press(rig.ItemPos("Item0"));
//     rig.MoveTo({-150, 450});            // over the target: placed while the finger is down
//     rig.Release();

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/camera.h"
#include "engine/platform/pointer_input.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/zones/move_item_controller.h"
#include "game/zones/move_zone_components.h"
#include "game/zones/move_zone_controller.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/game/game_rig.h"

namespace aha::game::testing {

inline std::vector<ScenePatch> MoveScenes() {
    return {GameplayScene(6, 1)};
}

// The generated fixture assets, for an Application of a test's own (a level runner's); the
// pointer scripts of tests/fixtures/zones_move are in there too.
inline std::string MoveFixtureAssets() {
    static const std::string path = AssetsUntilExit("zones_move", MoveScenes());
    return path;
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

class MoveRig : public GameRig {
public:
    explicit MoveRig(MoveRigOptions options = {})
        : GameRig({.Stored = std::move(options.Stored),
                   .Fixture = "zones_move",
                   .Scenes = MoveScenes(),
                   .Register = RegisterMoveZoneComponents,
                   .Display = options.Display,
                   .Width = options.Width,
                   .Height = options.Height}) {
        CountWins(wins);
    }

    int Wins() const { return wins; }

    // Creates the level and runs its first frame (start hooks: items take their start positions).
    void CreateLevel(int number) {
        GameRig::CreateLevel(number);
        Frames(1);
    }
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

    // ---- pointer, in canvas units ----
    void Press(Vec2 canvas) {
        App().Pointer().Down(ToScreen(canvas));
        Frames(1);
    }
    void MoveTo(Vec2 canvas) {
        App().Pointer().Move(ToScreen(canvas));
        Frames(1);
    }
    // Moves in `steps` equal frames from where the pointer is to `canvas`.
    void SlideTo(Vec2 canvas, int steps) {
        Vec2 from = App().Pointer().Position();
        Vec2 to = ToScreen(canvas);
        for (int i = 1; i <= steps; ++i) {
            App().Pointer().Move(from +
                                 (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frames(1);
        }
    }
    // Press at `from`, slide to `to`, release there.
    void Drag(Vec2 from, Vec2 to, int steps = 10) {
        Press(from);
        SlideTo(to, steps);
        Release();
    }
    Vec2 ToScreen(Vec2 canvas) { return GameRig::ToScreen(CanvasToWorld(canvas)); }

private:
    int wins = 0;
};

}  // namespace aha::game::testing
