// The gameplay screen on its shipped template: the hooks it hands the gameplay controller, the
// refresh after each level, the free and paid hint, the win sequence in both modes, the buttons
// and the debug jump. The rig boots the headless game on a folder holding
// tests/fixtures/screens_gameplay and copies of assets/UI/Gameplay.json and its icons; the popups
// are stand-ins that record how they were opened. Ads are simulated through the screen's ad hooks.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "engine/assets/component_registry.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/pointer_input.h"
#include "engine/render/render_service.h"
#include "engine/render/renderer.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/game_components.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/gameplay_screen_components.h"
#include "game/ui/gameplay_ui_controller.h"
#include "game/ui/ui_config.h"
#include "tests/game/game_rig.h"

namespace aha::game {
namespace {

namespace fs = std::filesystem;
using testing::RigFolder;

// The popups' stand-in: records the parameters of every opening.
class RecordingPopup final : public BaseUIMenu {
    AHA_COMPONENT(RecordingPopup)
public:
    // One entry per Init call, so the outer size counts openings and each inner size counts the
    // parameters passed.
    std::vector<UIParams> Openings;
    void Init(const UIParams& params) override { Openings.push_back(params); }
};

constexpr int kWinWaitFrames = 90;  // 1.5 s at the headless 1/60 s

// What a test may vary about the rig. The defaults give a headless game on the small fixture
// levels, without debug controls.
struct RigDef {
    bool Debug = false;
    bool RealLevels = false;  // the game's own levels, skeletons and sprites (for pictures)
    app::Backend Backend = app::Backend::Headless;
    int Width = 0, Height = 0;
};

// Boots the game on two folders of its own, one for assets and one for saved progress, so that
// cases which build a new rig do not share progress. Tests check `ok` first, then call Open, and
// drive the game through Frames, Tap or the controllers directly.
class GameplayRig {
public:
    // Whatever this list suggests, members are initialised in declaration order: both folders,
    // then the copy, then the application that reads them.
    explicit GameplayRig(RigDef def = {})
        : copied(CopyAssets(assets.Path(), def.RealLevels)), app(Options(def)) {
        // RecordingPopup is registered along with the game's types so that the fixture's popup
        // templates can be built from it.
        app.RegisterComponents = [](ComponentRegistry& r) {
            RegisterGameComponents(r);
            RegisterGameplayScreenComponents(r);
            r.Register<RecordingPopup>();
        };
        // Installed before Boot, so the flag is already there when the gameplay screen starts and
        // decides on its debug controls.
        if (def.Debug)
            app.GetWorld().SetService(std::make_unique<GameplayDebug>(GameplayDebug{true}));
        // Kept as a flag because gtest's ASSERT macros return from the function and cannot be used
        // in a constructor; each test asserts it instead.
        ok = app.Boot();
        Frames(1);
    }

    // Declared before `app`, so it captures messages from the boot onwards.
    LogCapture Log;
    bool ok = false;

    World& GetWorld() { return app.GetWorld(); }
    GameplayController& Gameplay() { return *GameplayController::Ins(); }
    DynamicDataController& Data() { return *DynamicDataController::Ins(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.StepFrame();
    }
    // Opens the screen in `mode` at `level`, as the home screen does, and lets it start.
    GameplayUIController* Open(TypeLevel mode, int level) {
        // The opening parameter carries only the level number, so the mode has to be stored before
        // the screen opens.
        Data().typeLevel = mode;
        auto* screen = dynamic_cast<GameplayUIController*>(
            CanvasManager::Ins()->OpenUI(UIConfig::Gameplay, {std::any(level)}, 99));
        Frames(1);
        return screen;
    }
    // Presses and releases at the button's position through the pointer, as a player would. The
    // two halves fall in separate frames so that the game sees a press and then a release.
    void Tap(const ui::Button& button) {
        Vec2 screen =
            Camera::Main(GetWorld())->WorldToScreenPoint(button.GetTransform().Position()).xy();
        app.Pointer().Down(screen);
        Frames(1);
        app.Pointer().Up(screen);
        Frames(1);
    }
    // Null as long as the popup has not been opened in this rig, which is how tests prove that one
    // did not appear.
    RecordingPopup* Popup(const char* name) {
        return dynamic_cast<RecordingPopup*>(CanvasManager::Ins()->Loaded(name));
    }
    // Looks at the current level's own hint object, not at the screen's hint button. A level
    // without that object counts as showing no hint.
    bool LevelHintShown() {
        Transform* hint = Gameplay().CurLevel->GetTransform().Find("Zone0/Hint");
        return hint && hint->GetGameObject().ActiveSelf();
    }
    render::Renderer* Renderer() { return render::FindRenderer(GetWorld()); }

private:
    // Fills the asset folder: fixture first, then the adapted scene, then the shipped screen. The
    // return value carries no information; it exists so that the call can initialise a member.
    static int CopyAssets(const fs::path& to, bool realLevels) {
        const fs::path source = AHA_SOURCE_DIR;
        fs::copy(fs::path(AHA_TEST_FIXTURES) / "screens_gameplay", to, fs::copy_options::recursive);
        // The shipped scene without the ads, the sounds, the level parent (levels go under the
        // gameplay screen), the tutorial hand and the fail shake.
        testing::WriteScene(to, {.Without = {"AdManager", "SoundManager", "Canvas/LevelParent",
                                             "Canvas/TutorialHand", "VibrationFallback"},
                                 .Fields = {{"GameData/DynamicDataController",
                                             {{"TotalLevelNum", 4}, {"TotalLevelIQNum", 3}}}}});
        // copy_file creates no directories, so the UI folder must already be in place from the
        // steps above.
        fs::copy_file(source / "assets/UI/Gameplay.json", to / "UI/Gameplay.json");
        fs::copy(source / "assets/UI/Icons", to / "UI/Icons", fs::copy_options::recursive);
        if (realLevels) {
            // Real files replace fixture files of the same path. Without overwrite_existing the
            // copy would fail at the first clash.
            const auto over = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
            for (const char* folder : {"Levels", "Skeletons", "Sprites"}) {
                fs::copy(source / "assets" / folder, to / folder, over);
            }
        }
        return 0;
    }
    app::AppOptions Options(const RigDef& def) {
        app::AppOptions o;
        o.Display = def.Backend;
        o.AssetsDir = assets.Path().string();
        o.DataDir = data.Path().string();
        o.Scene = "Scenes/Game";
        // Width alone decides: at 0 the application keeps its own default size and Height is not
        // used.
        if (def.Width > 0) {
            o.Width = def.Width;
            o.Height = def.Height;
        }
        return o;
    }

    // Both folders are declared before `app` and so are destroyed after it; the running game never
    // loses the files it reads or its saved data.
    RigFolder assets;
    RigFolder data;
    int copied;  // a member so that the files exist before the application boots
    app::Application app;
};

// An empty handle counts as hidden. ActiveSelf looks at the object's own switch, so a hidden
// parent makes no difference here.
bool Shown(const Handle<ui::Button>& b) {
    return b && b->GetGameObject().ActiveSelf();
}
bool Shown(const Handle<Transform>& t) {
    return t && t->GetGameObject().ActiveSelf();
}

// ---------------------------------------------------------------------------------------------
// Opening and refresh

TEST(GameplayScreen, FirstOpeningHandsOverParentAndHooksAndRefreshesFromTheLevel) {
    GameplayRig rig;
    ASSERT_TRUE(rig.ok);
    rig.Data().SetCurLevel(4);  // past the first levels, whose hint button is hidden
    auto* screen = rig.Open(TypeLevel::Classic, 4);
    ASSERT_NE(screen, nullptr);
    GameplayController& gameplay = rig.Gameplay();
    // The rig's scene has no level parent of its own, so the controller can only have received
    // this one from the screen.
    EXPECT_EQ(gameplay.levelParent.Get(), screen->LevelParent.Get());
    EXPECT_EQ(gameplay.gamePlayUIController.Get(), screen);
    ASSERT_TRUE(gameplay.CurLevel);
    EXPECT_EQ(gameplay.CurLevel->GetTransform().Parent(), screen->LevelParent.Get());
    EXPECT_EQ(screen->LevelText->Value, "Level 4");
    EXPECT_EQ(screen->LevelCommentText->Value, "Classic 4");
    EXPECT_EQ(screen->LevelWinText, "Classic win 4");
    EXPECT_TRUE(Shown(screen->HintButton));
    EXPECT_FALSE(Shown(screen->NextLevelButton));
    EXPECT_FALSE(Shown(screen->WinTick));
}

TEST(GameplayScreen, ReopeningForTheOtherModeUsesTheSameParentAndTheFirstHooks) {
    GameplayRig rig;
    ASSERT_TRUE(rig.ok);
    auto* screen = rig.Open(TypeLevel::Classic, 2);
    ASSERT_NE(screen, nullptr);
    // Wrap the installed hook: a second installation would replace the wrapper.
    int refreshes = 0;
    auto installed = rig.Gameplay().UpdateUI;
    // `installed` is captured by value: the assignment replaces the function stored in UpdateUI,
    // and the wrapper needs its own copy to call.
    rig.Gameplay().UpdateUI = [&refreshes, installed] {
        ++refreshes;
        installed();
    };
    screen->Close();
    EXPECT_EQ(rig.Open(TypeLevel::IQ, 3), screen) << "the screen is kept and reused";
    // A single refresh for the reopening, and it went through the wrapper, so the hooks were not
    // installed again.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(rig.Gameplay().CurLevel->GetTransform().Parent(), screen->LevelParent.Get());
    EXPECT_EQ(screen->LevelParent->ChildCount(), 1u) << "the Classic level was replaced";
    EXPECT_EQ(screen->LevelText->Value, "Level 3");
    EXPECT_EQ(screen->LevelCommentText->Value, "IQ 3");
}

TEST(GameplayScreen, TheFirstLevelsOfEachModeHideTheHintButtonAfterTheRefresh) {
    struct Case {
        TypeLevel Mode;
        int StoredLevel;
        bool HintShown;
    };
    // The limits differ by mode: Classic hides the button on levels 1 and 2, IQ on level 1 only.
    for (Case c : {Case{TypeLevel::Classic, 1, false}, Case{TypeLevel::Classic, 2, false},
                   Case{TypeLevel::Classic, 3, true}, Case{TypeLevel::IQ, 1, false},
                   Case{TypeLevel::IQ, 2, true}}) {
        // A new rig per case, so that neither stored progress nor the button's state carries over.
        GameplayRig rig;
        ASSERT_TRUE(rig.ok);
        // Both modes store the same number as the level opened, so stored and shown level agree
        // whichever mode is tested.
        rig.Data().SetCurLevel(c.StoredLevel);
        rig.Data().SetCurLevelIQ(c.StoredLevel);
        auto* screen = rig.Open(c.Mode, c.StoredLevel);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Shown(screen->HintButton), c.HintShown)
            << (c.Mode == TypeLevel::IQ ? "IQ " : "Classic ") << c.StoredLevel;
    }
}

// ---------------------------------------------------------------------------------------------
// Hint

TEST(GameplayScreen, HintIsFreeOnClassic3AndWithoutAdsAndOtherwiseAsksForARewardedAd) {
    // AdManager tells whether the screen gets a rewarded-video hook; leaving the hook empty stands
    // for a game without ads. The IQ 3 case shows that the free hint on level 3 belongs to Classic
    // alone.
    struct Case {
        TypeLevel Mode;
        int Level;
        bool AdManager;
        bool AsksForAd;
    };
    for (Case c :
         {Case{TypeLevel::Classic, 3, true, false}, Case{TypeLevel::IQ, 3, true, true},
          Case{TypeLevel::Classic, 4, true, true}, Case{TypeLevel::Classic, 4, false, false},
          Case{TypeLevel::IQ, 2, false, false}}) {
        GameplayRig rig;
        ASSERT_TRUE(rig.ok);
        // Both stored levels lie past those that hide the hint button, so the tap below finds it
        // in each case.
        rig.Data().SetCurLevel(4);
        rig.Data().SetCurLevelIQ(3);
        auto* screen = rig.Open(c.Mode, c.Level);
        ASSERT_NE(screen, nullptr);
        std::vector<std::string> asked;
        if (c.AdManager) {
            // Records the request but never answers it, so in these cases the ad stays open and no
            // reward arrives.
            screen->ShowRewardedVideo = [&asked](const std::string& at,
                                                 const std::function<void(bool)>&) {
                asked.push_back(at);
            };
        }
        std::string name = (c.Mode == TypeLevel::IQ ? "IQ " : "Classic ") + std::to_string(c.Level);
        rig.Tap(*screen->HintButton);
        EXPECT_EQ(asked.size(), c.AsksForAd ? 1u : 0u) << name;
        if (c.AsksForAd) {
            EXPECT_EQ(asked[0], "hint");
            // Asking for the ad alone must not give the hint away; that waits for the reward.
            EXPECT_FALSE(rig.LevelHintShown()) << name;
            EXPECT_TRUE(Shown(screen->HintButton)) << name;
        } else {
            EXPECT_TRUE(rig.LevelHintShown()) << name;
            EXPECT_FALSE(Shown(screen->HintButton)) << name << ": hidden until the next refresh";
        }
    }
}

// Classic 4 (a paid hint) with an ad manager that holds the rewarded ad's callback in `pending`
// until the test answers it.
GameplayUIController* OpenWithHeldReward(GameplayRig& rig, std::function<void(bool)>& pending) {
    // The hook keeps a reference to `pending`, so the caller's variable has to live for as long as
    // the screen may ask for an ad. If the screen could not be opened, null is passed on for the
    // caller to assert.
    rig.Data().SetCurLevel(4);
    auto* screen = rig.Open(TypeLevel::Classic, 4);
    if (screen) {
        screen->ShowRewardedVideo = [&pending](const std::string&, std::function<void(bool)> done) {
            pending = std::move(done);
        };
    }
    return screen;
}

TEST(GameplayScreen, ARewardShowsTheHintAndMarksTheRewardAndNoRewardChangesNothing) {
    GameplayRig rig;
    ASSERT_TRUE(rig.ok);
    std::function<void(bool)> pending;
    auto* screen = OpenWithHeldReward(rig, pending);
    ASSERT_NE(screen, nullptr);
    // Calls the click handler directly, so no frame passes between the click and the ad's answer.
    screen->OnHintButtonClick();
    ASSERT_TRUE(pending);
    // The ad ended without a reward. Nothing may change, and the button must stay usable for the
    // second click below.
    pending(false);
    EXPECT_FALSE(rig.LevelHintShown());
    EXPECT_TRUE(Shown(screen->HintButton)) << "the player may try again";
    EXPECT_FALSE(rig.Gameplay().isReward);

    screen->OnHintButtonClick();
    // This is the callback of the second request; the hook overwrote the first one when the button
    // was clicked again.
    pending(true);
    EXPECT_TRUE(rig.LevelHintShown());
    EXPECT_FALSE(Shown(screen->HintButton));
    EXPECT_TRUE(rig.Gameplay().isReward);
}

TEST(GameplayScreen, ARewardArrivingAfterTheLevelChangedBuysNothingOnTheNewOne) {
    GameplayRig rig;
    ASSERT_TRUE(rig.ok);
    std::function<void(bool)> pending;
    auto* screen = OpenWithHeldReward(rig, pending);
    ASSERT_NE(screen, nullptr);
    screen->OnHintButtonClick();
    // Swaps the level while the ad is still open. The held callback belongs to Classic 4 and must
    // not reveal the hint of Classic 3.
    rig.Gameplay().CreateLevel(3);
    pending(true);
    EXPECT_FALSE(rig.LevelHintShown());
    // The reward mark must stay off as well, or the new level would count as having had its hint
    // paid for.
    EXPECT_FALSE(rig.Gameplay().isReward);
}

// ---------------------------------------------------------------------------------------------
// Win sequence

TEST(GameplayScreen, ClassicWinShowsTheTickAndOnlyAfterTheWaitTheNextButton) {
    GameplayRig rig;
    ASSERT_TRUE(rig.ok);
    rig.Data().SetCurLevel(4);
    auto* screen = rig.Open(TypeLevel::Classic, 4);
    ASSERT_NE(screen, nullptr);
    // The hint button and the tick change within this call; the next-level button depends on the
    // wait that starts here.
    rig.Gameplay().OnWin();
    EXPECT_FALSE(Shown(screen->HintButton));
    EXPECT_TRUE(Shown(screen->WinTick));
    // Steps 87 frames, then 5 more, which makes 92. Checking a little before and a little after
    // frame 90 keeps the test independent of the exact frame on which the wait ends.
    rig.Frames(kWinWaitFrames - 3);
    EXPECT_FALSE(Shown(screen->NextLevelButton)) << "never before the 1.5 s wait";
    rig.Frames(5);
    EXPECT_TRUE(Shown(screen->NextLevelButton)) << "no ad manager: straight on";
    // The win popup belongs to the IQ mode; a Classic win must not even load it.
    EXPECT_EQ(rig.Popup(UIConfig::Win), nullptr);

    // Next: the following level, wrapping after the last one, stored and refreshed.
    rig.Tap(*screen->NextLevelButton);
    // The rig's scene sets TotalLevelNum to 4, so the step after level 4 leads to level 1.
    EXPECT_EQ(rig.Gameplay().CurLevelId, 1);
    EXPECT_EQ(rig.Data().CurLevel(), 1);
    EXPECT_EQ(screen->LevelText->Value, "Level 1");
    EXPECT_FALSE(Shown(screen->NextLevelButton));
    EXPECT_FALSE(Shown(screen->WinTick));
}

TEST(GameplayScreen, WithAnAdManagerTheNextStepWaitsForTheInterstitialCallback) {
    GameplayRig rig;
    ASSERT_TRUE(rig.ok);
    auto* screen = rig.Open(TypeLevel::Classic, 2);
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> asked;
    std::function<void()> pending;
    // Stands in for an interstitial that stays open: the request is noted and its callback held
    // until the test runs it.
    screen->ShowFull = [&](const std::string& at, std::function<void()> done) {
        asked.push_back(at);
        pending = std::move(done);
    };
    rig.Gameplay().OnWin();
    rig.Frames(kWinWaitFrames + 2);
    // Comparing the whole list checks both the place name and that the ad was requested exactly
    // once.
    ASSERT_EQ(asked, std::vector<std::string>{"level_end"});
    EXPECT_FALSE(Shown(screen->NextLevelButton)) << "the ad is still up";
    // The next step runs inside the callback, so the button shows without another frame.
    pending();
    EXPECT_TRUE(Shown(screen->NextLevelButton));
}

TEST(GameplayScreen, IQWinOpensTheWinPopupWithTheWinTextAndNeverTheNextButton) {
    GameplayRig rig;
    ASSERT_TRUE(rig.ok);
    auto* screen = rig.Open(TypeLevel::IQ, 2);
    ASSERT_NE(screen, nullptr);
    rig.Gameplay().OnWin();
    EXPECT_TRUE(Shown(screen->WinTick));
    rig.Frames(kWinWaitFrames + 2);
    RecordingPopup* popup = rig.Popup(UIConfig::Win);
    ASSERT_NE(popup, nullptr);
    // One opening with one parameter, checked before the indexing below so that a failure cannot
    // read past the end.
    ASSERT_EQ(popup->Openings.size(), 1u);
    ASSERT_EQ(popup->Openings[0].size(), 1u);
    // any_cast throws if the parameter is not exactly a std::string, so the type the popup
    // receives is checked too.
    EXPECT_EQ(std::any_cast<std::string>(popup->Openings[0][0]), "IQ win 2");
    EXPECT_FALSE(Shown(screen->NextLevelButton));
    EXPECT_EQ(CanvasManager::Ins()->Opened(UILayer::Popup).back().Get(), popup) << "on top";
}

TEST(GameplayScreen, OneWinLeadsToOneNextStepEvenIfTheAdReportsTwice) {
    GameplayRig rig;
    ASSERT_TRUE(rig.ok);
    auto* screen = rig.Open(TypeLevel::IQ, 2);
    ASSERT_NE(screen, nullptr);
    std::function<void()> pending;
    screen->ShowFull = [&](const std::string&, std::function<void()> done) {
        pending = std::move(done);
    };
    rig.Gameplay().OnWin();
    rig.Frames(kWinWaitFrames + 2);
    ASSERT_TRUE(pending);
    // The first report opens the popup. The second runs the same stored callback and has to find
    // the step already taken.
    pending();
    pending();
    RecordingPopup* popup = rig.Popup(UIConfig::Win);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Openings.size(), 1u) << "the popup (and its IQ reward) once per win";
}

TEST(GameplayScreen, ClosingTheScreenDuringTheWinWaitDropsTheNextStep) {
    GameplayRig rig;
    ASSERT_TRUE(rig.ok);
    auto* screen = rig.Open(TypeLevel::IQ, 2);
    ASSERT_NE(screen, nullptr);
    rig.Gameplay().OnWin();
    // 30 of the 90 frames, so the screen closes in the middle of the wait.
    rig.Frames(30);
    CanvasManager::Ins()->CloseUI(*screen);  // what Settings -> Home does
    // Makes 120 frames since the win, well past the point where the popup would have opened.
    rig.Frames(kWinWaitFrames);
    EXPECT_EQ(rig.Popup(UIConfig::Win), nullptr);
    // The win moved the stored level from 2 to 3 without needing the popup, so leaving early costs
    // no progress.
    EXPECT_EQ(rig.Data().CurLevelIQ(), 3) << "the win itself was kept";
}

TEST(GameplayScreen, AWinStepOfALevelThatWasReplacedIsDropped) {
    // The player leaves a won level before its next step: neither the wait nor a late ad may act
    // on the level that replaced it.
    GameplayRig rig;
    ASSERT_TRUE(rig.ok);
    auto* screen = rig.Open(TypeLevel::IQ, 1);
    ASSERT_NE(screen, nullptr);
    rig.Gameplay().OnWin();
    rig.Frames(30);
    // First half: the level changes 30 frames into the wait. With no ad hook set, an undropped
    // step would open the popup directly during the frames that follow.
    rig.Gameplay().CreateLevel(2);
    rig.Frames(kWinWaitFrames);
    EXPECT_EQ(rig.Popup(UIConfig::Win), nullptr);

    // Second half: the wait runs to its end this time, and the level changes while the
    // interstitial is open.
    std::function<void()> pending;
    screen->ShowFull = [&](const std::string&, std::function<void()> done) {
        pending = std::move(done);
    };
    rig.Gameplay().OnWin();
    rig.Frames(kWinWaitFrames + 2);
    ASSERT_TRUE(pending);
    rig.Gameplay().CreateLevel(3);
    // The ad reports for level 2 while level 3 is in play, so the callback must do nothing.
    pending();
    EXPECT_EQ(rig.Popup(UIConfig::Win), nullptr);
    // The refresh for level 3 cleared the tick of the earlier win, and the late callback did not
    // bring it back.
    EXPECT_FALSE(Shown(screen->WinTick));
}

// ---------------------------------------------------------------------------------------------
// Settings and debug controls

TEST(GameplayScreen, SettingsOpensTheSettingsPopupWithNoParameters) {
    GameplayRig rig;
    ASSERT_TRUE(rig.ok);
    auto* screen = rig.Open(TypeLevel::Classic, 1);
    ASSERT_NE(screen, nullptr);
    rig.Tap(*screen->SettingButton);
    RecordingPopup* popup = rig.Popup(UIConfig::Setting);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->Openings.size(), 1u);
    // An opening was recorded, but with an empty parameter list.
    EXPECT_TRUE(popup->Openings[0].empty());
    EXPECT_TRUE(screen->GetGameObject().ActiveSelf()) << "the screen stays under the popup";
}

TEST(GameplayScreen, DebugControlsAreHiddenUnlessTheGameRunsWithItsDebugFlag) {
    for (bool debug : {false, true}) {
        GameplayRig rig({.Debug = debug});
        ASSERT_TRUE(rig.ok);
        auto* screen = rig.Open(TypeLevel::Classic, 1);
        ASSERT_NE(screen, nullptr);
        // Compared with the flag itself, so the loop checks that the controls are hidden without
        // it and shown with it.
        EXPECT_EQ(screen->LevelId->GetGameObject().ActiveSelf(), debug);
        EXPECT_EQ(Shown(screen->GoToButton), debug);
        EXPECT_EQ(Shown(screen->TestAdsButton), debug);
    }
}

// Only a whole positive number is accepted: "2x" is refused although it begins with a digit, and
// "0" and "-2" although they are numbers.
TEST(GameplayScreen, GoToCreatesTheTypedLevelWithoutSavingAndRefusesAnythingElse) {
    struct Case {
        const char* Typed;
        int Level;  // 0: no level created
    };
    for (Case c :
         {Case{"3", 3}, Case{"abc", 0}, Case{"", 0}, Case{"2x", 0}, Case{"0", 0}, Case{"-2", 0}}) {
        GameplayRig rig({.Debug = true});
        ASSERT_TRUE(rig.ok);
        auto* screen = rig.Open(TypeLevel::Classic, 1);
        ASSERT_NE(screen, nullptr);
        // Remembered to prove that refused input leaves the very same level object in place, not a
        // new copy of the same level.
        LevelController* before = rig.Gameplay().CurLevel.Get();
        screen->LevelId->SetText(c.Typed);
        rig.Tap(*screen->GoToButton);
        if (c.Level > 0) {
            EXPECT_EQ(rig.Gameplay().CurLevelId, c.Level) << c.Typed;
            EXPECT_EQ(screen->LevelText->Value, "Level " + std::to_string(c.Level));
            // A new rig starts with level 1 stored, and jumping to level 3 leaves that as it is.
            EXPECT_EQ(rig.Data().CurLevel(), 1) << "the saved progress is not changed";
        } else {
            EXPECT_EQ(rig.Gameplay().CurLevel.Get(), before) << "'" << c.Typed << "'";
            EXPECT_TRUE(rig.Log.Contains("is not a level number")) << "'" << c.Typed << "'";
        }
    }
}

// Picture: set AHA_GAMEPLAY_SCREENSHOT to a folder to write screen-gameplay.png (540 x 960) there,
// the game's first Classic level inside the screen once won: the tick and the next-level button.
TEST(GameplayScreen, Picture) {
    const char* dir = std::getenv("AHA_GAMEPLAY_SCREENSHOT");
    if (!dir) GTEST_SKIP() << "AHA_GAMEPLAY_SCREENSHOT not set";
    // Uses the real levels on the offscreen backend, since the picture needs rendered pixels and
    // the game's own artwork.
    GameplayRig rig(
        {.RealLevels = true, .Backend = app::Backend::Offscreen, .Width = 540, .Height = 960});
    ASSERT_TRUE(rig.ok);
    rig.Data().SetCurLevel(4);
    auto* screen = rig.Open(TypeLevel::Classic, 1);
    ASSERT_NE(screen, nullptr);
    rig.Frames(30);
    rig.Gameplay().OnWin();
    // Ten frames past the wait, so the next-level button has appeared when the picture is saved.
    rig.Frames(kWinWaitFrames + 10);
    EXPECT_TRUE(rig.Renderer()->SavePng(std::string(dir) + "/screen-gameplay.png"));
}

}  // namespace
}  // namespace aha::game
