#pragma once
// The real game booted on the erase fixtures (tests/fixtures/zones_erase) through the game rig:
// the game scene, one level opened through the gameplay controller, pointer helpers in world
// units, and a record of every attempt the level's zones report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "engine/render/line_renderer.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/zones/erase_zone_components.h"
#include "tests/game/game_rig.h"

namespace aha::game::test {

using Report = testing::ZoneReport;

inline std::vector<testing::ScenePatch> EraseScenes() {
    return {testing::GameplayScene(5, 1)};
}

inline testing::RigOptions EraseOptions(app::Backend display = app::Backend::Headless,
                                        int width = 0, int height = 0) {
    return {.Fixture = "zones_erase",
            .Scenes = EraseScenes(),
            .Register = RegisterEraseZoneComponents,
            .Display = display,
            .Width = width,
            .Height = height};
}

// The generated fixture assets, for an Application of a test's own (a level runner's).
inline std::string EraseFixtures() {
    static const std::string path = testing::AssetsUntilExit("zones_erase", EraseScenes());
    return path;
}

inline app::AppOptions EraseAppOptions() {
    return testing::OptionsUntilExit(EraseFixtures());
}

inline void RegisterForEraseTests(ComponentRegistry& r) {
    RegisterGameComponents(r);
    RegisterEraseZoneComponents(r);
}

class EraseRig : public testing::GameRig {
public:
    explicit EraseRig(int level, const testing::RigOptions& options = EraseOptions())
        : GameRig(options) {
        // The rig's first frame has run: the controller made the erase texture, the game data
        // read the store.
        gc = &Gameplay();
        CountWins(wins);
        CreateLevel(level);
        RecordZoneReports(reports);
        Frames(1);  // the level's start hooks
    }

    bool Ok() const { return gc && gc->CurLevel; }

    template <class T = EraseZoneController>
    T* Zone(int index = 0) {
        ZoneController* z =
            gc && gc->CurLevel ? gc->CurLevel->Zone[static_cast<size_t>(index)].Get() : nullptr;
        return dynamic_cast<T*>(z);
    }
    GameObject* Object(const std::string& name, int zone = 0) {
        EraseZoneController* z = Zone(zone);
        if (!z) return nullptr;
        for (const auto& child : z->GetGameObject().Children()) {
            if (child->Name == name) return child.get();
        }
        return nullptr;
    }
    render::LineRenderer* Line() { return gc ? gc->EraseLine.Get() : nullptr; }

    void Down(Vec2 world) {
        at = world;
        Press(world);
    }
    void Move(Vec2 world) {
        at = world;
        GameRig::MoveTo(world);
    }
    // Moves in straight steps of at most `step` world units to `world`.
    void MoveTo(Vec2 world, float step = 0.05f) {
        Vec2 from = at;
        float length = std::sqrt((world.x - from.x) * (world.x - from.x) +
                                 (world.y - from.y) * (world.y - from.y));
        int n = std::max(1, static_cast<int>(std::ceil(length / step)));
        for (int i = 1; i <= n; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(n);
            Move({from.x + (world.x - from.x) * t, from.y + (world.y - from.y) * t});
        }
    }
    void Up() {
        App().Pointer().Up(ToScreen(at));
        Frames(1);
    }
    // Down at the first point, along the others in steps of at most `step`, up at the last.
    void Stroke(const std::vector<Vec2>& path, float step = 0.05f) {
        Down(path.front());
        for (size_t i = 1; i < path.size(); ++i) MoveTo(path[i], step);
        Up();
    }

    GameplayController* gc = nullptr;
    std::vector<Report> reports;
    int wins = 0;

private:
    Vec2 at;
};

}  // namespace aha::game::test
