// The whole game as a new player meets it: a fresh data folder, the loading bar, the home screen,
// Classic, two levels solved with their own solution scripts through the gameplay screen, the
// next-level button, and a restart that remembers where the player got to.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>

#include "app/application.h"
#include "engine/assets/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/platform/input_script.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/pointer_input.h"
#include "engine/platform/script_player.h"
#include "engine/ui/button.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/game_components.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/gameplay_ui_controller.h"
#include "game/ui/home_screen_components.h"
#include "game/ui/ui_config.h"
#include "tests/engine/platform/temp_folder.h"

namespace aha::app {
namespace {

namespace fs = std::filesystem;

const std::string kAssets = std::string(AHA_SOURCE_DIR) + "/assets";

struct Game {
    Application App;
    explicit Game(const std::string& dataDir) : App(Options(dataDir)) {
        game::GameplayController::BootScreens = game::BootScreens;
        App.RegisterComponents = [](ComponentRegistry& r) { game::RegisterGameComponents(r); };
        EXPECT_TRUE(App.Boot());
    }
    ~Game() { game::GameplayController::BootScreens = nullptr; }
    static AppOptions Options(const std::string& dataDir) {
        AppOptions o;
        o.Display = Backend::Headless;
        o.AssetsDir = kAssets;
        o.DataDir = dataDir;
        return o;
    }
    // Steps until `done` holds; false after `limit` frames.
    bool StepUntil(const std::function<bool()>& done, int limit = 900) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            App.StepFrame();
        }
        return done();
    }
    bool ScreenShown(const char* name) {
        game::CanvasManager* m = game::CanvasManager::Ins();
        game::BaseUIMenu* ui = m ? m->Loaded(name) : nullptr;
        return ui && ui->GetGameObject().ActiveInHierarchy();
    }
    // A tap on the centre of a button, as a finger would make it.
    void Tap(GameObject& button) {
        Vec3 corners[4];
        button.GetTransform().WorldCorners(corners);
        Camera* cam = Camera::Main(App.GetWorld());
        Vec2 p = cam->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f).xy();
        App.Pointer().Down(p);
        App.StepFrame();
        App.Pointer().Up(p);
        App.StepFrame();
    }
    void TapNamed(const char* screen, const char* path) {
        game::BaseUIMenu* ui = game::CanvasManager::Ins()->Loaded(screen);
        ASSERT_NE(ui, nullptr) << screen;
        Transform* t = ui->GetTransform().Find(path);
        ASSERT_NE(t, nullptr) << path;
        Tap(t->GetGameObject());
    }
    // Plays a level's solution script from now on, frame by frame.
    void Play(const std::string& file, int extraFrames) {
        InputScriptResult script = LoadInputScript(file);
        ASSERT_TRUE(script.Ok) << script.Error;
        ScriptPlayerDef def;
        def.StartFrame = App.FrameCount() + 1;
        World* w = &App.GetWorld();
        def.WorldToScreen = [w](Vec2 p) {
            return Camera::Main(*w)->WorldToScreenPoint(Vec3(p)).xy();
        };
        ScriptPlayer player(std::move(script.Script), def);
        while (App.FrameCount() < player.EndFrame() + extraFrames) {
            player.Feed(App.FrameCount() + 1, App.Pointer());
            App.StepFrame();
        }
    }
    game::GameplayUIController* Screen() {
        return static_cast<game::GameplayUIController*>(
            game::CanvasManager::Ins()->Loaded(game::UIConfig::Gameplay));
    }
    bool NextShown() {
        game::GameplayUIController* s = Screen();
        return s && s->NextLevelButton && s->NextLevelButton->GetGameObject().ActiveInHierarchy();
    }
};

TEST(GameFlow, ANewPlayerSolvesTwoLevelsAndComesBackToTheThird) {
    aha::test::TempFolder folder;  // removed however the test ends
    std::string data = folder.Path().string();
    {
        Game game(data);
        ASSERT_TRUE(game.StepUntil([&] { return game.ScreenShown(game::UIConfig::Home); }));
        EXPECT_FALSE(game.ScreenShown(game::UIConfig::Loading))
            << "the loading screen hides itself";
        game.TapNamed(game::UIConfig::Home, "ClassicButton");
        ASSERT_TRUE(game.StepUntil(
            [&] { return static_cast<bool>(game::GameplayController::Ins()->CurLevel); }));
        EXPECT_EQ(game::GameplayController::Ins()->CurLevelId, 1);

        for (int level : {1, 2}) {
            SCOPED_TRACE("level " + std::to_string(level));
            game.Play(kAssets + "/Levels/Level" + std::to_string(level) + ".solution.json", 0);
            ASSERT_TRUE(game.StepUntil([&] { return game.NextShown(); }))
                << "won, then the next button";
            game.Tap(game.Screen()->NextLevelButton->GetGameObject());
            ASSERT_TRUE(game.StepUntil(
                [&] { return game::GameplayController::Ins()->CurLevelId == level + 1; }));
        }
        EXPECT_EQ(game::DynamicDataController::Ins()->CurLevel(), 3);
    }
    {
        Game again(data);
        ASSERT_TRUE(again.StepUntil([&] { return again.ScreenShown(game::UIConfig::Home); }));
        EXPECT_EQ(game::DynamicDataController::Ins()->CurLevel(), 3)
            << "progress survives the restart";
        again.TapNamed(game::UIConfig::Home, "ClassicButton");
        ASSERT_TRUE(again.StepUntil(
            [&] { return static_cast<bool>(game::GameplayController::Ins()->CurLevel); }));
        EXPECT_EQ(game::GameplayController::Ins()->CurLevelId, 3);
    }
}

// The next-level path in the middle of Classic, as a player takes it: level 7 won by its own
// solution, the gameplay screen's Next, and level 8 created and stored as both the current and
// the top level.
TEST(GameFlow, WinningClassicSevenAndTappingNextOpensLevelEight) {
    aha::test::TempFolder data;
    Game game(data.Path().string());
    ASSERT_TRUE(game.StepUntil([&] { return game.ScreenShown(game::UIConfig::Home); }));
    game::DynamicDataController& progress = *game::DynamicDataController::Ins();
    progress.SetCurLevel(7);
    progress.SetCurTopLevel(7);
    game.TapNamed(game::UIConfig::Home, "ClassicButton");
    game::GameplayController& gameplay = *game::GameplayController::Ins();
    ASSERT_TRUE(game.StepUntil([&] { return static_cast<bool>(gameplay.CurLevel); }));
    ASSERT_EQ(gameplay.CurLevelId, 7);

    game.Play(kAssets + "/Levels/Level7.solution.json", 0);
    ASSERT_TRUE(game.StepUntil([&] { return game.NextShown(); })) << "won, then the next button";
    game.Tap(game.Screen()->NextLevelButton->GetGameObject());
    ASSERT_TRUE(game.StepUntil([&] { return gameplay.CurLevelId != 7; }));

    EXPECT_EQ(gameplay.CurLevelId, 8);
    ASSERT_TRUE(gameplay.CurLevel);
    EXPECT_EQ(gameplay.CurLevel->GetGameObject().Name, "Level8");
    KeyValueStore& store = *game.App.GetWorld().GetService<KeyValueStore>();
    EXPECT_EQ(store.GetInt("CurLevel", 0), 8);
    EXPECT_EQ(store.GetInt("CurTopLevel", 0), 8);
}

// A win is stored the moment it happens. Each session below ends right after the moment that
// matters, with no further frame and no quit, as a killed process would: every store write is
// durable when its setter returns, so whatever the next boot finds was stored by then.
TEST(GameFlow, AWinIsKeptAtOnceWhateverThePlayerDoesNext) {
    aha::test::TempFolder folder;  // removed however the test ends
    std::string data = folder.Path().string();
    auto tickShown = [](Game& g) {
        game::GameplayUIController* s = g.Screen();
        return s && s->WinTick && s->WinTick->GetGameObject().ActiveInHierarchy();
    };
    {
        // Classic 1 is won; the player leaves through Settings -> Home before the next button.
        Game game(data);
        ASSERT_TRUE(game.StepUntil([&] { return game.ScreenShown(game::UIConfig::Home); }));
        game.TapNamed(game::UIConfig::Home, "ClassicButton");
        game.Play(kAssets + "/Levels/Level1.solution.json", 0);
        ASSERT_TRUE(game.StepUntil([&] { return tickShown(game); }));
        game.Tap(game.Screen()->SettingButton->GetGameObject());
        ASSERT_TRUE(game.StepUntil([&] { return game.ScreenShown(game::UIConfig::Setting); }));
        for (int i = 0; i < 35; ++i) game.App.StepFrame();  // the popup has popped in
        game.TapNamed(game::UIConfig::Setting, "Box/HomeButton");
        ASSERT_TRUE(game.StepUntil([&] { return game.ScreenShown(game::UIConfig::Home); }));
        for (int i = 0; i < 120; ++i) game.App.StepFrame();  // well past the 1.5 s win wait
        EXPECT_FALSE(game.ScreenShown(game::UIConfig::Gameplay))
            << "the gameplay screen closed with Home";
        EXPECT_FALSE(game.NextShown()) << "the won level's next step never ran";
        EXPECT_EQ(game::DynamicDataController::Ins()->CurLevel(), 2);
    }
    int iq = 0;
    {
        // Killed right after the tick of Classic 2; then IQ 1 is won and killed on its popup.
        Game game(data);
        ASSERT_TRUE(game.StepUntil([&] { return game.ScreenShown(game::UIConfig::Home); }));
        game.TapNamed(game::UIConfig::Home, "ClassicButton");
        EXPECT_EQ(game::GameplayController::Ins()->CurLevelId, 2);
        game.Play(kAssets + "/Levels/Level2.solution.json", 0);
        ASSERT_TRUE(game.StepUntil([&] { return tickShown(game); }));
    }
    {
        Game game(data);
        ASSERT_TRUE(game.StepUntil([&] { return game.ScreenShown(game::UIConfig::Home); }));
        EXPECT_EQ(game::DynamicDataController::Ins()->CurLevel(), 3) << "the win survived the kill";
        game.TapNamed(game::UIConfig::Home, "IQButton");
        game.Play(kAssets + "/LevelsIQ/Level1.solution.json", 0);
        ASSERT_TRUE(game.StepUntil([&] { return game.ScreenShown(game::UIConfig::Win); }));
        iq = game::DynamicDataController::Ins()->IQCurrent();
        EXPECT_GE(iq, 31);
        EXPECT_LE(iq, 50);
    }
    {
        Game game(data);
        ASSERT_TRUE(game.StepUntil([&] { return game.ScreenShown(game::UIConfig::Home); }));
        EXPECT_EQ(game::DynamicDataController::Ins()->IQCurrent(), iq)
            << "raised once for the one win";
        game.TapNamed(game::UIConfig::Home, "IQButton");
        EXPECT_EQ(game::GameplayController::Ins()->CurLevelId, 2) << "IQ 1 is not offered again";
    }
}

#ifdef AHA_GAME_BINARY
// The same with a real process: the game runs on its own, a player's script wins Classic 1, and
// the process is killed as soon as the win is reported, with the level's tick on the screen and
// before any Next. The next boot starts at level 2.
TEST(GameFlow, AWinSurvivesTheGameBeingKilledRightAfterIt) {
    aha::test::TempFolder folder;  // removed however the test ends
    const fs::path& root = folder.Path();
    const fs::path script = root / "win.input";
    const fs::path data = root / "data";
    {
        // Through loading to home, Classic, then Classic 1's own solution stroke.
        std::ofstream out(script);
        out << "wait 180\ntap 540,820\nwait 60\ndrag 30 240,848 840,848\n";
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        // Without ads: an app-open ad would take the script's taps.
        ::execl(AHA_GAME_BINARY, AHA_GAME_BINARY, "--headless", "--ads", "off", "--assets",
                kAssets.c_str(), "--replay", script.c_str(), "--frames", "2000000000", "--data-dir",
                data.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    auto won = [&] {
        std::ifstream events(data / "events.jsonl");
        std::string line;
        while (std::getline(events, line)) {
            if (line.find("vexo_win_level_1") != std::string::npos) return true;
        }
        return false;
    };
    bool sawWin = false;
    for (int i = 0; i < 4000 && !sawWin; ++i) {
        sawWin = won();
        if (!sawWin) ::usleep(5000);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(sawWin) << "the game never reported the win";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game stopped on its own, status " << status;
    {
        Game again(data.string());
        ASSERT_TRUE(again.StepUntil([&] { return again.ScreenShown(game::UIConfig::Home); }));
        EXPECT_EQ(game::DynamicDataController::Ins()->CurLevel(), 2);
    }
}
#endif

}  // namespace
}  // namespace aha::app
