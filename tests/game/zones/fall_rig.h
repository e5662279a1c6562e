#pragma once
// The real game booted on the fall fixtures (tests/fixtures/zones_fall) through the game rig:
// the game scene, one level opened through the gameplay controller, pointer helpers in canvas units
// (what the level templates are written in), and a record of what the level's zones report.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/pointer_input.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/game_components.h"
#include "game/zones/fall_item_controller.h"
#include "game/zones/fall_zone_components.h"
#include "game/zones/fall_zone_controller.h"
#include "tests/game/game_rig.h"

namespace aha::game::test {

// World units per canvas unit: the canvas is 1920 units tall, the main camera 10 world units.
constexpr float kWorldPerCanvas = 10.0f / 1920.0f;

inline Vec2 CanvasToWorld(Vec2 canvas) {
    return {canvas.x * kWorldPerCanvas, canvas.y * kWorldPerCanvas};
}
inline Vec2 WorldToCanvas(Vec3 world) {
    return {world.x / kWorldPerCanvas, world.y / kWorldPerCanvas};
}

inline std::vector<testing::ScenePatch> FallScenes() {
    return {testing::GameplayScene(3, 1)};
}

// The generated fixture assets, for an Application of a test's own (a level runner's).
inline std::string FallFixtures() {
    static const std::string path = testing::AssetsUntilExit("zones_fall", FallScenes());
    return path;
}

// Options for an Application of a test's own on the fall fixtures, with a fresh data folder so
// that no stored setting leaks from one test to the next. FallRig takes its display from them.
inline app::AppOptions FallOptions(app::Backend display = app::Backend::Headless) {
    return testing::OptionsUntilExit(FallFixtures(), display);
}

inline void RegisterForFallTests(ComponentRegistry& r) {
    RegisterGameComponents(r);
    RegisterFallZoneComponents(r);
}

using Report = testing::ZoneReport;

class FallRig : public testing::GameRig {
public:
    // Boots the game and opens `level`; the zone is on (the level turned it on) and no frame
    // has run since, so a test may still change the level's data and turn the zone on again.
    // Of `options` the rig takes the display and its size.
    explicit FallRig(int level, const app::AppOptions& options = FallOptions())
        : GameRig({.Fixture = "zones_fall",
                   .Scenes = FallScenes(),
                   .Register = RegisterFallZoneComponents,
                   .Display = options.Display,
                   .Width = options.Width,
                   .Height = options.Height}) {
        // The rig's first frame has run: the game data read the store.
        gc = &Gameplay();
        CountWins(wins);
        CreateLevel(level);
        ListenToZones();
    }

    bool Ok() const { return gc && gc->CurLevel; }

    FallZoneController* Zone(int index = 0) {
        if (!gc || !gc->CurLevel || index >= static_cast<int>(gc->CurLevel->Zone.size()))
            return nullptr;
        return dynamic_cast<FallZoneController*>(
            gc->CurLevel->Zone[static_cast<size_t>(index)].Get());
    }
    // A direct child of the zone's object by name (items, the bowl, the hint...).
    GameObject* Object(const std::string& name, int zone = 0) {
        FallZoneController* z = Zone(zone);
        if (!z) return nullptr;
        for (const auto& child : z->GetGameObject().Children()) {
            if (child->Name == name) return child.get();
        }
        return nullptr;
    }
    FallItemController* Item(const std::string& name) {
        GameObject* o = Object(name);
        return o ? o->GetComponent<FallItemController>() : nullptr;
    }
    // Where an object is, in canvas units.
    Vec2 At(const std::string& name) {
        GameObject* o = Object(name);
        return o ? WorldToCanvas(o->GetTransform().Position()) : Vec2{};
    }
    Vec2 BowlAt() {
        FallZoneController* z = Zone();
        return z && z->bowl ? WorldToCanvas(z->bowl->Position()) : Vec2{};
    }

    Vec2 ToScreen(Vec2 canvas) {
        return Camera::Main(GetWorld())->WorldToScreenPoint(Vec3(test::CanvasToWorld(canvas))).xy();
    }
    void Down(Vec2 canvas) {
        App().Pointer().Down(ToScreen(canvas));
        Frames(1);
    }
    void Move(Vec2 canvas) {
        App().Pointer().Move(ToScreen(canvas));
        Frames(1);
    }
    void Up() {
        App().Pointer().Up(App().Pointer().Position());
        Frames(1);
    }
    // Steps until the game clock reaches `seconds` (the level opened at about 1/60 s).
    void Until(double seconds) {
        while (GetWorld().GetTime().Now + 1e-9 < seconds) Frames(1);
    }
    double Now() { return GetWorld().GetTime().Now; }

    // Listens to every zone's reports on their way to the level. Run again after the level's
    // callbacks were replaced.
    void ListenToZones() { RecordZoneReports(reports); }

    std::vector<Report> reports;
    int wins = 0;

private:
    GameplayController* gc = nullptr;
};

}  // namespace aha::game::test
