// The popups on the shipped templates: the pop animation, the win popup's IQ score and its Next
// button, the settings switches and buttons, the rate popup. Each rig boots the headless game on
// a folder holding tests/fixtures/screens_popups and copies of the real popup templates, icons
// and sounds.

#include <gtest/gtest.h>

#include "tests/game/ui/screen_taps.h"

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "app/application.h"
#include "engine/assets/component_registry.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/pointer_input.h"
#include "engine/platform/url_opener.h"
#include "engine/render/render_service.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "game/audio/sound_manager.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/game_components.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/popup_screen_components.h"
#include "game/ui/rate_popup_controller.h"
#include "game/ui/setting_popup_controller.h"
#include "game/ui/ui_config.h"
#include "game/ui/win_popup_controller.h"
#include "tests/game/game_rig.h"

namespace aha::game {
namespace {

namespace fs = std::filesystem;
using testing::RigFolder;

// The home screen's stand-in: counts its openings.
class HomeStubScreen final : public BaseUIMenu {
    AHA_COMPONENT(HomeStubScreen)
public:
    // Shows how often the screen was opened, which a visibility check could not tell.
    int Inits = 0;
    void Init(const UIParams&) override { ++Inits; }
};

// The tests count around this value: a few frames fewer to look just before the end of an
// animation, a few more to be sure that it is over.
constexpr int kPopFrames = 30;  // 0.5 s at the headless 1/60 s

// Boots the game for one test without any boot step, so the tests open the popups themselves. The
// files are copied before the application is built, and one frame has run by the time a test
// begins.
class PopupRig {
public:
    // A width of 0 keeps the default size, and the height is then ignored. The list follows the
    // declaration order of the members, so the folders exist before the copying and before Options
    // reads their paths.
    explicit PopupRig(app::Backend backend = app::Backend::Headless, int width = 0, int height = 0)
        : copied(CopyAssets(assets.Path())), app(Options(backend, width, height)) {
        // Has to be set before Boot, which needs the component types for the templates it loads.
        app.RegisterComponents = [](ComponentRegistry& r) {
            RegisterGameComponents(r);
            RegisterPopupScreenComponents(r);
            r.Register<HomeStubScreen>();
        };
        ok = app.Boot();
        Frames(1);
    }

    // Built before the application and destroyed after it, so it hears the boot as well as the
    // test.
    LogCapture Log;
    bool ok = false;

    World& GetWorld() { return app.GetWorld(); }
    KeyValueStore& Store() { return *GetWorld().GetService<KeyValueStore>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.StepFrame();
    }
    // The cast gives null when the screen is missing or of another type. Parameters are optional;
    // the win popup takes its text as the first one.
    template <class T>
    T* Open(const char* name, const UIParams& params = {}) {
        return dynamic_cast<T*>(CanvasManager::Ins()->OpenUI(name, params, 99));
    }
    void Tap(const ui::Button& button) { testing::TapButton(app, button); }
    int ClicksSounding() { return testing::ClicksSounding(); }
    // A running total since the boot that is not reset, so after several presses a test compares
    // with the sum.
    size_t UrlsOpened() { return GetWorld().GetService<UrlOpener>()->OpenedUrls().size(); }
    render::Renderer* Renderer() { return render::FindRenderer(GetWorld()); }

private:
    // Returns a number merely to initialize `copied`, which forces the copying to happen before
    // the application is built. The fixture is copied first, because the templates below go into
    // its folders.
    static int CopyAssets(const fs::path& to) {
        const fs::path source = AHA_SOURCE_DIR;
        fs::copy(fs::path(AHA_TEST_FIXTURES) / "screens_popups", to, fs::copy_options::recursive);
        // The shipped scene without the ads, the tutorial hand, the fail shake and the player.
        testing::WriteScene(to, {.Without = {"AdManager", "Canvas/TutorialHand",
                                             "VibrationFallback", "PlayerController"},
                                 .Fields = {{"GameData/DynamicDataController",
                                             {{"TotalLevelNum", 3}, {"TotalLevelIQNum", 3}}},
                                            {"GameplayController/GameplayController",
                                             {{"levelParent", {{"ref", "levelParent"}}}}}}});
        // copy_file throws when the target exists or its folder does not, so the fixture must not
        // contain popups with these names.
        for (const char* screen : {"WinPopup.json", "SettingPopup.json", "RatePopup.json"}) {
            fs::copy_file(source / "assets/UI" / screen, to / "UI" / screen);
        }
        fs::copy(source / "assets/UI/Icons", to / "UI/Icons", fs::copy_options::recursive);
        fs::copy(source / "assets/Audio", to / "Audio", fs::copy_options::recursive);
        return 0;
    }
    // Runs during construction and may therefore use the folders but not `app`.
    app::AppOptions Options(app::Backend backend, int width, int height) {
        app::AppOptions o;
        o.Display = backend;
        o.AssetsDir = assets.Path().string();
        o.DataDir = data.Path().string();
        o.Scene = "Scenes/Game";
        if (width > 0) {
            o.Width = width;
            o.Height = height;
        }
        return o;
    }

    // Declared ahead of the application so that they outlive it: members are destroyed in reverse
    // order.
    RigFolder assets;
    RigFolder data;
    int copied;  // a member so that the files exist before the application boots
    app::Application app;
};

// Reads one axis and lets it stand for the whole box, which holds as long as the animation scales
// x and y alike.
float ScaleOf(const Transform& t) {
    return t.LocalScale().x;
}

// ---------------------------------------------------------------------------------------------
// The pop animation

TEST(PopupAnimation, OpensFromZeroWithOvershootAndClosesWithASwell) {
    PopupRig rig;
    ASSERT_TRUE(rig.ok);
    auto* popup = rig.Open<RatePopupController>(UIConfig::Rate);
    ASSERT_NE(popup, nullptr);
    Transform& box = *popup->Anim->Box;
    // Lets the opening started by OpenUI finish first, so that it cannot touch the scale or the
    // lock while the test runs its own.
    rig.Frames(kPopFrames + 5);
    // Whatever the scale was before, an opening starts from nothing.
    box.SetLocalScale({0.6f, 0.6f, 1});
    int opened = 0;
    // Started directly on the animation, past the popup, to get a callback that the test can
    // count.
    popup->Anim->Open([&] { ++opened; }, 0);
    // No frame has run since the call, so the 0.6 must have been replaced by Open itself and not
    // by the first animation step.
    EXPECT_EQ(ScaleOf(box), 0.0f);
    float highest = 0;
    // The box is largest before the end and then settles back, so the peak has to be looked for
    // frame by frame. 28 frames are about 0.47 s.
    for (int i = 0; i < kPopFrames - 2; ++i) {
        rig.Frames(1);
        highest = std::max(highest, ScaleOf(box));
    }
    EXPECT_EQ(opened, 0) << "still growing just before 0.5 s";
    // Brings the count to 32, just past the 30 of the animation.
    rig.Frames(4);
    EXPECT_EQ(opened, 1);
    EXPECT_GT(highest, 1.02f) << "back-out grows past full size";
    EXPECT_FLOAT_EQ(ScaleOf(box), 1.0f);

    int closed = 0;
    // Starts the search again; otherwise the peak of the opening would satisfy the check on the
    // closing.
    highest = 0;
    popup->Anim->Close([&] { ++closed; }, 0);
    for (int i = 0; i < kPopFrames + 2; ++i) {
        rig.Frames(1);
        highest = std::max(highest, ScaleOf(box));
    }
    // Exactly one call. A second one would repeat whatever the popup does when it has closed, such
    // as going to the next level.
    EXPECT_EQ(closed, 1);
    EXPECT_GT(highest, 1.02f) << "back-in swells before it shrinks";
    EXPECT_FLOAT_EQ(ScaleOf(box), 0.0f);
}

TEST(PopupAnimation, WithoutABoxItIsLoggedAndTheCallbackRunsAtOnce) {
    PopupRig rig;
    ASSERT_TRUE(rig.ok);
    auto* popup = rig.Open<RatePopupController>(UIConfig::Rate);
    ASSERT_NE(popup, nullptr);
    popup->Anim->Box = nullptr;
    int done = 0;
    popup->Anim->Close([&] { ++done; }, 0);
    // Checked without running a frame, so a callback that was merely delayed would fail.
    EXPECT_EQ(done, 1) << "a popup without its box must not stay locked";
    EXPECT_TRUE(rig.Log.Has(
        LogLevel::Error,
        "RatePopup: PopupAnimationController has no Box; the popup closes without its animation"));
}

// ---------------------------------------------------------------------------------------------
// The win popup

TEST(WinPopup, EachOpeningRaisesTheStoredIQScoreBy30To49AndShowsIt) {
    PopupRig rig;
    ASSERT_TRUE(rig.ok);
    int before = rig.Store().GetInt("IQCurrent", 1);
    EXPECT_EQ(before, 1) << "a new player starts at 1";
    // The rise varies between openings, so one sample would say little about its limits. After 12
    // openings a score that began at 1 lies between 361 and 589.
    for (int opening = 0; opening < 12; ++opening) {
        auto* popup =
            rig.Open<WinPopupController>(UIConfig::Win, {std::any(std::string("Well spotted!"))});
        ASSERT_NE(popup, nullptr);
        // The fallback of 1 equals the starting score, so if nothing had been stored the rise
        // would be 0 and fail the next check.
        int now = rig.Store().GetInt("IQCurrent", 1);
        EXPECT_GE(now - before, 30);
        EXPECT_LE(now - before, 49);
        // The stored value, the controller's value and the label must agree; a label filled in
        // before the score is raised would show the old number.
        EXPECT_EQ(DynamicDataController::Ins()->IQCurrent(), now);
        EXPECT_EQ(popup->iqText->Value, "IQ:" + std::to_string(now));
        EXPECT_EQ(popup->desText->Value, "Well spotted!");
        EXPECT_TRUE(popup->winEffect->IsPlaying());
        EXPECT_EQ(ScaleOf(*popup->Anim->Box), 0.0f) << "every opening starts from scale zero";
        before = now;
        // Waits out the pop-in. After the Close below no frame runs before the next opening, so
        // the zero scale checked above has to come from the opening itself.
        rig.Frames(kPopFrames + 2);
        popup->Close();
    }
}

TEST(WinPopup, TheIQScoreStopsAtTheTopOfItsRangeInsteadOfWrapping) {
    PopupRig rig;
    ASSERT_TRUE(rig.ok);
    const int top = std::numeric_limits<int>::max();
    // From top - 60 even the largest rise of 49 fits and ends at top - 11. From top - 1 and from
    // top itself not even 30 fits, so those two have to stop at the top.
    for (int start : {top - 60, top - 1, top}) {
        DynamicDataController::Ins()->SetIQCurrent(start);
        auto* popup = rig.Open<WinPopupController>(UIConfig::Win, {std::any(std::string("Wow"))});
        ASSERT_NE(popup, nullptr);
        int now = rig.Store().GetInt("IQCurrent", 1);
        EXPECT_GE(now, start) << start;
        // Either the score stopped at the top or it rose by the usual minimum. A small rise that
        // ends below the top is refused.
        EXPECT_TRUE(now == top || now - start >= 30) << start;
        EXPECT_EQ(popup->iqText->Value, "IQ:" + std::to_string(now));
        rig.Frames(kPopFrames + 2);
        popup->Close();
    }
}

TEST(WinPopup, AWrongWinTextIsLoggedAndShownEmpty) {
    PopupRig rig;
    ASSERT_TRUE(rig.ok);
    // An int where the popup expects a string. The popup must still open, so a wrong caller costs
    // the text and not the screen.
    auto* popup = rig.Open<WinPopupController>(UIConfig::Win, {std::any(3)});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->desText->Value, "");
    EXPECT_TRUE(rig.Log.Contains("WinPopup: opening parameter 0 is missing or of the wrong type"));
}

TEST(WinPopup, NextAdvancesExactlyOneLevelWhateverTheTapsDuringTheAnimations) {
    PopupRig rig;
    ASSERT_TRUE(rig.ok);
    // Chosen before the level is created, because the mode decides which levels are played and
    // which key keeps the progress.
    DynamicDataController::Ins()->typeLevel = TypeLevel::IQ;
    GameplayController& gameplay = *GameplayController::Ins();
    // Gives the Next button a known level to move on from.
    gameplay.CreateLevel(1);
    auto* popup = rig.Open<WinPopupController>(UIConfig::Win, {std::any(std::string("Win 1"))});
    ASSERT_NE(popup, nullptr);
    rig.Frames(1);  // the popup starts and wires its button

    rig.Tap(*popup->nextButton);  // during the opening
    // The lock has to be tested before the click is played, or an ignored tap would still be
    // heard.
    EXPECT_EQ(rig.ClicksSounding(), 0) << "a tap while it pops in is ignored, click included";
    // Together with the frame above this passes the 30 frames of the pop-in, so the lock must be
    // free again.
    rig.Frames(kPopFrames);
    EXPECT_FALSE(popup->IsAnimRuning);
    // Shows that the early tap was dropped and not kept for the end of the animation.
    EXPECT_EQ(gameplay.CurLevelId, 1);

    rig.Tap(*popup->nextButton);
    EXPECT_TRUE(popup->IsAnimRuning);
    // One sound for two taps so far: the one during the opening stayed silent.
    EXPECT_EQ(rig.ClicksSounding(), 1);
    EXPECT_EQ(gameplay.CurLevelId, 1) << "the next level comes at the end of the pop-out";
    rig.Tap(*popup->nextButton);  // during the closing
    // Calls the button directly, without the pointer, so the lock is shown to work in the handler
    // and not just by blocking input.
    popup->nextButton->Click();
    rig.Frames(kPopFrames);
    // Level 2 and not 3 or 4: the two extra presses during the pop-out had no effect.
    EXPECT_EQ(gameplay.CurLevelId, 2);
    // Read from the level itself, which proves that the new level was built in the IQ mode and
    // that more than the number changed.
    EXPECT_EQ(gameplay.CurLevel->LevelCommentText, "IQ 2");
    EXPECT_EQ(rig.Store().GetInt("CurLevelIQ", 1), 2);
    EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
    // The lock must be released on closing as well, since the same popup object is used for the
    // next opening.
    EXPECT_FALSE(popup->IsAnimRuning);
}

// ---------------------------------------------------------------------------------------------
// The settings popup

struct SwitchCase {
    const char* Name;
    const char* Key;
    // A pointer to a member, applied with .* or ->* to a live popup. It lets one test body run
    // over the three switches although each has its own field.
    Handle<ui::Button> SettingPopupController::*ButtonField;
    // Called directly where the test wants the handler without a pointer tap.
    void (SettingPopupController::*Handler)();
    // The expected path must equal the image's sprite text exactly, so a renamed icon has to be
    // changed here too.
    const char* OnPicture;
    const char* OffPicture;
};

// The order matters: the tests below reach music as 0, sound effects as 1 and vibration as 2.
const SwitchCase kSwitches[] = {
    {"music", "IsMusicOn", &SettingPopupController::MusicButton,
     &SettingPopupController::OnMusicButtonClick, "UI/Icons/switch_music_on.svg",
     "UI/Icons/switch_music_off.svg"},
    {"sound effects", "IsSFXOn", &SettingPopupController::SFXButton,
     &SettingPopupController::OnSFXButtonClick, "UI/Icons/switch_sfx_on.svg",
     "UI/Icons/switch_sfx_off.svg"},
    {"vibration", "IsVibrateOn", &SettingPopupController::VibrateButton,
     &SettingPopupController::OnVibrateButtonClick, "UI/Icons/switch_vibrate_on.svg",
     "UI/Icons/switch_vibrate_off.svg"},
};

// Goes from the button to the image on the same object and returns its picture path. The image is
// not checked for null, so the template has to keep it beside the button.
std::string Picture(const SettingPopupController& popup, const SwitchCase& c) {
    return (popup.*c.ButtonField)->GetGameObject().GetComponent<ui::Image>()->Sprite;
}

TEST(SettingPopup, EachSwitchStartsOnAndEveryTapFlipsStoresAndRepictures) {
    for (const SwitchCase& c : kSwitches) {
        SCOPED_TRACE(c.Name);
        // A new rig for each switch, so that one switch turned off cannot affect the next case.
        PopupRig rig;
        ASSERT_TRUE(rig.ok);
        auto* popup = rig.Open<SettingPopupController>(UIConfig::Setting);
        ASSERT_NE(popup, nullptr);
        rig.Frames(1);
        // Read after one frame, in which the popup starts and sets its pictures from the stored
        // switches.
        EXPECT_EQ(Picture(*popup, c), c.OnPicture) << "a first launch shows the switch on";

        (popup->*c.Handler)();  // during the opening
        // With a fallback of 1 this accepts a missing key as well as a stored 1; what matters is
        // that no 0 was written.
        EXPECT_EQ(rig.Store().GetInt(c.Key, 1), 1);
        EXPECT_EQ(rig.ClicksSounding(), 0);
        EXPECT_EQ(Picture(*popup, c), c.OnPicture);
        rig.Frames(kPopFrames);

        rig.Tap(*(popup->*c.ButtonField));
        // The fallback is the opposite of the expected value here, so the 0 must really have been
        // stored.
        EXPECT_EQ(rig.Store().GetInt(c.Key, 1), 0);
        EXPECT_EQ(Picture(*popup, c), c.OffPicture);
        EXPECT_FALSE(popup->IsAnimRuning) << "a switch does not lock the popup";
        rig.Frames(20);
        (popup->*c.Handler)();
        // The fallback changes to 0 for the same reason: a 1 can come only from the store.
        EXPECT_EQ(rig.Store().GetInt(c.Key, 0), 1);
        EXPECT_EQ(Picture(*popup, c), c.OnPicture);
        // At least one and not an exact number, because the click of the first tap may still be
        // playing.
        EXPECT_GE(rig.ClicksSounding(), 1);
    }
}

TEST(SettingPopup, StoredSwitchesShowTheirPicturesWhenThePopupFirstStarts) {
    PopupRig rig;
    ASSERT_TRUE(rig.ok);
    // Switched off before the popup ever opens, as a previous session would have left them.
    SoundManager::Ins()->TurnOnOffMusic(false);
    // Takes no argument and flips the current value, so it turns vibration off only because a
    // fresh rig starts with it on. The music call above sets its value outright.
    DynamicDataController::Ins()->TurnOnOffVibrate();
    auto* popup = rig.Open<SettingPopupController>(UIConfig::Setting);
    ASSERT_NE(popup, nullptr);
    rig.Frames(1);
    EXPECT_EQ(Picture(*popup, kSwitches[0]), kSwitches[0].OffPicture);
    // The untouched switch sits between the two that are off, so pictures mixed up between
    // switches would show.
    EXPECT_EQ(Picture(*popup, kSwitches[1]), kSwitches[1].OnPicture);
    EXPECT_EQ(Picture(*popup, kSwitches[2]), kSwitches[2].OffPicture);
}

TEST(SettingPopup, RateOpensTheStorePageAndLeavesThePopupOpen) {
    PopupRig rig;
    ASSERT_TRUE(rig.ok);
    auto* popup = rig.Open<SettingPopupController>(UIConfig::Setting);
    ASSERT_NE(popup, nullptr);
    rig.Frames(1);
    // Pressed directly during the pop-in; the lock must hold back the store page too.
    popup->RateButton->Click();
    EXPECT_EQ(rig.UrlsOpened(), 0u) << "ignored while it pops in";
    rig.Frames(kPopFrames);
    rig.Tap(*popup->RateButton);
    EXPECT_EQ(rig.UrlsOpened(), 1u);
    EXPECT_TRUE(popup->GetGameObject().ActiveSelf());
    // Opening the page starts no pop-out, so the popup must not stay locked when the player comes
    // back.
    EXPECT_FALSE(popup->IsAnimRuning);
}

TEST(SettingPopup, HomeOpensTheHomeScreenOnlyAfterThePopOut) {
    PopupRig rig;
    ASSERT_TRUE(rig.ok);
    auto* popup = rig.Open<SettingPopupController>(UIConfig::Setting);
    ASSERT_NE(popup, nullptr);
    // One frame more than the pop-in, so the tap below meets an unlocked popup.
    rig.Frames(kPopFrames + 1);
    rig.Tap(*popup->HomeButton);
    EXPECT_EQ(rig.ClicksSounding(), 1);
    // Null means not even loaded, which is stricter than hidden. The popup must leave before the
    // next screen is created.
    EXPECT_EQ(CanvasManager::Ins()->Loaded(UIConfig::Home), nullptr)
        << "not before the pop-out ends";
    popup->CloseButton->Click();  // ignored: the popup is closing
    rig.Frames(kPopFrames);
    auto* home = dynamic_cast<HomeStubScreen*>(CanvasManager::Ins()->Loaded(UIConfig::Home));
    ASSERT_NE(home, nullptr);
    // One opening, although the close button was pressed during the pop-out as well.
    EXPECT_EQ(home->Inits, 1);
    EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
    EXPECT_FALSE(popup->IsAnimRuning);

    // Opened again, the same popup pops in again and closes with its close button.
    ASSERT_EQ(rig.Open<SettingPopupController>(UIConfig::Setting), popup);
    // The lock is taken again on the second opening, so a popup that has been closed once does not
    // accept early taps.
    EXPECT_TRUE(popup->IsAnimRuning);
    rig.Frames(kPopFrames + 1);
    rig.Tap(*popup->CloseButton);
    rig.Frames(kPopFrames + 1);
    EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
    // The home action belongs to the first closing. If it were kept for later closings, this count
    // would rise to 2.
    EXPECT_EQ(home->Inits, 1) << "Close does not open the home screen";
}

TEST(SettingPopup, BadSwitchPicturesAreLoggedAndLeftAlone) {
    PopupRig rig;
    ASSERT_TRUE(rig.ok);
    auto* popup = rig.Open<SettingPopupController>(UIConfig::Setting);
    ASSERT_NE(popup, nullptr);
    // One picture instead of two, put in place before the popup's first frame so that its start
    // has to cope with it as well as the tap.
    popup->MusicButtonSprite = {"UI/Icons/switch_music_on.svg"};
    rig.Frames(kPopFrames + 1);
    popup->OnMusicButtonClick();
    // The setting is stored whether or not the picture can follow it.
    EXPECT_EQ(rig.Store().GetInt("IsMusicOn", 1), 0) << "the switch still works";
    // Keeps the picture it had, even though the switch is now off: with one entry there is no safe
    // index for both states.
    EXPECT_EQ(Picture(*popup, kSwitches[0]), kSwitches[0].OnPicture);
    EXPECT_TRUE(rig.Log.Has(
        LogLevel::Error,
        "SettingPopup: MusicButtonSprite must hold exactly two pictures (off, on), has 1"));
}

// ---------------------------------------------------------------------------------------------
// The rate popup

TEST(RatePopup, RateKeepsItOpenAndCloseHidesItAfterThePopOut) {
    PopupRig rig;
    ASSERT_TRUE(rig.ok);
    auto* popup = rig.Open<RatePopupController>(UIConfig::Rate);
    ASSERT_NE(popup, nullptr);
    // Read from the opened popup, so it tests the layer the popup really carries.
    EXPECT_EQ(popup->UILayer, UILayer::Popup);
    rig.Frames(1);
    popup->CloseButton->Click();  // during the opening
    // Runs past the end of the pop-in, so a close that was postponed instead of ignored would have
    // hidden the popup by the next check.
    rig.Frames(kPopFrames);
    EXPECT_TRUE(popup->GetGameObject().ActiveSelf());
    rig.Tap(*popup->RateButton);
    EXPECT_EQ(rig.UrlsOpened(), 1u);
    rig.Tap(*popup->CloseButton);
    // Checked right after the tap, while the pop-out has only begun.
    EXPECT_TRUE(popup->GetGameObject().ActiveSelf()) << "hidden only when the box is gone";
    rig.Frames(kPopFrames);
    EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
}

// ---------------------------------------------------------------------------------------------
// Pictures: set AHA_POPUP_SCREENSHOTS to a folder to write screen-win.png and
// screen-settings.png (540 x 960) there.

TEST(PopupScreens, Screenshots) {
    const char* dir = std::getenv("AHA_POPUP_SCREENSHOTS");
    if (!dir) GTEST_SKIP() << "set AHA_POPUP_SCREENSHOTS to a folder to write the pictures";
    {
        // Each picture has its own block, so the first game is destroyed before the second boots;
        // the controllers are reached through one shared Ins() and two games must not overlap.
        PopupRig rig(app::Backend::Offscreen, 540, 960);
        ASSERT_TRUE(rig.ok);
        rig.Open<WinPopupController>(
            UIConfig::Win, {std::any(std::string("The cat was behind the curtain all along!"))});
        // Six frames past the pop-in, so the box is at its full size in the picture.
        rig.Frames(kPopFrames + 6);
        EXPECT_TRUE(rig.Renderer()->SavePng(std::string(dir) + "/screen-win.png"));
    }
    {
        PopupRig rig(app::Backend::Offscreen, 540, 960);
        ASSERT_TRUE(rig.ok);
        // Done before the popup opens so that its first pictures follow the setting: the saved
        // image shows one switch off beside two that are on.
        SoundManager::Ins()->TurnOnOffSFX(false);
        rig.Open<SettingPopupController>(UIConfig::Setting);
        rig.Frames(kPopFrames + 6);
        EXPECT_TRUE(rig.Renderer()->SavePng(std::string(dir) + "/screen-settings.png"));
    }
}

}  // namespace
}  // namespace aha::game
