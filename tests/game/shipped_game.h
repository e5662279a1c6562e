#pragma once
// The shipped game for tests: the real scene, screens, levels and sounds from assets/, booted
// headless (or offscreen, for pictures) on a fresh data folder, through the loading bar to the
// home screen. Helpers pick a mode as the home screen does, press and release through the
// pointer, and play a level's own solution script frame by frame.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/application.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/platform/input_script.h"
#include "engine/platform/pointer_input.h"
#include "engine/platform/script_player.h"
#include "engine/render/render_service.h"
#include "engine/render/renderer.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/gameplay_controller.h"
#include "game/game_components.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/gameplay_ui_controller.h"
#include "game/ui/home_screen_components.h"
#include "game/ui/home_ui_controller.h"
#include "game/ui/ui_config.h"
#include "tests/game/game_rig.h"

namespace aha::game::testing {

inline const std::string kShippedAssets = std::string(AHA_SOURCE_DIR) + "/assets";

struct ShippedGameOptions {
    app::Backend Display = app::Backend::Headless;
    int Width = 0, Height = 0;  // offscreen size in pixels; 0: the default
    // Runs after the boot and before the first frame (the scene's start hooks): a test can swap
    // a service there.
    std::function<void(app::Application&)> BeforeStart;
};

class ShippedGame {
public:
    explicit ShippedGame(const ShippedGameOptions& options = {})
        : app(Options(data.Path().string(), options)) {
        GameplayController::BootScreens = BootScreens;
        app.RegisterComponents = [](ComponentRegistry& r) { RegisterGameComponents(r); };
        ok = app.Boot();
        if (ok && options.BeforeStart) options.BeforeStart(app);
        // Through the loading bar to the home screen, from where a player picks a mode.
        ok = ok && FramesUntil([this] { return Shown(UIConfig::Home); }, 900) > 0;
    }
    ~ShippedGame() { GameplayController::BootScreens = nullptr; }
    ShippedGame(const ShippedGame&) = delete;
    ShippedGame& operator=(const ShippedGame&) = delete;

    LogCapture Log;
    bool ok = false;

    app::Application& App() { return app; }
    World& GetWorld() { return app.GetWorld(); }
    render::Renderer* Renderer() { return render::FindRenderer(app.GetWorld()); }
    GameplayController& Gameplay() { return *GameplayController::Ins(); }
    GameplayUIController* Screen() {
        return dynamic_cast<GameplayUIController*>(
            CanvasManager::Ins()->Loaded(UIConfig::Gameplay));
    }
    // Whether the screen `name` has been opened and is showing now.
    bool Shown(const char* name) {
        BaseUIMenu* ui = CanvasManager::Ins() ? CanvasManager::Ins()->Loaded(name) : nullptr;
        return ui && ui->GetGameObject().ActiveInHierarchy();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.StepFrame();
    }
    // Steps until `done` holds, at most `limit` frames; returns how many were stepped, or -1.
    int FramesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            app.StepFrame();
            if (done()) return i;
        }
        return -1;
    }
    // Picks `mode` on the home screen with `level` stored as the mode's current level, as a
    // player would, and steps one frame.
    void Open(TypeLevel mode, int level) {
        DynamicDataController& progress = *DynamicDataController::Ins();
        auto* home =
            dynamic_cast<HomeUIController*>(CanvasManager::Ins()->OpenUI(UIConfig::Home, {}, 99));
        ASSERT_NE(home, nullptr);
        if (mode == TypeLevel::IQ) {
            progress.SetCurLevelIQ(level);
            home->iqBtnOnClick();
        } else {
            progress.SetCurLevel(level);
            home->ClassicBtnOnClick();
        }
        Frames(1);
    }

    void Press(Vec3 world) {
        app.Pointer().Down(ToScreen(world));
        Frames(1);
    }
    void Release() {
        app.Pointer().Up(app.Pointer().Position());
        Frames(1);
    }
    // Plays a shipped level's own solution ("Levels/Level1.solution.json") from the next frame.
    void Solve(const std::string& file) {
        InputScriptResult script = LoadInputScript(kShippedAssets + "/" + file);
        ASSERT_TRUE(script.Ok) << script.Error;
        World* w = &app.GetWorld();
        ScriptPlayer player(
            std::move(script.Script),
            {.WorldToScreen =
                 [w](Vec2 p) { return Camera::Main(*w)->WorldToScreenPoint(Vec3(p)).xy(); },
             .StartFrame = app.FrameCount() + 1});
        while (app.FrameCount() < player.EndFrame()) {
            player.Feed(app.FrameCount() + 1, app.Pointer());
            app.StepFrame();
        }
    }

private:
    Vec2 ToScreen(Vec3 world) {
        return Camera::Main(app.GetWorld())->WorldToScreenPoint(world).xy();
    }
    static app::AppOptions Options(const std::string& dataDir, const ShippedGameOptions& options) {
        app::AppOptions o;
        o.Display = options.Display;
        o.Width = options.Width;
        o.Height = options.Height;
        o.AssetsDir = kShippedAssets;
        o.DataDir = dataDir;
        return o;
    }

    RigFolder data;  // outlives the application, whose store lives in it
    app::Application app;
};

}  // namespace aha::game::testing
