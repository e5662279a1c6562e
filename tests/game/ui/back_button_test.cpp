// The system's back action on the shipped game's screens: the screen on top takes each press,
// popups close themselves with their animation, the gameplay screen opens the settings, the home
// screen does nothing, and one press never does two things, also while a popup is moving.

#include <gtest/gtest.h>

#include "engine/platform/back_button.h"
#include "game/ui/popup_animation_controller.h"
#include "game/ui/setting_popup_controller.h"
#include "tests/game/shipped_game.h"

namespace aha::game {
namespace {

using testing::ShippedGame;

constexpr int kPopFrames = 30;  // 0.5 s

void Back(ShippedGame& game, int presses = 1) {
    for (int i = 0; i < presses; ++i) game.GetWorld().GetService<BackButton>()->Press();
    game.Frames(1);
}

TEST(BackButton, OnHomeItDoesNothing) {
    ShippedGame game;
    ASSERT_TRUE(game.ok);
    Back(game, 3);
    game.Frames(kPopFrames);
    EXPECT_TRUE(game.Shown(UIConfig::Home));
    EXPECT_FALSE(game.Shown(UIConfig::Setting));
    EXPECT_FALSE(game.Shown(UIConfig::Gameplay));
}

TEST(BackButton, OnGameplayItOpensSettingsAndAgainClosesThemWithTheirAnimation) {
    ShippedGame game;
    ASSERT_TRUE(game.ok);
    game.Open(TypeLevel::Classic, 4);
    Back(game, 3);  // three presses in one frame: the settings open once; the others are swallowed
    ASSERT_TRUE(game.Shown(UIConfig::Setting));
    auto* settings =
        dynamic_cast<SettingPopupController*>(CanvasManager::Ins()->Loaded(UIConfig::Setting));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(CanvasManager::Ins()->Opened(UILayer::Popup).size(), 1u);
    Back(game);  // while it pops in: ignored, and not passed to the screen beneath
    game.Frames(kPopFrames);
    EXPECT_TRUE(game.Shown(UIConfig::Setting));
    EXPECT_EQ(CanvasManager::Ins()->TopOpenUI(), settings);

    Back(game);  // closes, with the pop-out
    EXPECT_TRUE(game.Shown(UIConfig::Setting)) << "still popping out";
    Back(game);  // during the pop-out: does not reopen the settings from the gameplay screen
    game.Frames(kPopFrames + 2);
    EXPECT_FALSE(game.Shown(UIConfig::Setting));
    EXPECT_EQ(settings->Anim->Box->LocalScale().x, 0.0f) << "it closed with its animation";
    EXPECT_TRUE(game.Shown(UIConfig::Gameplay));
    EXPECT_EQ(CanvasManager::Ins()->TopOpenUI(), game.Screen());
}

TEST(BackButton, OnTheWinPopupItLeadsToExactlyOneNextLevel) {
    ShippedGame game;
    ASSERT_TRUE(game.ok);
    game.Open(TypeLevel::IQ, 2);
    game.Gameplay().OnWin();
    ASSERT_GT(game.FramesUntil([&] { return game.Shown(UIConfig::Win); }, 200), 0);
    Back(game, 2);  // during the pop-in: ignored
    game.Frames(kPopFrames);
    EXPECT_EQ(game.Gameplay().CurLevelId, 2);
    Back(game, 2);
    game.Frames(5);
    Back(game);  // during the pop-out
    game.Frames(kPopFrames);
    EXPECT_FALSE(game.Shown(UIConfig::Win));
    EXPECT_EQ(game.Gameplay().CurLevelId, 3);
    EXPECT_EQ(DynamicDataController::Ins()->CurLevelIQ(), 3);
}

}  // namespace
}  // namespace aha::game
