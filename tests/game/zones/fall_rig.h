#pragma once
// The real game booted on the fall fixtures (tests/fixtures/zones_fall): the game scene, one
// level opened through the gameplay controller, pointer helpers in canvas units (what the level
// templates are written in), and a record of what the level's zones report.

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

namespace aha::game::test {

inline std::string FallFixtures() {
    return std::string(AHA_TEST_FIXTURES) + "/zones_fall";
}

// World units per canvas unit: the canvas is 1920 units tall, the main camera 10 world units.
constexpr float kWorldPerCanvas = 10.0f / 1920.0f;

inline Vec2 CanvasToWorld(Vec2 canvas) {
    return {canvas.x * kWorldPerCanvas, canvas.y * kWorldPerCanvas};
}
inline Vec2 WorldToCanvas(Vec3 world) {
    return {world.x / kWorldPerCanvas, world.y / kWorldPerCanvas};
}

// The data folders handed out below, removed when the test process ends (after every
// application that wrote into them is gone).
struct FallDataFolders {
    std::vector<std::filesystem::path> Dirs;
    ~FallDataFolders() {
        std::error_code ec;
        for (const auto& dir : Dirs) std::filesystem::remove_all(dir, ec);
    }
};

inline app::AppOptions FallOptions(app::Backend display = app::Backend::Headless) {
    app::AppOptions o;
    o.Display = display;
    o.AssetsDir = FallFixtures();
    // A fresh data folder for every rig, so no stored setting leaks from one test to the next.
    static int serial = 0;
    static FallDataFolders folders;
    std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) /
        ("aha-fall-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(dir);
    folders.Dirs.push_back(dir);
    o.DataDir = dir.string();
    return o;
}

inline void RegisterForFallTests(ComponentRegistry& r) {
    RegisterGameComponents(r);
    RegisterFallZoneComponents(r);
}

struct Report {
    bool Cleared;
    int ZoneId;
    bool operator==(const Report&) const = default;
};

class FallRig {
public:
    // Boots the game and opens `level`; the zone is on (the level turned it on) and no frame
    // has run since, so a test may still change the level's data and turn the zone on again.
    explicit FallRig(int level, app::AppOptions options = FallOptions()) : app(std::move(options)) {
        app.RegisterComponents = RegisterForFallTests;
        booted = app.Boot();
        if (!booted) return;
        app.StepFrame();  // the game data reads the store
        gc = GameplayController::Ins();
        if (!gc) return;
        gc->OnLevelWin = [this] { ++wins; };
        gc->CreateLevel(level);
        ListenToZones();
    }

    bool Ok() const { return booted && gc && gc->CurLevel; }
    World& GetWorld() { return app.GetWorld(); }
    app::Application& App() { return app; }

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
        return Camera::Main(GetWorld())->WorldToScreenPoint(Vec3(CanvasToWorld(canvas))).xy();
    }
    void Down(Vec2 canvas) {
        app.Pointer().Down(ToScreen(canvas));
        app.StepFrame();
    }
    void Move(Vec2 canvas) {
        app.Pointer().Move(ToScreen(canvas));
        app.StepFrame();
    }
    void Up() {
        app.Pointer().Up(app.Pointer().Position());
        app.StepFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.StepFrame();
    }
    // Steps until the game clock reaches `seconds` (the level opened at about 1/60 s).
    void Until(double seconds) {
        while (GetWorld().GetTime().Now + 1e-9 < seconds) app.StepFrame();
    }
    double Now() { return GetWorld().GetTime().Now; }

    // Listens to every zone's reports on their way to the level. Run again after the level's
    // callbacks were replaced.
    void ListenToZones() {
        if (!gc || !gc->CurLevel) return;
        for (auto& zone : gc->CurLevel->Zone) {
            if (!zone) continue;
            auto forward = zone->OnZoneEndCheck;
            zone->OnZoneEndCheck = [this, forward](bool cleared, int id) {
                reports.push_back({cleared, id});
                if (forward) forward(cleared, id);
            };
        }
    }

    std::vector<Report> reports;
    int wins = 0;

private:
    app::Application app;
    bool booted = false;
    GameplayController* gc = nullptr;
};

}  // namespace aha::game::test
