/*
 * Exercises the screen manager of a booted headless game: its layer roots, the reuse and stacking
 * of screens, closing, and failed openings. The rig writes an asset folder with the shipped
 * scene's camera and canvas, registers a recording screen beside the game's own components, boots
 * and steps one frame; after that the tests reach the manager through its singleton. The last test
 * needs no rig, as it reads opening parameters from a plain list.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/application.h"
#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "game/game_components.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/ui_config.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/game/fixture_assets.h"

namespace aha::game {
namespace {

// A screen that counts its openings and keeps the last parameters.
class RecordingScreen final : public BaseUIMenu {
    AHA_COMPONENT(RecordingScreen)
public:
    int Inits = 0;
    std::string UIIDAtInit;
    UIParams Last;
    void Init(const UIParams& params) override {
        ++Inits;
        // Keeps the id as it stands while Init runs, so a test can tell whether the manager sets
        // it before or after the call.
        UIIDAtInit = UIID;
        Last = params;
    }
};

struct ScreenRig {
    // Declared before `App`, so it also captures the boot and is destroyed after the application.
    LogCapture Log;
    app::Application App{Options()};
    ScreenRig() {
        // Has to be set before Boot, so that the component types are known by the time the scene
        // and the screens are built.
        App.RegisterComponents = [](ComponentRegistry& r) {
            RegisterGameComponents(r);
            r.Register<RecordingScreen>();
        };
        EXPECT_TRUE(App.Boot());
        App.StepFrame();
    }
    static app::AppOptions Options() {
        app::AppOptions o;
        o.Display = app::Backend::Headless;
        // The shipped scene's camera and canvas with its screen manager, nothing else.
        static const std::string assets = testing::AssetsUntilExit(
            "screens", {{.Only = {"Main Camera", "Canvas"},
                         .Without = {"Canvas/LevelParent", "Canvas/TutorialHand"},
                         .Fields = {{"Main Camera/Camera",
                                     {{"Background", nullptr}, {"CullingMask", nullptr}}}}}});
        // `assets` is a function-local static: the first rig builds the folder and the later ones
        // in this process share it.
        o.AssetsDir = assets;
        o.DataDir = aha::test::ProcessTempPath("aha-screens");
        aha::test::RemoveAtExit(o.DataDir);
        return o;
    }
    CanvasManager& Manager() { return *CanvasManager::Ins(); }
    // The static_cast checks nothing at run time, so a screen opened here must have
    // RecordingScreen as its screen component. A failed opening stays null.
    RecordingScreen* Open(const std::string& name, const UIParams& params = {}, int index = 99) {
        return static_cast<RecordingScreen*>(Manager().OpenUI(name, params, index));
    }
};

TEST(CanvasManager, BuildsTheLayerRootsInDrawOrder) {
    ScreenRig rig;
    Transform* ui = rig.Manager().GetTransform().Find("UI");
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(ui->ChildCount(), 3);
    const char* names[] = {"Menu", "Popup", "Top"};
    for (int i = 0; i < 3; ++i) {
        // The enum value doubles as the child index: 0 is Menu, 1 Popup, 2 Top.
        Transform* layer = rig.Manager().LayerParent(static_cast<UILayer>(i));
        EXPECT_EQ(layer, ui->GetChild(i));
        EXPECT_EQ(layer->GetGameObject().Name, names[i]);
        EXPECT_EQ(layer->AnchorMin(), (Vec2{0, 0}));
        EXPECT_EQ(layer->AnchorMax(), (Vec2{1, 1}));
    }
}

TEST(CanvasManager, ReopeningReusesTheScreenAndRunsInitEachTime) {
    ScreenRig rig;
    RecordingScreen* first = rig.Open(UIConfig::Home, {std::any(7)});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->UIIDAtInit, "") << "UIID is set only after the first Init";
    EXPECT_EQ(first->UIID, "Home");
    first->Close();
    EXPECT_FALSE(first->GetGameObject().ActiveSelf());
    RecordingScreen* second = rig.Open(UIConfig::Home);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->GetGameObject().ActiveSelf());
    EXPECT_EQ(second->Inits, 2);
    // Close() on the screen hides it but leaves its entry in the list, so the second opening makes
    // two.
    EXPECT_EQ(rig.Manager().Opened(UILayer::Menu).size(), 2u) << "listed once per opening";
    EXPECT_EQ(&second->GetTransform().Parent()->GetGameObject(),
              &rig.Manager().LayerParent(UILayer::Menu)->GetGameObject());
}

TEST(CanvasManager, PopupsGoOnTheirLayerOnTopOfTheOthers) {
    ScreenRig rig;
    RecordingScreen* settings = rig.Open(UIConfig::Setting);
    RecordingScreen* rate = rig.Open(UIConfig::Rate);
    Transform* popup = rig.Manager().LayerParent(UILayer::Popup);
    // The higher child index lies on top. Rate, opened second, has index 1 until Setting is
    // reopened and takes that place.
    EXPECT_EQ(popup->GetChild(1), &rate->GetTransform());
    rig.Open(UIConfig::Setting);
    EXPECT_EQ(popup->GetChild(1), &settings->GetTransform()) << "reopened on top";
}

TEST(CanvasManager, AnExplicitChildIndexIsLoggedAndApplied) {
    ScreenRig rig;
    rig.Open(UIConfig::Setting);
    // Index 0 puts Rate beneath Setting although it was opened later.
    RecordingScreen* rate = rig.Open(UIConfig::Rate, {}, 0);
    EXPECT_TRUE(rig.Log.Has("OverrideIndex 0"));
    EXPECT_EQ(rate->GetTransform().GetSiblingIndex(), 0);
    rig.Open(UIConfig::Rate, {}, 0);
    EXPECT_TRUE(rig.Log.Has("OverrideIndex"));
}

TEST(CanvasManager, ClosingWhatIsNotOpenIsAnErrorAndChangesNothing) {
    ScreenRig rig;
    rig.Manager().CloseUI(std::string("Nowhere"));
    EXPECT_TRUE(rig.Log.Has(LogLevel::Error, "No Opened UI Name Nowhere"));
    RecordingScreen* home = rig.Open(UIConfig::Home);
    rig.Manager().CloseUI(std::string("Home"));
    EXPECT_FALSE(home->GetGameObject().ActiveSelf());
    EXPECT_TRUE(rig.Manager().Opened(UILayer::Menu).empty());
    // The overload taking the screen fails the same way, because closing by name has already
    // removed the entry.
    rig.Manager().CloseUI(*home);
    EXPECT_TRUE(rig.Log.Has(LogLevel::Error, "No Opened UI Name Home"));
}

TEST(CanvasManager, AMissingOrBrokenScreenIsLoggedAndOpensNothing) {
    ScreenRig rig;
    EXPECT_EQ(rig.Open("Missing"), nullptr);
    EXPECT_TRUE(rig.Log.Contains("screen UI/Missing could not be opened"));
    EXPECT_EQ(rig.Open("NoScreen"), nullptr);
    EXPECT_TRUE(rig.Log.Contains("its root has no screen component"));
    // The object built for NoScreen must not stay behind under the layer.
    EXPECT_EQ(rig.Manager().LayerParent(UILayer::Menu)->ChildCount(), 0);
}

TEST(UIParam, WrongOrMissingParametersFallBackWithAnError) {
    LogCapture log;
    // The text is wrapped as std::string because std::any matches the exact type; a bare literal
    // would be held as const char*.
    UIParams params{std::any(12), std::any(std::string("Well done"))};
    EXPECT_EQ(UIParam<int>(params, 0, 1, "Gameplay"), 12);
    EXPECT_EQ(UIParam<std::string>(params, 1, "", "WinPopup"), "Well done");
    // Entry 1 holds a string, so asking for an int gives the fallback 1. Index 5 lies past the two
    // entries and gives the fallback 3.
    EXPECT_EQ(UIParam<int>(params, 1, 1, "Gameplay"), 1);
    EXPECT_EQ(UIParam<int>(params, 5, 3, "Gameplay"), 3);
    EXPECT_TRUE(log.Contains("Gameplay: opening parameter 1 is missing or of the wrong type"));
}

}  // namespace
}  // namespace aha::game
