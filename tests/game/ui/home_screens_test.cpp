// The loading and home screens on the shipped templates: the boot step, the wait for the saved
// progress, the bar's fill and scrolling pattern, the hand-over to Home, and the home screen's
// mode and settings buttons. Each rig boots the headless game on a folder holding
// tests/fixtures/screens_home and copies of the real screen templates, icons and sounds.

#include <gtest/gtest.h>

#include "tests/game/ui/screen_taps.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/application.h"
#include "engine/assets/component_registry.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/pointer_input.h"
#include "engine/render/render_service.h"
#include "engine/render/renderer.h"
#include "engine/ui/raw_image.h"
#include "game/audio/sound_manager.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/gameplay_controller.h"
#include "game/game_components.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/home_screen_components.h"
#include "game/ui/home_ui_controller.h"
#include "game/ui/loading_ui_controller.h"
#include "game/ui/ui_config.h"
#include "tests/game/game_rig.h"

namespace aha::game {
namespace {

namespace fs = std::filesystem;
using testing::RigFolder;

// The gameplay screen's stand-in: keeps its parameters and the mode it was opened in.
class GameplayStubScreen final : public BaseUIMenu {
    // Stands in for the gameplay screen type, so the registration in HomeRig's RegisterComponents
    // must stay in step with this name.
    AHA_COMPONENT(GameplayStubScreen)
public:
    // A tap that opened the screen twice would leave 2 here, which the mode test rejects.
    int Inits = 0;
    UIParams Last;
    // The initial value equals one of the expected modes, so the mode test checks Inits first to
    // know that Init really ran.
    TypeLevel Mode = TypeLevel::Classic;
    void Init(const UIParams& params) override {
        ++Inits;
        Last = params;
        // Sampled during Init because reading the controller after the tap could not tell whether
        // the mode was set before or after the screen opened.
        Mode = DynamicDataController::Ins()->typeLevel;
    }
};

// The settings popup's stand-in: counts its openings.
class SettingStubScreen final : public BaseUIMenu {
    AHA_COMPONENT(SettingStubScreen)
public:
    int Inits = 0;
    void Init(const UIParams&) override { ++Inits; }
};

constexpr float kFrame = 1.0f / 60.0f;  // the headless frame

// Counts the error lines caught so far. Lines of other levels add nothing, so a test that expects
// 0 still tolerates warnings.
int Errors(const LogCapture& log) {
    int n = 0;
    for (const LogLine& line : log.Lines()) n += line.Level == LogLevel::Error;
    return n;
}

// An aggregate, so that a test names just the fields it changes, as in {.Boot = false,
// .TimeLoading = "0.5"}. Designated initializers must follow the declaration order, so moving a
// field here can break the calls below.
struct RigSetup {
    const char* Scene = "Scenes/Game";
    // With false, no screen opens by itself. The test then opens the screen at a moment of its
    // choosing and can count frames from there.
    bool Boot = true;                   // install the boot step, as the game will
    // Pasted into the template as raw JSON text, which is why it is a string: "-2" becomes the
    // number -2 in the file.
    const char* TimeLoading = nullptr;  // replaces the shipped template's value when set
    // Key and value pairs put into the store after the boot but before the first frame, so they
    // look like the progress of an earlier session.
    std::vector<std::pair<std::string, int>> Stored = {};
    app::Backend Backend = app::Backend::Headless;
};

// Boots the game for one test. The order carries the rig: folders, copied files, application,
// boot, stored values, then one frame. A test starts with ok checked and the start hooks already
// run.
class HomeRig {
public:
    // Members are built in declaration order whatever the order of this list: Log first, then the
    // two folders, the copying, and the application last. Options can therefore read the folder
    // paths, and the log already listens while the game boots.
    explicit HomeRig(const RigSetup& setup = {})
        : copied(CopyAssets(assets.Path(), setup.TimeLoading)), app(Options(setup)) {
        app.RegisterComponents = [](ComponentRegistry& r) {
            RegisterGameComponents(r);
            RegisterHomeScreenComponents(r);
            r.Register<GameplayStubScreen>();
            r.Register<SettingStubScreen>();
        };
        // The hook is a static member, shared by every rig in the process, and has to be in place
        // before the first frame runs the boot step.
        if (setup.Boot) GameplayController::BootScreens = BootScreens;
        ok = app.Boot();
        // The store is a service of the world, so it can be filled only once the application has
        // booted, and it must be filled before the frame below, in which the game data reads it.
        for (const auto& [key, value] : setup.Stored) Store().SetInt(key, value);
        Frames(1);  // start hooks: the game data reads the store, the boot step runs
    }
    // Without this reset, a later rig with Boot = false would still open the loading screen by
    // itself and upset that test's frame counts.
    ~HomeRig() { GameplayController::BootScreens = nullptr; }

    // Declared first, hence built first and destroyed last: messages from the boot and from the
    // shutdown of the application both fall within its lifetime.
    LogCapture Log;
    bool ok = false;

    World& GetWorld() { return app.GetWorld(); }
    KeyValueStore& Store() { return *GetWorld().GetService<KeyValueStore>(); }
    // Looked up again on each call instead of being kept, and dereferenced at once, so it must not
    // be used after the manager is destroyed. The test that does so asks CanvasManager::Ins()
    // directly.
    CanvasManager& Manager() { return *CanvasManager::Ins(); }
    // One step is 1/60 s of game time, so 90 frames make the 1.5 s of the shipped loading time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.StepFrame();
    }
    // Looks a screen up without opening it. The result is null both when the screen is not loaded
    // and when it is of another type, so a null check covers the two.
    template <class T>
    T* Loaded(const char* name) {
        return dynamic_cast<T*>(Manager().Loaded(name));
    }
    // Opens a screen with no parameters. A screen of an unexpected type comes back as null, which
    // the callers' ASSERT_NE reports.
    template <class T>
    T* Open(const char* name) {
        return dynamic_cast<T*>(Manager().OpenUI(name, {}, 99));
    }
    // Being loaded is not enough, because a hidden screen stays loaded: after the hand-over Loaded
    // still finds the loading screen while this returns false.
    bool Shown(const char* name) {
        BaseUIMenu* screen = Manager().Loaded(name);
        return screen && screen->GetGameObject().ActiveInHierarchy();
    }
    // Frames until `name` is shown, at most `limit`; -1 when it never is.
    int FramesUntilShown(const char* name, int limit) {
        // The check comes before the step, so a screen that is already visible gives 0. With a
        // limit of 200 the last check is made after 200 frames.
        for (int i = 0; i <= limit; ++i) {
            if (Shown(name)) return i;
            Frames(1);
        }
        return -1;
    }
    void Tap(const ui::Button& button) { testing::TapButton(app, button); }
    int ClicksSounding() { return testing::ClicksSounding(); }
    render::Renderer* Renderer() { return render::FindRenderer(GetWorld()); }

private:
    // The result carries no information; it exists so that the call can initialize the member
    // `copied` and thereby run before the application is built. The fixture goes in first, and the
    // scenes and shipped files are laid over it.
    static int CopyAssets(const fs::path& to, const char* timeLoading) {
        const fs::path source = AHA_SOURCE_DIR;
        fs::copy(fs::path(AHA_TEST_FIXTURES) / "screens_home", to, fs::copy_options::recursive);
        // The shipped scene's camera, sounds, game data, screens and gameplay controller, with
        // no level parent, stroke lines or tutorial hand; "Silent" has no sound manager either.
        testing::ScenePatch home{
            .Only = {"Main Camera", "SoundManager", "GameData", "Canvas", "GameplayController"},
            .Without = {"Canvas/LevelParent", "Canvas/TutorialHand", "GameplayController/DrawLine",
                        "GameplayController/EraseLine"},
            .Fields = {{"Main Camera/Camera", {{"CullingMask", nullptr}}},
                       {"GameData/DynamicDataController",
                        {{"TotalLevelNum", 20}, {"TotalLevelIQNum", 20}}},
                       {"GameplayController/GameplayController",
                        {{"DrawLine", nullptr}, {"EraseLine", nullptr}, {"EraseCam", nullptr}}}}};
        testing::WriteScene(to, home);
        // The same patch is written a second time under another name. SoundManager is still listed
        // in Only, but the Without entry added next takes it out, so the two scenes differ in
        // nothing else.
        home.Scene = "Scenes/Silent";
        home.Without.push_back("SoundManager");
        testing::WriteScene(to, home);
        // copy_file neither creates the UI folder nor replaces a file, and throws in both cases.
        // The folder must exist by now and must not already hold a Home.json.
        fs::copy_file(source / "assets/UI/Home.json", to / "UI/Home.json");
        std::ifstream in(source / "assets/UI/Loading.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string loading = text.str();
        if (timeLoading) {
            // Matched letter by letter, space included. Reformatting the template or changing its
            // loading time makes the search fail, and this text has to follow.
            const std::string shipped = "\"timeLoading\": 1.5";
            size_t at = loading.find(shipped);
            // A non-fatal check, since ASSERT macros cannot be used in a function that returns a
            // value. The test for npos below is therefore still needed: replace throws on a
            // position past the end.
            EXPECT_NE(at, std::string::npos) << "the shipped loading time moved";
            if (at != std::string::npos)
                loading.replace(at, shipped.size(), std::string("\"timeLoading\": ") + timeLoading);
        }
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the application reads it.
        std::ofstream(to / "UI/Loading.json") << loading;
        fs::copy(source / "assets/UI/Icons", to / "UI/Icons", fs::copy_options::recursive);
        fs::copy(source / "assets/Audio", to / "Audio", fs::copy_options::recursive);
        return 0;
    }
    // Called while the members are being built, so it may use the two folders, declared earlier,
    // but not `app`.
    app::AppOptions Options(const RigSetup& setup) {
        app::AppOptions o;
        o.Display = setup.Backend;
        o.AssetsDir = assets.Path().string();
        o.DataDir = data.Path().string();
        o.Scene = setup.Scene;
        // Tests that read or save pixels need a known size. Their coordinates are worked out for
        // 540 x 960, so changing it here means changing them too.
        if (setup.Backend != app::Backend::Headless) {
            o.Width = 540;
            o.Height = 960;
        }
        return o;
    }

    // The folders come before the application because members are destroyed in reverse order: the
    // application has to be gone before the folders it works on.
    RigFolder assets;
    RigFolder data;
    int copied;  // a member so that the files exist before the application boots
    app::Application app;
};

// ---------------------------------------------------------------------------------------------
// Boot and loading

TEST(HomeScreens, BootOpensLoadingWhichFillsItsBarAndHandsOverToHome) {
    HomeRig rig;
    ASSERT_TRUE(rig.ok);
    // The rig has already run one frame, and with the default setup that frame ran the boot step,
    // so the screen is there without being opened here.
    auto* loading = rig.Loaded<LoadingUIController>(UIConfig::Loading);
    ASSERT_NE(loading, nullptr) << "the boot step opens the loading screen";
    EXPECT_TRUE(rig.Shown(UIConfig::Loading));
    EXPECT_EQ(loading->UIID, "Loading");
    EXPECT_EQ(loading->GetTransform().Parent(), rig.Manager().LayerParent(UILayer::Menu));
    EXPECT_EQ(rig.Manager().Loaded(UIConfig::Home), nullptr);
    ASSERT_TRUE(loading->LoadingBarFill);
    // Not compared with 0, because the fill may already have started in the rig's first frame. At
    // an even pace 0.05 stands for 4.5 of the 90 frames.
    EXPECT_LT(loading->LoadingBarFill->FillAmount(), 0.05f);

    // The fill only grows, and Home opens when it is full: 1.5 s (90 frames) after the start.
    float last = 0;
    int frames = 0;
    // The limit ends the loop if Home never opens. The count is then 200 and fails the check for
    // 90 below.
    while (!rig.Shown(UIConfig::Home) && frames < 200) {
        float now = loading->LoadingBarFill->FillAmount();
        // Equality is allowed, since the first reading may still be 0, the value `last` starts
        // from.
        EXPECT_GE(now, last);
        last = now;
        rig.Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 90, 2);
    // The pointer is still good after the hand-over because the screen is hidden rather than
    // removed, as the checks below confirm.
    EXPECT_FLOAT_EQ(loading->LoadingBarFill->FillAmount(), 1);
    EXPECT_FALSE(rig.Shown(UIConfig::Loading)) << "hidden";
    EXPECT_EQ(rig.Manager().Loaded(UIConfig::Loading), loading) << "not removed";
    EXPECT_NE(rig.Loaded<HomeUIController>(UIConfig::Home), nullptr);
    EXPECT_EQ(Errors(rig.Log), 0);
}

TEST(HomeScreens, BootWithoutAScreenManagerIsLogged) {
    // With the boot step left out, the rig's first frame does not call BootScreens while the
    // manager still exists; the test makes the call itself.
    HomeRig rig({.Boot = false});
    ASSERT_TRUE(rig.ok);
    rig.GetWorld().Destroy(CanvasManager::Ins()->GetGameObject());
    // A frame passes before the check, so the test does not depend on Destroy taking effect at
    // once.
    rig.Frames(1);
    ASSERT_EQ(CanvasManager::Ins(), nullptr);
    BootScreens(*GameplayController::Ins());
    EXPECT_TRUE(rig.Log.Contains("BootScreens: no CanvasManager"));
}

TEST(LoadingScreen, WaitsForTheSavedProgressWithTheBarEmptyWhileThePatternScrolls) {
    HomeRig rig({.Boot = false});
    ASSERT_TRUE(rig.ok);
    // The game data has loaded in the rig's first frame, so the flag is cleared by hand, and
    // before the screen opens, to hold the bar at its start.
    DynamicDataController::Ins()->IsDataLoaded = false;
    auto* loading = rig.Open<LoadingUIController>(UIConfig::Loading);
    ASSERT_NE(loading, nullptr);
    ui::RawImage* pattern = loading->LoadingBarFill->CutOutBy.Get();
    ASSERT_NE(pattern, nullptr);

    rig.Frames(120);  // 2 s: far longer than the fill
    EXPECT_EQ(loading->LoadingBarFill->FillAmount(), 0);
    EXPECT_FALSE(rig.Shown(UIConfig::Home));
    // 0.2 texture widths a second towards +x, counted from the screen's start.
    float expected = -LoadingUIController::kScrollSpeed * 120 * kFrame;
    // Over 120 frames at 0.2 a second the offset reaches -0.4. It falls while the picture moves
    // right, because sampling further left shifts the stripes to the right. The tolerance is one
    // frame's scroll, about 0.0033.
    EXPECT_NEAR(loading->TextureOffset().x, expected, LoadingUIController::kScrollSpeed * kFrame);
    EXPECT_EQ(loading->TextureOffset().y, 0);
    // Taking the floor away brings a negative offset into the range from 0 up to 1: -0.4 - (-1) =
    // 0.6.
    float phase = loading->TextureOffset().x - std::floor(loading->TextureOffset().x);
    // The window moves by whole pattern widths scaled to its own width. With a phase of 0.6 and a
    // width of 0.5 it would start at 0.3 and end at 0.8, still on the texture.
    EXPECT_NEAR(pattern->UvRect.x, phase * pattern->UvRect.width, 1e-5f);
    EXPECT_GE(pattern->UvRect.x, 0);
    EXPECT_LE(pattern->UvRect.x + pattern->UvRect.width, 1) << "the window stays on the texture";

    DynamicDataController::Ins()->IsDataLoaded = true;
    // The full 90 frames count from the moment the flag is set; the 120 frames already spent
    // waiting must not shorten the fill.
    EXPECT_NEAR(rig.FramesUntilShown(UIConfig::Home, 200), 90, 2);
}

// How long Home takes after the progress is loaded, by the editor's loading time.
TEST(LoadingScreen, OpensHomeLoadingTimeAfterTheProgressIsSeen) {
    struct Case {
        const char* TimeLoading;
        int Frames;  // from the frame the flag is seen
        bool Error;
    };
    // Seconds times 60 give the frames: 1.5 makes 90 and 0.5 makes 30. Zero opens Home almost at
    // once, and a negative time acts like zero but is reported.
    const Case cases[] = {{"1.5", 90, false}, {"0.5", 30, false}, {"0", 1, false}, {"-2", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.TimeLoading);
        HomeRig rig({.Boot = false, .TimeLoading = c.TimeLoading});
        ASSERT_TRUE(rig.ok);
        // The flag must already be set, or the wait for the progress would be added to the
        // measured frames.
        ASSERT_TRUE(DynamicDataController::Ins()->IsDataLoaded);
        auto* loading = rig.Open<LoadingUIController>(UIConfig::Loading);
        ASSERT_NE(loading, nullptr);
        EXPECT_NEAR(rig.FramesUntilShown(UIConfig::Home, 200), c.Frames, 2);
        EXPECT_FALSE(rig.Shown(UIConfig::Loading));
        // Compared both ways: the message has to appear for -2 and stay away for the other times.
        EXPECT_EQ(rig.Log.Contains("Loading: timeLoading is -2"), c.Error);
        // One error in total, so a report repeated on each frame of the fill would fail here.
        EXPECT_EQ(Errors(rig.Log), c.Error ? 1 : 0);
    }
}

TEST(LoadingScreen, ReopeningWhileFillingRestartsAndOpensHomeOnce) {
    HomeRig rig({.Boot = false});
    ASSERT_TRUE(rig.ok);
    auto* loading = rig.Open<LoadingUIController>(UIConfig::Loading);
    // Half of the 90 frames, which puts the bar well past the 0.3 checked next.
    rig.Frames(45);
    EXPECT_GT(loading->LoadingBarFill->FillAmount(), 0.3f);
    // Opening again returns the same object, so whatever the first run left behind has to be reset
    // by the screen itself.
    EXPECT_EQ(rig.Open<LoadingUIController>(UIConfig::Loading), loading);
    EXPECT_LT(loading->LoadingBarFill->FillAmount(), 0.05f) << "the bar starts again";
    // Counted from the second opening. Had the first fill simply gone on, Home would appear after
    // about 45 frames.
    EXPECT_NEAR(rig.FramesUntilShown(UIConfig::Home, 200), 90, 2);
    // Long enough for a leftover of the first fill to finish and open Home a second time.
    rig.Frames(120);
    int homeOpenings = 0;
    // Entries can be empty, hence the null check before the name is read.
    for (const auto& screen : rig.Manager().Opened(UILayer::Menu))
        homeOpenings += screen && screen->UIID == "Home";
    EXPECT_EQ(homeOpenings, 1);
}

// The bar on screen: the fill is cut by the stripes, and the stripes move.
TEST(LoadingScreen, TheBarShowsMovingStripes) {
    HomeRig rig({.Boot = false, .Backend = app::Backend::Offscreen});
    ASSERT_TRUE(rig.ok);
    DynamicDataController::Ins()->IsDataLoaded = false;  // the bar stays as it is set
    auto* loading = rig.Open<LoadingUIController>(UIConfig::Loading);
    ASSERT_NE(loading, nullptr);
    // A full bar lets the sampled row below lie on the fill along its whole length.
    loading->LoadingBarFill->SetFillAmount(1);
    rig.Frames(2);

    // The bar's middle row, on the 540 x 960 target: 720 canvas units wide at y -360.
    auto row = [&] {
        render::Image frame = rig.Renderer()->ReadPixels();
        std::vector<render::Rgba8> pixels;
        // The canvas counts y upwards from the centre and the image counts rows downwards, so -360
        // lands below the middle: 480 + 180 = row 660. Two canvas units make one pixel at this
        // size.
        int y = 960 / 2 + 360 / 2;
        // The bar is 360 pixels wide, from 90 to 450. Sampling from 110 to 430 stays 20 pixels
        // clear of both ends and gives 161 samples.
        for (int x = 270 - 160; x <= 270 + 160; x += 2) pixels.push_back(frame.At(x, y));
        return pixels;
    };
    std::vector<render::Rgba8> before = row();
    int coral = 0, stripe = 0;
    for (const render::Rgba8& p : before) {
        // The two colour ranges do not overlap in red, and a pixel between them, such as a blended
        // stripe edge, counts for neither.
        if (p.r > 240 && p.g > 105 && p.g < 130)
            ++coral;
        else if (p.r > 150 && p.r < 220)
            ++stripe;
    }
    // Low limits out of 161 samples, so that the stripes' position and softened edges do not
    // decide the result.
    EXPECT_GT(coral, 40);
    EXPECT_GT(stripe, 20) << "the stripes darken the fill";
    rig.Frames(30);  // 0.1 texture widths: 72 canvas units, 36 pixels
    // The whole row is compared. If the stripes repeat and the shift were an exact multiple of
    // their spacing, the rows would look alike, so take care when changing the frame count or the
    // scroll speed.
    EXPECT_NE(row(), before);
}

// ---------------------------------------------------------------------------------------------
// Home

TEST(HomeScreen, ModeButtonsStoreTheModeAndOpenGameplayAtItsCurrentLevel) {
    struct Case {
        const char* Name;
        std::vector<std::pair<std::string, int>> Stored;
        bool Iq;
        TypeLevel Mode;
        int Level;
    };
    // The fresh install has nothing stored and must give level 1. The last case stores 9 for
    // Classic beside 4 for IQ, so a button that read the wrong mode's level would pass 9 and fail.
    const Case cases[] = {
        {"IQ on a fresh install", {}, true, TypeLevel::IQ, 1},
        {"Classic at level 7", {{"CurLevel", 7}, {"CurTopLevel", 7}}, false, TypeLevel::Classic, 7},
        {"IQ at level 4",
         {{"CurLevel", 9}, {"CurLevelIQ", 4}, {"CurTopLevelIQ", 4}},
         true,
         TypeLevel::IQ,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        HomeRig rig({.Boot = false, .Stored = c.Stored});
        ASSERT_TRUE(rig.ok);
        // If the mode were already Classic, a button that forgot to set it would go unnoticed.
        if (!c.Iq) DynamicDataController::Ins()->typeLevel = TypeLevel::IQ;  // it must change
        auto* home = rig.Open<HomeUIController>(UIConfig::Home);
        ASSERT_NE(home, nullptr);
        rig.Frames(1);  // Start wires the buttons
        const char* button = c.Iq ? "IQButton" : "ClassicButton";
        // The child's name in the shipped template is part of the check: renaming the button there
        // makes this null and stops the test.
        Transform* t = home->GetTransform().Find(button);
        ASSERT_NE(t, nullptr);
        rig.Tap(*t->GetGameObject().GetComponent<ui::Button>());

        auto* gameplay = rig.Loaded<GameplayStubScreen>(UIConfig::Gameplay);
        ASSERT_NE(gameplay, nullptr);
        EXPECT_EQ(gameplay->Inits, 1);
        // Fatal, because the next line reads the first parameter.
        ASSERT_EQ(gameplay->Last.size(), 1u);
        // The -1 equals none of the expected levels, so a missing level cannot pass for a right
        // one.
        EXPECT_EQ(UIParam<int>(gameplay->Last, 0, -1, "test"), c.Level);
        EXPECT_EQ(gameplay->Mode, c.Mode) << "the mode is set before the screen opens";
        EXPECT_EQ(DynamicDataController::Ins()->typeLevel, c.Mode);
        EXPECT_FALSE(rig.Shown(UIConfig::Home));
        EXPECT_EQ(rig.ClicksSounding(), 1);
    }
}

TEST(HomeScreen, SettingsOpensThePopupOverHomeWithOrWithoutSound) {
    for (const char* scene : {"Scenes/Game", "Scenes/Silent"}) {
        SCOPED_TRACE(scene);
        HomeRig rig({.Scene = scene, .Boot = false});
        ASSERT_TRUE(rig.ok);
        const bool sound = SoundManager::Ins() != nullptr;
        // Checks the rig before the screen: if the silent scene still had its sound manager, the
        // second pass would prove nothing new.
        EXPECT_EQ(sound, std::string(scene) == "Scenes/Game");
        auto* home = rig.Open<HomeUIController>(UIConfig::Home);
        rig.Frames(1);
        Transform* t = home->GetTransform().Find("SettingButton");
        ASSERT_NE(t, nullptr);
        rig.Tap(*t->GetGameObject().GetComponent<ui::Button>());
        auto* popup = rig.Loaded<SettingStubScreen>(UIConfig::Setting);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->Inits, 1);
        EXPECT_TRUE(rig.Shown(UIConfig::Setting));
        EXPECT_TRUE(rig.Shown(UIConfig::Home)) << "home stays under the popup";
        EXPECT_EQ(rig.ClicksSounding(), sound ? 1 : 0);
        // A scene without sound is a valid setup, so pressing the button there must not log an
        // error.
        EXPECT_EQ(Errors(rig.Log), 0);
    }
}

TEST(HomeScreen, EveryButtonIsAtLeastATouchTarget) {
    HomeRig rig({.Boot = false});
    ASSERT_TRUE(rig.ok);
    auto* home = rig.Open<HomeUIController>(UIConfig::Home);
    for (const char* name : {"SettingButton", "ClassicButton", "IQButton"}) {
        SCOPED_TRACE(name);
        Transform* t = home->GetTransform().Find(name);
        ASSERT_NE(t, nullptr);
        // Measured in canvas units in the button's own rectangle, so the size does not depend on
        // the display the game runs on.
        EXPECT_GE(t->LocalRect().width, 144);
        EXPECT_GE(t->LocalRect().height, 144);
    }
}

// ---------------------------------------------------------------------------------------------
// Pictures: set AHA_HOME_SCREENSHOTS to a folder to write screen-loading.png and
// screen-home.png (540 x 960) there.

TEST(HomeScreens, Screenshots) {
    const char* dir = std::getenv("AHA_HOME_SCREENSHOTS");
    // Skipping leaves the test at this line, so `dir` is never null further down.
    if (!dir) GTEST_SKIP() << "set AHA_HOME_SCREENSHOTS to a folder to write the pictures";
    HomeRig rig({.Backend = app::Backend::Offscreen});
    ASSERT_TRUE(rig.ok);
    rig.Frames(60);  // two thirds of the bar
    EXPECT_TRUE(rig.Renderer()->SavePng(std::string(dir) + "/screen-loading.png"));
    // Makes 100 frames in all, past the 90 of the fill with some to spare, so Home has taken over.
    rig.Frames(40);
    ASSERT_TRUE(rig.Shown(UIConfig::Home));
    rig.Frames(2);
    EXPECT_TRUE(rig.Renderer()->SavePng(std::string(dir) + "/screen-home.png"));
}

}  // namespace
}  // namespace aha::game
