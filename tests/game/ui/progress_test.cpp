// Progress the player can see: each mode's current level under its button on the home screen,
// and the card that announces the start over after a mode's last level.

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/ui/all_levels_done_card.h"
#include "tests/game/shipped_game.h"

namespace aha::game {
namespace {

using testing::ShippedGame;

std::string Line(const char* name) {
    BaseUIMenu* home = CanvasManager::Ins()->Loaded(UIConfig::Home);
    Transform* t = home ? home->GetTransform().Find(name) : nullptr;
    ui::Text* text = t ? t->GetGameObject().GetComponent<ui::Text>() : nullptr;
    return text ? text->Value : "<none>";
}

AllLevelsDoneCard& Card(ShippedGame& game) {
    return *game.Screen()->GetGameObject().GetComponentInChildren<AllLevelsDoneCard>();
}

TEST(HomeProgress, EachModeShowsItsCurrentLevelOfItsTotalAndFollowsPlay) {
    ShippedGame game;
    ASSERT_TRUE(game.ok);
    DynamicDataController& data = *DynamicDataController::Ins();
    const std::string classicTotal = std::to_string(data.TotalLevelNum);
    const std::string iqTotal = std::to_string(data.TotalLevelIQNum);
    EXPECT_EQ(Line("ClassicProgress"), "Level 1 of " + classicTotal) << "a new player";
    EXPECT_EQ(Line("IQProgress"), "Level 1 of " + iqTotal);

    game.Open(TypeLevel::IQ, 3);
    game.Gameplay().OnWin();                               // the win is stored at once
    CanvasManager::Ins()->OpenUI(UIConfig::Home, {}, 99);  // as the settings' Home does
    EXPECT_EQ(Line("IQProgress"), "Level 4 of " + iqTotal);
    EXPECT_EQ(Line("ClassicProgress"), "Level 1 of " + classicTotal);
}

TEST(AllLevelsDone, NextAfterTheLastLevelShowsTheCardThenLevelOneAndOtherNextsDoNot) {
    ShippedGame game;
    ASSERT_TRUE(game.ok);
    int last = DynamicDataController::Ins()->TotalLevelNum;
    game.Open(TypeLevel::Classic, last - 1);
    game.Gameplay().OnWin();
    game.Gameplay().OnNextLevelButtonClick();
    EXPECT_FALSE(Card(game).IsShown()) << "not the last level";
    EXPECT_EQ(game.Gameplay().CurLevelId, last);

    game.Gameplay().OnWin();
    game.Gameplay().OnNextLevelButtonClick();
    EXPECT_TRUE(Card(game).IsShown());
    EXPECT_EQ(game.Gameplay().CurLevelId, 1);
    EXPECT_EQ(DynamicDataController::Ins()->CurLevel(), 1);
    game.Frames(119);
    EXPECT_TRUE(Card(game).IsShown()) << "about two seconds";
    game.Frames(3);
    EXPECT_FALSE(Card(game).IsShown());

    // A tap on the card dismisses it sooner.
    game.Open(TypeLevel::Classic, last);
    game.Gameplay().OnWin();
    game.Gameplay().OnNextLevelButtonClick();
    ASSERT_TRUE(Card(game).IsShown());
    game.Press({0, 0, 0});
    game.Release();
    EXPECT_FALSE(Card(game).IsShown());
}

}  // namespace
}  // namespace aha::game
