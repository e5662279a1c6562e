// The ad layer through the real game: boot with the embedded test ad network, the app-open ad at
// start, a won level, the interstitial drawn over it (offscreen frame), its close and the next
// level; a hint paid by a rewarded ad, and an early close that gives none; and the no-fill and
// offline runs playing Classic 1 to 5 by their solution scripts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/application.h"
#include "engine/assets/component_registry.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/platform/input_script.h"
#include "engine/platform/pointer_input.h"
#include "engine/platform/script_player.h"
#include "engine/services/event_log.h"
#include "engine/services/mediation_sdk.h"
#include "engine/services/test_ad_network.h"
#include "game/ads/ad_manager.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/flow/zone_controller.h"
#include "game/game_components.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/gameplay_ui_controller.h"
#include "game/ui/home_screen_components.h"
#include "game/ui/ui_config.h"

namespace aha::game::testing {
namespace {

namespace fs = std::filesystem;

const std::string kAssets = std::string(AHA_SOURCE_DIR) + "/assets";

// Gives each game its own folder name, built from the process id and a counter, so games in one
// process or in parallel test processes do not share saved data. It does not create the folder.
class DataFolder {
public:
    DataFolder() {
        static int n = 0;
        path = fs::temp_directory_path() /
               ("aha-ads-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        // Process ids are reused, so a folder of the same name may be left from an earlier run.
        // Its saved progress would change the test.
        fs::remove_all(path);
    }
    ~DataFolder() {
        // The form with an error code does not report a failure by throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

struct AdGame {
    // Declared before App because App's options read its path. It is also destroyed after App, so
    // the folder is removed once the application is gone.
    DataFolder Data;
    app::Application App;

    AdGame(const std::string& ads, app::Backend backend)
        : App(Options(Data.path.string(), ads, backend)) {
        // The hook is static and has to be set before Boot. The destructor clears it again, or it
        // would stay set for later tests in the same process.
        GameplayController::BootScreens = BootScreens;
        App.RegisterComponents = [](ComponentRegistry& r) { RegisterGameComponents(r); };
        // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(App.Boot());
    }
    ~AdGame() { GameplayController::BootScreens = nullptr; }
    static app::AppOptions Options(const std::string& data, const std::string& ads,
                                   app::Backend backend) {
        app::AppOptions o;
        o.Display = backend;
        o.AssetsDir = kAssets;
        o.DataDir = data;
        if (backend == app::Backend::Offscreen) {
            // The software renderer draws every frame: small for the test, the docs' size for
            // pictures.
            bool pictures = std::getenv("AHA_ADS_SCREENSHOT") != nullptr;
            // Half the width and height means a quarter of the pixels to draw in each frame.
            o.Width = pictures ? 540 : 270;
            o.Height = pictures ? 960 : 480;
        }
        o.GameFlags.emplace_back("--ads", ads);
        return o;
    }
    // Must not be called in a game started with ads off, where this service is null.
    services::TestAdNetwork& Net() { return *App.GetWorld().GetService<services::TestAdNetwork>(); }
    // The condition is checked before each step, so one that already holds costs no frame, and
    // once more after the last step. A condition that is always false therefore runs exactly limit
    // frames, which some tests use as a plain wait.
    bool StepUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            App.StepFrame();
        }
        return done();
    }
    bool Showing(services::AdFormat format) {
        return Net().FullScreen() && Net().FullScreen()->Format == format;
    }
    // False as well when there is no canvas manager yet or the screen has not been loaded, so it
    // can be polled from the first frame on.
    bool ScreenShown(const char* name) {
        BaseUIMenu* ui = CanvasManager::Ins() ? CanvasManager::Ins()->Loaded(name) : nullptr;
        return ui && ui->GetGameObject().ActiveInHierarchy();
    }
    // The midpoint of two opposite corners is the centre of the target, which the main camera
    // turns into a screen point. Press and release go into separate frames so that the game sees
    // both.
    void Tap(GameObject& target) {
        Vec3 corners[4];
        target.GetTransform().WorldCorners(corners);
        Vec2 p =
            Camera::Main(App.GetWorld())->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f).xy();
        App.Pointer().Down(p);
        App.StepFrame();
        App.Pointer().Up(p);
        App.StepFrame();
    }
    // A tap on a part of the ad layer ("FullScreen/Close", "FullScreen/Continue", ...).
    void TapAd(const char* path) {
        GameObject* layer = App.GetWorld().Find("TestAds");
        // A fatal failure here leaves this helper only. The calling test goes on to its next line.
        ASSERT_NE(layer, nullptr);
        Transform* t = layer->GetTransform().Find(path);
        ASSERT_NE(t, nullptr) << path;
        Tap(t->GetGameObject());
    }
    // The cast is not checked, so the name must belong to a gameplay screen. The result may be
    // null when the screen is not loaded, which NextShown allows for.
    GameplayUIController* Screen() {
        return static_cast<GameplayUIController*>(CanvasManager::Ins()->Loaded(UIConfig::Gameplay));
    }
    bool NextShown() {
        GameplayUIController* s = Screen();
        return s && s->NextLevelButton && s->NextLevelButton->GetGameObject().ActiveInHierarchy();
    }
    // Replays a level's recorded solution through the pointer, so the level is won by the same
    // input path a player uses.
    void PlaySolution(int level) {
        InputScriptResult script =
            LoadInputScript(kAssets + "/Levels/Level" + std::to_string(level) + ".solution.json");
        ASSERT_TRUE(script.Ok) << script.Error;
        ScriptPlayerDef def;
        // The script begins with the next frame to run. At frame count 100 it starts at 101, and
        // the first Feed below passes 101 just before the step that makes it the current frame.
        def.StartFrame = App.FrameCount() + 1;
        World* w = &App.GetWorld();
        // Written with its namespace because the member function Screen would hide the type here.
        aha::Screen screen = aha::Screen::Of(*w);
        def.ScreenSize = {static_cast<float>(screen.Width), static_cast<float>(screen.Height)};
        // Script points in world space are converted when they are needed, through the camera as
        // it is at that moment.
        def.WorldToScreen = [w](Vec2 p) {
            return Camera::Main(*w)->WorldToScreenPoint(Vec3(p)).xy();
        };
        ScriptPlayer player(std::move(script.Script), def);
        while (App.FrameCount() < player.EndFrame()) {
            // Fed before the step, so the pointer already holds this frame's input when the game
            // reads it.
            player.Feed(App.FrameCount() + 1, App.Pointer());
            App.StepFrame();
        }
    }
    void OpenClassic() {
        ASSERT_TRUE(StepUntil([&] { return ScreenShown(UIConfig::Home); }));
        Transform* button =
            CanvasManager::Ins()->Loaded(UIConfig::Home)->GetTransform().Find("ClassicButton");
        ASSERT_NE(button, nullptr);
        Tap(button->GetGameObject());
        // The tap only starts the change of screen, so the helper waits until a level exists
        // before it returns.
        ASSERT_TRUE(
            StepUntil([&] { return static_cast<bool>(GameplayController::Ins()->CurLevel); }));
    }
    std::vector<std::string> Events() {
        std::vector<std::string> names;
        // The log file is read again on each call, so a count covers what has been written up to
        // that moment.
        for (const auto& e : services::EventLog::ReadFile(App.EventLogPath()))
            names.push_back(e.Name);
        return names;
    }
    int Count(const std::string& name) {
        auto all = Events();
        return static_cast<int>(std::count(all.begin(), all.end(), name));
    }
};

// One game is carried through the whole sequence, so each part depends on the one before: the
// app-open ad must be gone before Home can be used, and the interstitial must be closed before the
// next level is offered.
TEST(AdsFlow, AppOpenAtStartThenAnInterstitialBetweenLevelsThenAPaidHintAndAForfeitedOne) {
    AdGame game("on", app::Backend::Offscreen);
    ASSERT_TRUE(game.StepUntil([&] { return game.Showing(services::AdFormat::AppOpen); }))
        << "the first-open show";
    game.TapAd("FullScreen/Continue");
    ASSERT_TRUE(game.StepUntil([&] { return !game.Net().FullScreen(); }));
    ASSERT_TRUE(game.StepUntil([&] { return game.Net().BannerVisible(); }));
    game.OpenClassic();

    game.PlaySolution(1);
    ASSERT_TRUE(game.StepUntil([&] { return game.Showing(services::AdFormat::Interstitial); }))
        << "after the 1.5 s wait";
    EXPECT_FALSE(game.NextShown()) << "the next step waits for the ad";
    // One more frame, so that the ad is drawn before the picture is taken.
    game.App.StepFrame();
    fs::path shot = game.Data.path / "interstitial.png";
    ASSERT_TRUE(game.App.SaveScreenshot(shot.string()));
    // A simple check that a picture with some content was written. Its appearance is not compared.
    EXPECT_GT(fs::file_size(shot), 1000u);
    if (const char* dir = std::getenv("AHA_ADS_SCREENSHOT"))
        fs::copy_file(shot, fs::path(dir) / "ads-interstitial.png",
                      fs::copy_options::overwrite_existing);
    // Taken while the ad is up and compared after the frames spent waiting for the close button,
    // so any game time passing in between would show.
    double frozen = game.App.GetWorld().GetTime().Now;
    // A tap on the ad's body must not close it. The wait below would fail if the ad had gone.
    game.TapAd("FullScreen/Body");
    ASSERT_TRUE(game.StepUntil([&] { return game.Net().CloseAvailable(); }));
    EXPECT_EQ(game.App.GetWorld().GetTime().Now, frozen) << "no game time passes under the ad";
    game.TapAd("FullScreen/Close");
    ASSERT_TRUE(game.StepUntil([&] { return game.NextShown(); }));
    game.Tap(game.Screen()->NextLevelButton->GetGameObject());
    ASSERT_TRUE(game.StepUntil([&] { return GameplayController::Ins()->CurLevelId == 2; }));
    EXPECT_EQ(game.Count("show_interstitial_ads"), 1);
    EXPECT_EQ(game.Count("Monetize_interstitial_success"), 1);

    // Each pass creates its own level, 4 and then 5, so a hint given in the first cannot be
    // mistaken for one in the second.
    for (bool waitForReward : {true, false}) {
        SCOPED_TRACE(waitForReward ? "watched to the end" : "closed early");
        GameplayController::Ins()->CreateLevel(waitForReward ? 4 : 5);
        game.App.StepFrame();
        ASSERT_TRUE(game.StepUntil([&] { return AdManager::Ins()->IsRewardVideoAvailable(); }));
        GameObject& hint = game.Screen()->HintButton->GetGameObject();
        hint.SetActive(true);  // the first levels' hiding is not what is tested here
        game.Tap(hint);
        ASSERT_TRUE(game.Showing(services::AdFormat::Rewarded) ||
                    game.StepUntil([&] { return game.Showing(services::AdFormat::Rewarded); }));
        if (waitForReward) {
            ASSERT_TRUE(game.StepUntil([&] { return game.Net().FullScreen()->Rewarded; }));
        } else {
            // Close is offered before the reward is earned, so closing at this point forfeits it.
            ASSERT_TRUE(game.StepUntil([&] { return game.Net().CloseAvailable(); }));
        }
        game.TapAd("FullScreen/Close");
        // A wait of exactly 5 frames, since the condition is never true. It gives the deferred
        // answer time to reach the game, and the result is not needed.
        game.StepUntil([&] { return false; }, 5);
        bool hintShown = false;
        // The hint is looked for in all zones, because the test does not depend on which one
        // receives it. Empty entries are skipped.
        for (const auto& zone : GameplayController::Ins()->CurLevel->Zone) {
            hintShown = hintShown || (zone && zone->Hint && zone->Hint->ActiveSelf());
        }
        EXPECT_EQ(hintShown, waitForReward);
        EXPECT_EQ(hint.ActiveSelf(), !waitForReward) << "the button goes with a given hint only";
    }
    EXPECT_EQ(game.Count("show_rewarded_ads"), 2);
    // Both runs are counted, including the forfeited one, so this event does not tell whether a
    // reward was given.
    EXPECT_EQ(game.Count("Monetize_reward_success"), 2);
}

// Every load fails in these modes, so each win takes the path where ShowFull has no ad. The next
// button must still appear, or the player would be stuck after the first level.
TEST(AdsFlow, NoFillAndOfflineRunsPlayClassicOneToFiveThroughTheFailurePaths) {
    for (const char* mode : {"no-fill", "offline"}) {
        SCOPED_TRACE(mode);
        AdGame game(mode, app::Backend::Headless);
        game.OpenClassic();
        for (int level = 1; level <= 5; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            ASSERT_EQ(GameplayController::Ins()->CurLevelId, level);
            game.PlaySolution(level);
            ASSERT_TRUE(game.StepUntil([&] { return game.NextShown(); }))
                << "won, no ad, the next button";
            game.Tap(game.Screen()->NextLevelButton->GetGameObject());
            // The tap takes effect over some frames, so the loop waits for the new level before
            // its next pass checks the number.
            ASSERT_TRUE(
                game.StepUntil([&] { return GameplayController::Ins()->CurLevelId == level + 1; }));
        }
        EXPECT_FALSE(game.Net().FullScreen());
        // One for each won level. The event records the request, so it is sent although no ad was
        // shown.
        EXPECT_EQ(game.Count("show_interstitial_ads"), 5);
        std::string failure = std::string(mode) == "offline" ? "Monetize_interstitial_no_internet"
                                                             : "Monetize_no_interstitial";
        // A lower bound, because a request that finds no ad ready starts a load of its own, which
        // can fail as well.
        EXPECT_GE(game.Count(failure), 4) << "the start-up load and its three retries";
        EXPECT_GE(game.Count(std::string(mode) == "offline" ? "Monetize_reward_no_internet"
                                                            : "Monetize_no_reward"),
                  4);
    }
}

// With ads off neither the network nor the manager exists, so game code has to cope with a null
// AdManager::Ins(). The hint button then gives its hint directly.
TEST(AdsFlow, WithAdsOffThereIsNoAdManagerAndTheHintIsFree) {
    AdGame game("off", app::Backend::Headless);
    // Asked for through the World and not through Net, which would dereference the null service.
    EXPECT_EQ(game.App.GetWorld().GetService<services::TestAdNetwork>(), nullptr);
    game.OpenClassic();
    EXPECT_EQ(AdManager::Ins(), nullptr);
    EXPECT_EQ(game.App.GetWorld().Find("TestAds"), nullptr);
    GameplayController::Ins()->CreateLevel(4);
    game.App.StepFrame();
    GameObject& hint = game.Screen()->HintButton->GetGameObject();
    hint.SetActive(true);  // the first levels' hiding is not what is tested here
    game.Tap(hint);
    // Checked right after the tap, with no further waiting, so a hint put off to later frames
    // would fail here.
    EXPECT_FALSE(hint.ActiveSelf()) << "given at once, without an ad";
    EXPECT_EQ(game.Count("show_rewarded_ads"), 0);
}

TEST(AdsFlow, TheDebugButtonOpensTheDebuggingViewWhoseControlsLoadAndShowAds) {
    AdGame game("on", app::Backend::Headless);
    // Added before the gameplay screen is opened, so the debug setting is in place when its button
    // is checked.
    game.App.GetWorld().SetService(std::make_unique<GameplayDebug>(GameplayDebug{true}));
    ASSERT_TRUE(game.StepUntil([&] { return game.Showing(services::AdFormat::AppOpen); }));
    game.Net().TapClose();
    game.OpenClassic();
    GameObject& button = game.Screen()->TestAdsButton->GetGameObject();
    ASSERT_TRUE(button.ActiveInHierarchy()) << "shown with --debug";
    game.Tap(button);
    ASSERT_TRUE(game.Net().DebuggerVisible());
    // A copy taken once. The checks below look at this moment and do not follow later changes of
    // the view.
    std::vector<std::string> lines = game.Net().DebugLines();
    // Looks for a part of a line, so the checks do not depend on the rest of its text.
    auto has = [&](const std::string& fragment) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(fragment) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("Mediation SDK: initialised"));
    EXPECT_TRUE(has("interstitial android-inter: ready"));
    EXPECT_TRUE(has("NumInterShowed 0, NumRewardShowed 0"));
    EXPECT_TRUE(has("capping: "));
    // The button's path lies under the debugging view, so this shows an ad through the view's own
    // control and not by calling the manager.
    game.TapAd("Debugger/Show rewarded");
    ASSERT_TRUE(game.StepUntil([&] { return game.Showing(services::AdFormat::Rewarded); }));
    // The view has to make way for the ad, or the two would lie on top of each other.
    EXPECT_FALSE(game.Net().DebuggerVisible());
}

// Pictures: set AHA_ADS_SCREENSHOT to a folder to write the ad layer's pictures there (540 x 960):
// the banner on the gameplay screen, the interstitial, the rewarded ad, the app-open ad and the
// debugging view.
TEST(AdsFlow, Pictures) {
    // The variable does two jobs: it names the output folder here, and AdGame::Options reads it to
    // choose the larger picture size.
    const char* dir = std::getenv("AHA_ADS_SCREENSHOT");
    if (!dir) GTEST_SKIP() << "AHA_ADS_SCREENSHOT not set";
    AdGame game("on", app::Backend::Offscreen);
    // Steps a frame first, so the picture shows the result of the calls made just before it.
    auto shoot = [&](const char* name) {
        game.App.StepFrame();
        EXPECT_TRUE(game.App.SaveScreenshot(std::string(dir) + "/" + name));
    };
    ASSERT_TRUE(game.StepUntil([&] { return game.Showing(services::AdFormat::AppOpen); }));
    shoot("ads-app-open.png");
    game.Net().TapClose();
    game.OpenClassic();
    ASSERT_TRUE(game.StepUntil([&] { return game.Net().BannerVisible(); }));
    // Waits 60 frames, so that the gameplay screen has had time to settle before the picture.
    game.StepUntil([] { return false; }, 60);
    shoot("ads-banner.png");
    GameplayController::Ins()->CreateLevel(4);
    // Without a ready ad the request below would be answered with false at once and there would be
    // nothing to picture.
    ASSERT_TRUE(game.StepUntil([&] { return AdManager::Ins()->IsRewardVideoAvailable(); }));
    AdManager::Ins()->ShowRewardedVideo("hint", [](bool) {});
    game.StepUntil([] { return false; }, 90);
    shoot("ads-rewarded.png");
    game.Net().TapClose();
    // The interstitial has to be ready for the same reason: ShowFull would otherwise just call
    // back in the next frame.
    ASSERT_TRUE(game.StepUntil([&] {
        return game.App.GetWorld().GetService<services::MediationSdk>()->IsInterstitialReady(
            "android-inter");
    }));
    AdManager::Ins()->ShowFull("level_end", [] {});
    game.StepUntil([] { return false; }, 30);
    shoot("ads-interstitial.png");
    game.StepUntil([&] { return game.Net().CloseAvailable(); });
    game.Net().TapClose();
    // The interstitial must be gone before the debugging view opens, so that the last picture
    // shows the view by itself.
    game.StepUntil([&] { return !game.Net().FullScreen(); });
    AdManager::Ins()->ShowMediationDebugger();
    shoot("ads-debugger.png");
}

}  // namespace
}  // namespace aha::game::testing
