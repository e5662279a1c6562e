#pragma once
// A booted game for tests: the real Application, headless, on the fixture assets of
// tests/fixtures/game (see its README) or another fixture folder, with a scene generated from the
// shipped one (fixture_assets.h), the game's components and a fresh data folder, and helpers
// that press, drag and release through the PointerInput service, one fixed frame per pointer
// event. What a test asserts on is at hand: the log, the stored settings, the vibrations, the
// analytics events, the wins and the zones' reports.
//
//     GameRig rig({.Stored = {{"IsVibrateOn", 0}}});
//     rig.CreateLevel(1);
//     rig.Stroke({{-2.5f, 0}, {-1, 0}});      // world units
//     EXPECT_EQ(rig.Level().CurStep(), 1);

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/pointer_input.h"
#include "engine/platform/vibrator.h"
#include "engine/services/event_log.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton_graphic.h"
#include "engine/ui/canvas.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_anim_controller.h"
#include "game/flow/level_controller.h"
#include "game/flow/player_controller.h"
#include "game/flow/remote_config_manager.h"
#include "game/game_components.h"
#include "game/zones/draw_zone_controller.h"
#include "tests/game/fixture_assets.h"

namespace aha::game::testing {

// The game fixture's scene: the gameplay part of the shipped scene with 8 Classic and 6 IQ
// levels, and a button at canvas (0, 800) over the top of the one-zone level's touch area.
inline ScenePatch GameFixtureScene() {
    ScenePatch scene = GameplayScene(8, 6);
    scene.Add = {{"Canvas",
                  {{"name", "TopButton"},
                   {"layer", "UI"},
                   {"rect", {{"anchoredPosition", {0, 800}}, {"sizeDelta", {300, 150}}}},
                   {"components", {{{"type", "Image"}}, {{"type", "Button"}}}}}}};
    return scene;
}

// A data folder of its own, removed afterwards. Named after the test, the process and a count,
// so that two rigs of one test (the determinism check) and parallel test processes never share
// a store or an event log.
class RigFolder {
public:
    RigFolder() {
        static int count = 0;
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("aha-game-") + (info ? info->name() : "rig") + "-" +
                           std::to_string(::getpid()) + "-" + std::to_string(++count);
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~RigFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    RigFolder(const RigFolder&) = delete;
    RigFolder& operator=(const RigFolder&) = delete;
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

// Options for an Application of a test's own (a level runner's) on `assetsDir`: a fresh data
// folder that, like AssetsUntilExit's folders, lives until the test process ends.
inline app::AppOptions OptionsUntilExit(const std::string& assetsDir,
                                        app::Backend display = app::Backend::Headless) {
    static std::vector<std::unique_ptr<RigFolder>> folders;
    folders.push_back(std::make_unique<RigFolder>());
    app::AppOptions o;
    o.Display = display;
    o.AssetsDir = assetsDir;
    o.DataDir = folders.back()->Path().string();
    return o;
}

struct RigOptions {
    TypeLevel Mode = TypeLevel::Classic;
    // The remote switch that sends Classic levels to Levelss/.
    bool AlternateLevels = false;
    // Stored settings, written before the game data reads them ("CurLevel", "IsVibrateOn", ...).
    std::vector<std::pair<std::string, int>> Stored = {};
    // The folder under tests/fixtures the game runs on, the scenes generated into it and the one
    // booted.
    std::string Fixture = "game";
    std::vector<ScenePatch> Scenes = {GameFixtureScene()};
    std::string Scene = "Scenes/Game";
    // Components beyond the game's own (a zone kind's).
    std::function<void(ComponentRegistry&)> Register = nullptr;
    app::Backend Display = app::Backend::Headless;
    int Width = 0, Height = 0;  // offscreen size in pixels; 0: the default
};

// What a zone reported to its level: cleared or not, and its ZoneId.
struct ZoneReport {
    bool Cleared = false;
    int ZoneId = -1;
    bool operator==(const ZoneReport&) const = default;
};

inline void PrintTo(const ZoneReport& r, std::ostream* os) {
    *os << (r.Cleared ? "cleared" : "not cleared") << " (zone " << r.ZoneId << ")";
}

// A zone is on while its touch collider is enabled (every zone kind switches it with the zone).
inline bool IsOn(const DrawZoneController& zone) {
    return zone.CheckZone && zone.CheckZone->Enabled();
}
inline bool HintShown(const ZoneController& zone) {
    return zone.Hint && zone.Hint->ActiveSelf();
}

class GameRig {
public:
    explicit GameRig(const RigOptions& options = {})
        : assets(options.Fixture, options.Scenes), app(OptionsFor(folder.Path(), assets, options)) {
        app.RegisterComponents = [extra = options.Register](ComponentRegistry& r) {
            RegisterGameComponents(r);
            if (extra) extra(r);
        };
        if (!app.Boot()) throw std::runtime_error("the fixture scene did not boot; see the log");
        for (const auto& [key, value] : options.Stored) Store().SetInt(key, value);
        // Before the first frame: the remote settings hand their editor values to the service
        // as defaults then, and a failed fetch reads them back.
        if (options.AlternateLevels) Remote().IsChangeLevel = true;
        Data().typeLevel = options.Mode;
        Frames(1);  // start hooks: the game data reads the store
    }

    // Everything written to the log since the rig was made (the boot included).
    LogCapture Log;

    app::Application& App() { return app; }
    World& GetWorld() { return app.GetWorld(); }
    GameplayController& Gameplay() { return Need(GameplayController::Ins(), "GameplayController"); }
    DynamicDataController& Data() {
        return Need(DynamicDataController::Ins(), "DynamicDataController");
    }
    PlayerController& Player() { return Need(PlayerController::Ins(), "PlayerController"); }
    RemoteConfigManager& Remote() {
        return Need(RemoteConfigManager::Ins(), "RemoteConfigManager");
    }
    KeyValueStore& Store() { return Need(GetWorld().GetService<KeyValueStore>(), "KeyValueStore"); }
    int Vibrations() { return Need(GetWorld().GetService<Vibrator>(), "Vibrator").VibrateCount(); }
    // Names of the analytics events sent so far, in order.
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const auto& e : services::EventLog::ReadFile(app.EventLogPath())) {
            if (e.Service == "analytics") names.push_back(e.Name);
        }
        return names;
    }

    // The assets folder the game runs on (a copy of the fixture with its generated scenes).
    const std::filesystem::path& Assets() const { return assets.Path(); }

    // ---- levels ----
    void CreateLevel(int number) { Gameplay().CreateLevel(number); }
    // Counts the level wins the gameplay controller reports into `wins`, which must outlive
    // the rig's game.
    void CountWins(int& wins) {
        Gameplay().OnLevelWin = [&wins] { ++wins; };
    }
    // Records every report of the live level's zones into `reports` (which must outlive the
    // rig's game) on its way to the level. Run again after the level's callbacks were replaced.
    void RecordZoneReports(std::vector<ZoneReport>& reports) {
        LevelController* level = Gameplay().CurLevel.Get();
        if (!level) return;
        for (auto& zone : level->Zone) {
            if (!zone) continue;
            auto forward = zone->OnZoneEndCheck;
            zone->OnZoneEndCheck = [&reports, forward](bool cleared, int id) {
                reports.push_back({cleared, id});
                if (forward) forward(cleared, id);
            };
        }
    }
    LevelController& Level() { return Need(Gameplay().CurLevel.Get(), "live level"); }
    DrawZoneController& Zone(int index) {
        LevelController& level = Level();
        if (index < 0 || index >= static_cast<int>(level.Zone.size()))
            throw std::runtime_error("the level has no zone " + std::to_string(index));
        return Need(dynamic_cast<DrawZoneController*>(level.Zone[static_cast<size_t>(index)].Get()),
                    "draw zone");
    }
    skeleton::AnimationState& LevelAnimation() {
        return Need(Level().GetGameObject().GetComponentInChildren<skeleton::SkeletonGraphic>(),
                    "level skeleton")
            .GetAnimationState();
    }
    // The animation on track 0 of the live level, or "" when none.
    std::string CurrentAnimation() {
        skeleton::TrackEntry* entry = LevelAnimation().GetCurrent(0);
        return entry ? entry->GetAnimation().Name : "";
    }
    // Records every animation that starts on the live level's skeleton from now on, as
    // "a once" or "c loop". The level's "quest" is set by its start hook, after CreateLevel.
    std::shared_ptr<std::vector<std::string>> RecordAnimations() {
        auto played = std::make_shared<std::vector<std::string>>();
        LevelAnimation().AddListener(
            [played](skeleton::TrackEntry& entry, skeleton::TrackEvent event) {
                if (event != skeleton::TrackEvent::Start) return;
                played->push_back(entry.GetAnimation().Name + (entry.Loop ? " loop" : " once"));
            });
        return played;
    }

    // ---- frames and pointer (one frame per event) ----
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.StepFrame();
    }
    // Steps frames until `done` holds, at most `limit`; returns how many were stepped, or -1.
    int FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            app.StepFrame();
            if (done()) return i;
        }
        return -1;
    }
    void Press(Vec2 world) {
        app.Pointer().Down(ToScreen(world));
        Frames(1);
    }
    void MoveTo(Vec2 world) {
        app.Pointer().Move(ToScreen(world));
        Frames(1);
    }
    // A move to a screen position in pixels (bottom-left origin), for steps finer than a point.
    void MoveToScreen(Vec2 pixels) {
        app.Pointer().Move(pixels);
        Frames(1);
    }
    void Release() {
        app.Pointer().Up(app.Pointer().Position());
        Frames(1);
    }
    // Press at the first point, one move per further point, then release there.
    void Stroke(const std::vector<Vec2>& world) {
        if (world.empty()) return;
        Press(world.front());
        for (size_t i = 1; i < world.size(); ++i) MoveTo(world[i]);
        Release();
    }
    // A point given in canvas units (1080 x 1920 reference, origin at the centre), in world units.
    Vec2 CanvasToWorld(Vec2 canvas) {
        ui::Canvas* root = GetWorld().FindObjectOfType<ui::Canvas>();
        if (!root) throw std::runtime_error("the scene has no canvas");
        root->UpdateLayout();
        return root->GetTransform().Position().xy() + canvas * root->WorldUnitsPerCanvasUnit();
    }
    Vec2 ToScreen(Vec2 world) {
        return Need(Camera::Main(GetWorld()), "main camera").WorldToScreenPoint(Vec3(world)).xy();
    }

protected:
    template <class T>
    static T& Need(T* p, const char* what) {
        if (!p) throw std::runtime_error(std::string("the game has no ") + what);
        return *p;
    }

private:
    static app::AppOptions OptionsFor(const std::filesystem::path& data, const AssetsFolder& assets,
                                      const RigOptions& options) {
        app::AppOptions o;
        o.Display = options.Display;
        o.Width = options.Width;
        o.Height = options.Height;
        o.AssetsDir = assets.Path().string();
        o.DataDir = data.string();
        o.Scene = options.Scene;
        return o;
    }

    RigFolder folder;     // outlives the application, whose store and event log live in it
    AssetsFolder assets;  // outlives it too: templates and levels load from it while it runs
    app::Application app;
};

}  // namespace aha::game::testing
