#pragma once
// The real game booted on the erase fixtures (tests/fixtures/zones_erase): the game scene, one
// level opened through the gameplay controller, pointer helpers in world units, and a record of
// every attempt the level's zones report.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/platform/pointer_input.h"
#include "engine/platform/vibrator.h"
#include "engine/render/line_renderer.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/game_components.h"
#include "game/zones/erase_zone_components.h"
#include "tests/engine/platform/temp_folder.h"

namespace aha::game::test {

inline std::string EraseFixtures() {
    return std::string(AHA_TEST_FIXTURES) + "/zones_erase";
}

inline app::AppOptions EraseOptions(app::Backend display = app::Backend::Headless, int width = 0,
                                    int height = 0) {
    app::AppOptions o;
    o.Display = display;
    o.AssetsDir = EraseFixtures();
    o.Width = width;
    o.Height = height;
    // A fresh data folder for every rig: stored settings (vibration) start at their defaults.
    static int serial = 0;
    std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) /
        ("aha-erase-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(dir);
    o.DataDir = dir.string();
    aha::test::RemoveAtExit(o.DataDir);
    return o;
}

inline void RegisterForEraseTests(ComponentRegistry& r) {
    RegisterGameComponents(r);
    RegisterEraseZoneComponents(r);
}

struct Report {
    bool Cleared;
    int ZoneId;
    bool operator==(const Report&) const = default;
};

inline void PrintTo(const Report& r, std::ostream* os) {
    *os << (r.Cleared ? "cleared" : "not cleared") << " (zone " << r.ZoneId << ")";
}

class EraseRig {
public:
    explicit EraseRig(int level, app::AppOptions options = EraseOptions())
        : app(std::move(options)) {
        app.RegisterComponents = RegisterForEraseTests;
        booted = app.Boot();
        if (!booted) return;
        app.StepFrame();  // the controller makes the erase texture, the game data reads the store
        gc = GameplayController::Ins();
        if (!gc) return;
        gc->OnLevelWin = [this] { ++wins; };
        gc->CreateLevel(level);
        // Listen to every zone's reports on their way to the level.
        if (gc->CurLevel) {
            for (auto& zone : gc->CurLevel->Zone) {
                if (!zone) continue;
                auto forward = zone->OnZoneEndCheck;
                zone->OnZoneEndCheck = [this, forward](bool cleared, int id) {
                    reports.push_back({cleared, id});
                    if (forward) forward(cleared, id);
                };
            }
        }
        app.StepFrame();  // the level's start hooks
    }

    bool Ok() const { return booted && gc && gc->CurLevel; }
    World& GetWorld() { return app.GetWorld(); }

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
    int Vibrations() { return GetWorld().GetService<Vibrator>()->VibrateCount(); }

    Vec2 ToScreen(Vec2 world) {
        return Camera::Main(GetWorld())->WorldToScreenPoint(Vec3(world)).xy();
    }
    void Down(Vec2 world) {
        at = world;
        app.Pointer().Down(ToScreen(world));
        app.StepFrame();
    }
    void Move(Vec2 world) {
        at = world;
        app.Pointer().Move(ToScreen(world));
        app.StepFrame();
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
        app.Pointer().Up(ToScreen(at));
        app.StepFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.StepFrame();
    }
    // Down at the first point, along the others in steps of at most `step`, up at the last.
    void Stroke(const std::vector<Vec2>& path, float step = 0.05f) {
        Down(path.front());
        for (size_t i = 1; i < path.size(); ++i) MoveTo(path[i], step);
        Up();
    }

    app::Application app;
    GameplayController* gc = nullptr;
    std::vector<Report> reports;
    int wins = 0;

private:
    bool booted = false;
    Vec2 at;
};

}  // namespace aha::game::test
