// The move zone on small fixture levels, driven through the headless game with scripted pointer
// input. Positions are canvas units (see move_rig.h); the fixture levels say what they hold.

#include <cmath>

#include "engine/physics/collider_2d.h"
#include "engine/ui/image.h"
#include "game/zones/draw_zone_controller.h"
#include "tests/game/zones/move_rig.h"

namespace aha::game::testing {
namespace {

// Level 2 (mechanics)
constexpr Vec2 kItem0{-300, -400}, kItem1{0, -400}, kItem2{300, -400}, kDecoy{0, -150};
constexpr Vec2 kTargetA{-150, 450}, kTargetB{250, 450};
constexpr Vec2 kItem2Top{300, -360};  // item 2 clear of the button over its lower part
constexpr Vec2 kButton{300, -470};
// Levels 3 and 4 (move zone of two items, draw zone with its stripe at y = 0)
constexpr Vec2 kPairItem0{-200, -500}, kPairItem1{200, -500}, kPairTarget{0, 500};

const char* kSprite[] = {"Sprites/ZonesMove/snowman0.svg", "Sprites/ZonesMove/snowman1.svg",
                         "Sprites/ZonesMove/snowman2.svg", "Sprites/ZonesMove/snowman3.svg"};

bool Near(Vec2 a, Vec2 b, float tolerance = 1e-3f) {
    return Vec2::Distance(a, b) <= tolerance;
}

std::string BaseSprite(MoveRig& rig) {
    return rig.AnyObject("Base").GetComponent<ui::Image>()->Sprite;
}

// Test names from the table rows.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& row) {
    return row.param.Name;
}

// A frame of glide covers this many canvas units.
constexpr float kPerFrame = kMoveBackSpeed / 60.0f;

TEST(MoveZone, ItemsArePlacedInTurnWhileTheFingerIsDownAndTheLastOneClearsTheZone) {
    MoveRig rig;
    rig.CreateLevel(2);
    MoveZoneController& zone = rig.Zone();
    rig.Level().ShowHint();
    ASSERT_TRUE(rig.AnyObject("Hint").ActiveSelf());
    EXPECT_EQ(BaseSprite(rig), kSprite[0]);

    // The first item lands as it enters the target, the finger still down.
    rig.Press(kItem0);
    EXPECT_EQ(zone.Tool(), &rig.AnyObject("Item0"));
    rig.SlideTo(kTargetA, 10);
    EXPECT_FALSE(rig.AnyObject("Item0").ActiveSelf());
    EXPECT_EQ(zone.CurItem(), 1);
    ASSERT_EQ(zone.PlacedItems().size(), 1u);
    EXPECT_EQ(zone.PlacedItems()[0].Get(), &rig.AnyObject("Item0"));
    EXPECT_EQ(zone.Tool(), nullptr);
    EXPECT_EQ(BaseSprite(rig), kSprite[1]);
    EXPECT_FALSE(rig.AnyObject("Hint0").ActiveSelf());
    EXPECT_TRUE(rig.AnyObject("Hint1").ActiveSelf());
    // The rest of the gesture and the release do nothing more for it.
    rig.SlideTo({0, 0}, 5);
    rig.Release();
    rig.Frames(30);
    EXPECT_EQ(rig.Vibrations(), 0);
    EXPECT_FALSE(rig.Item("Item0").IsMoving);
    EXPECT_FALSE(rig.AnyObject("Item0").ActiveSelf());

    // Any "PassBox" collider takes the item whose turn it is.
    rig.Drag(kItem1, kTargetB);
    EXPECT_EQ(zone.CurItem(), 2);
    EXPECT_EQ(BaseSprite(rig), kSprite[2]);
    EXPECT_FALSE(rig.AnyObject("Hint1").ActiveSelf());
    EXPECT_EQ(rig.Wins(), 0);

    rig.Drag(kItem2Top, kTargetA);
    EXPECT_TRUE(rig.Log.Has("Win"));
    EXPECT_EQ(zone.CurItem(), 3);
    EXPECT_FALSE(rig.AnyObject("Base").ActiveSelf());
    for (const char* name : {"Item0", "Item1", "Item2", "Decoy"}) {
        EXPECT_FALSE(rig.AnyObject(name).ActiveSelf()) << name << " is still shown";
    }
    EXPECT_EQ(rig.Log.Count("Hello"), 1);
    EXPECT_EQ(rig.Wins(), 1);
    EXPECT_EQ(rig.Vibrations(), 0);
}

struct RefusedDrop {
    const char* Name;
    const char* Item;
    Vec2 From;
    std::vector<Vec2> Path;  // slid through in order; released at the last point
};

class MoveZoneRefusedDrop : public ::testing::TestWithParam<RefusedDrop> {};

TEST_P(MoveZoneRefusedDrop, GlidesHomeInAStraightLineAtASteadySpeedWithOneVibration) {
    const RefusedDrop& c = GetParam();
    MoveRig rig;
    rig.CreateLevel(2);
    MoveZoneController& zone = rig.Zone();
    MoveItemController& item = rig.Item(c.Item);
    const Vec2 home = item.FirstPos;
    ASSERT_TRUE(Near(home, rig.ItemPos(c.Item)));

    rig.Press(c.From);
    for (Vec2 p : c.Path) rig.SlideTo(p, 8);
    rig.Release();
    EXPECT_EQ(zone.CurItem(), 0);
    EXPECT_TRUE(zone.PlacedItems().empty());
    EXPECT_TRUE(rig.AnyObject(c.Item).ActiveSelf());
    EXPECT_EQ(rig.Vibrations(), 1);
    EXPECT_TRUE(item.IsMoving);

    const Vec2 dropped = rig.ItemPos(c.Item);
    const float distance = Vec2::Distance(dropped, home);
    ASSERT_GT(distance, 10 * kPerFrame);
    // Halfway through its time the item is halfway home, on the line between.
    const int half = static_cast<int>(distance / kPerFrame / 2);
    rig.Frames(half);
    Vec2 mid = rig.ItemPos(c.Item);
    EXPECT_NEAR(Vec2::Distance(mid, home), distance - half * kPerFrame, kPerFrame + 1);
    EXPECT_NEAR(Vec2::Distance(dropped, mid) + Vec2::Distance(mid, home), distance, 0.01f);
    EXPECT_TRUE(item.IsMoving);

    rig.Frames(static_cast<int>(std::ceil(distance / kPerFrame)) - half + 2);
    EXPECT_TRUE(Near(rig.ItemPos(c.Item), home));
    EXPECT_FALSE(item.IsMoving);
    EXPECT_FALSE(item.MoveBackTween.IsActive());
    EXPECT_EQ(rig.Vibrations(), 1);
    EXPECT_EQ(rig.Wins(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, MoveZoneRefusedDrop,
    ::testing::Values(
        // Out of turn: passes right over the target and is not placed.
        RefusedDrop{"OutOfTurnAcrossTheTarget", "Item1", kItem1, {kTargetA, {-150, 150}}},
        RefusedDrop{"OutOfTurnReleasedOnTheTarget", "Item2", kItem2Top, {kTargetB}},
        // Its turn, but released short of the target.
        RefusedDrop{"InTurnShortOfTheTarget", "Item0", kItem0, {{-300, 250}}},
        // A decoy is never accepted.
        RefusedDrop{"DecoyOnTheTarget", "Decoy", kDecoy, {kTargetA}}),
    CaseName<RefusedDrop>);

TEST(MoveZone, WithVibrationSwitchedOffARefusedItemStillGlidesHomeButThePhoneStaysStill) {
    MoveRig rig({.Stored = {{"IsVibrateOn", 0}}});
    rig.CreateLevel(2);
    rig.Drag(kItem1, {0, 200});
    EXPECT_TRUE(rig.Item("Item1").IsMoving);
    rig.Frames(60);
    EXPECT_TRUE(Near(rig.ItemPos("Item1"), kItem1));
    EXPECT_EQ(rig.Vibrations(), 0);
}

struct HintCase {
    const char* Name;
    int Entries;          // how many of Hint0..Hint2 the zone's listHint keeps
    bool FirstHintHides;  // Hint0 hides when item 0 is placed
};

class MoveZoneHints : public ::testing::TestWithParam<HintCase> {};

TEST_P(MoveZoneHints, APlacedItemHidesItsOwnHintOnlyWhenThereIsOnePerItem) {
    const HintCase& c = GetParam();
    MoveRig rig;
    rig.CreateLevel(2);
    MoveZoneController& zone = rig.Zone();
    zone.listHint.resize(static_cast<size_t>(c.Entries));
    rig.Level().ShowHint();
    rig.Drag(kItem0, kTargetA);
    ASSERT_EQ(zone.CurItem(), 1);
    EXPECT_EQ(rig.AnyObject("Hint0").ActiveSelf(), !c.FirstHintHides);
    EXPECT_TRUE(rig.AnyObject("Hint1").ActiveSelf());
    EXPECT_TRUE(rig.AnyObject("Hint2").ActiveSelf());
    EXPECT_TRUE(rig.AnyObject("Hint").ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Lists, MoveZoneHints,
                         ::testing::Values(HintCase{"OnePerItem", 3, true},
                                           HintCase{"JustOne", 1, false},
                                           HintCase{"None", 0, false}),
                         CaseName<HintCase>);

TEST(MoveZone, AFingerHeldOutsideTheTouchAreaLeavesTheItemWhereItWasAndTheReleaseSendsItHome) {
    MoveRig rig;
    rig.CreateLevel(2);
    rig.Press(kItem0);
    rig.MoveTo({-300, -600});
    EXPECT_TRUE(Near(rig.ItemPos("Item0"), {-300, -600}));
    // The touch area ends at y = -700: below it the dispatcher passes no calls.
    rig.MoveTo({-300, -850});
    rig.MoveTo({-250, -900});
    EXPECT_TRUE(Near(rig.ItemPos("Item0"), {-300, -600}));
    EXPECT_TRUE(rig.Zone().Touched());
    rig.Release();
    EXPECT_FALSE(rig.Zone().Touched());
    EXPECT_EQ(rig.Vibrations(), 1);
    rig.Frames(20);
    EXPECT_TRUE(Near(rig.ItemPos("Item0"), kItem0));
}

struct CatchCase {
    const char* Name;
    bool PictureTakesThePress;  // the item's picture is a raycast target, so its press reaches it
    bool GlideStops;
};

class MoveZoneCatch : public ::testing::TestWithParam<CatchCase> {};

TEST_P(MoveZoneCatch, CatchingAGlidingItemStopsTheGlideWhenTheItemTakesItsPress) {
    const CatchCase& c = GetParam();
    MoveRig rig;
    rig.CreateLevel(2);
    rig.AnyObject("Item1").GetComponent<ui::Image>()->RaycastTarget = c.PictureTakesThePress;
    MoveItemController& item = rig.Item("Item1");
    rig.Drag(kItem1, {0, 200});  // out of turn: 600 units from home, 36 frames of glide
    rig.Frames(12);
    ASSERT_TRUE(item.IsMoving);
    Vec2 caught = rig.ItemPos("Item1");
    ASSERT_GT(Vec2::Distance(caught, kItem1), 200);

    rig.Press(caught);
    EXPECT_EQ(rig.Zone().Tool(), &rig.AnyObject("Item1"));
    EXPECT_EQ(item.MoveBackTween.IsActive(), !c.GlideStops);
    rig.Frames(20);  // held still
    if (c.GlideStops) {
        EXPECT_FALSE(item.IsMoving);
        EXPECT_TRUE(Near(rig.ItemPos("Item1"), caught));
        // The finger alone moves it now.
        rig.MoveTo(caught + Vec2{100, 0});
        EXPECT_TRUE(Near(rig.ItemPos("Item1"), caught + Vec2{100, 0}));
    } else {
        // Without the press the glide and the finger both move the item.
        EXPECT_FALSE(Near(rig.ItemPos("Item1"), caught, 50));
    }
    rig.Release();
    EXPECT_EQ(rig.Vibrations(), 2);
    rig.Frames(60);
    EXPECT_TRUE(Near(rig.ItemPos("Item1"), kItem1));
    EXPECT_FALSE(item.IsMoving);
}

INSTANTIATE_TEST_SUITE_P(Bindings, MoveZoneCatch,
                         ::testing::Values(CatchCase{"ItemTakesItsPress", true, true},
                                           CatchCase{"PictureIgnoresPresses", false, false}),
                         CaseName<CatchCase>);

TEST(MoveZone, APressOnAGlidingItemWhilePlayIsStoppedLeavesTheGlideGoing) {
    MoveRig rig;
    rig.CreateLevel(2);
    rig.Drag(kItem1, {0, 200});
    rig.Frames(12);
    // A step animation is playing: nobody will take hold of the item, so it must get home.
    rig.Gameplay().IsPlaying = false;
    rig.Press(rig.ItemPos("Item1"));
    EXPECT_TRUE(rig.Item("Item1").MoveBackTween.IsActive());
    rig.Frames(40);
    EXPECT_TRUE(Near(rig.ItemPos("Item1"), kItem1));
    EXPECT_FALSE(rig.Item("Item1").IsMoving);
}

TEST(MoveZone, APressOnAButtonOverAnItemGrabsNothing) {
    MoveRig rig;
    rig.CreateLevel(2);
    rig.Press(kButton);
    EXPECT_FALSE(rig.Zone().Touched());
    EXPECT_EQ(rig.Zone().Tool(), nullptr);
    rig.SlideTo(kTargetA, 8);
    EXPECT_TRUE(Near(rig.ItemPos("Item2"), kItem2));
    rig.Release();
    EXPECT_EQ(rig.Vibrations(), 0);
    EXPECT_EQ(rig.Zone().CurItem(), 0);
}

TEST(MoveZone, TheClearedZoneReportsOnceSoTheDrawZoneAfterItIsNotPassedWithIt) {
    MoveRig rig;
    rig.CreateLevel(3);
    MoveZoneController& zone = rig.Zone();
    auto& draw = *dynamic_cast<DrawZoneController*>(rig.Level().Zone[1].Get());
    rig.Drag(kPairItem0, kPairTarget);
    ASSERT_EQ(zone.CurItem(), 1);

    // The last item lands mid-gesture; the level turns the draw zone on at once and play goes
    // on while the same finger is still down and then lifts.
    rig.Press(kPairItem1);
    rig.SlideTo(kPairTarget, 10);
    EXPECT_TRUE(zone.PassReported());
    EXPECT_EQ(rig.Level().CurStep(), 1);
    ASSERT_TRUE(rig.Gameplay().IsPlaying);
    rig.SlideTo({300, 0}, 6);
    rig.SlideTo({-300, 0}, 6);
    rig.Release();
    // A later tap that lands on the move zone's old place reaches the draw zone only.
    rig.Press({0, 500});
    rig.Release();
    EXPECT_EQ(rig.Level().CurStep(), 1);
    EXPECT_EQ(rig.Log.Count("Hello"), 1);
    EXPECT_EQ(rig.Wins(), 0);
    EXPECT_TRUE(draw.CheckZone->Enabled());

    // The draw zone is still there to be solved.
    rig.Drag({-288, 0}, {288, 0});
    EXPECT_EQ(rig.Wins(), 1);
    EXPECT_EQ(rig.Log.Count("Hello"), 2);
}

TEST(MoveZone, AMoveZoneWaitingForItsTurnNeitherTakesThePressNorPlacesItems) {
    MoveRig rig;
    rig.CreateLevel(4);
    MoveZoneController& zone = rig.Zone();
    EXPECT_FALSE(zone.IsOn());

    // Dragging an item before its zone's turn moves nothing and places nothing. (The draw zone
    // does not take it either: a press on an item's picture is not on its open ground.)
    rig.Drag(kPairItem0, kPairTarget);
    EXPECT_TRUE(Near(rig.ItemPos("Item0"), kPairItem0));
    EXPECT_TRUE(rig.AnyObject("Item0").ActiveSelf());
    EXPECT_EQ(zone.CurItem(), 0);
    EXPECT_EQ(rig.Level().CurStep(), 0);
    EXPECT_EQ(rig.Vibrations(), 0);

    // The draw zone below gets its strokes although the move zone's touch area, with the greater
    // ZoneId, covers the same ground.
    rig.Drag({-288, 0}, {288, 0});
    ASSERT_EQ(rig.Level().CurStep(), 1);
    EXPECT_TRUE(zone.IsOn());
    rig.Drag(kPairItem0, kPairTarget);
    rig.Drag(kPairItem1, kPairTarget);
    EXPECT_EQ(zone.CurItem(), 2);
    EXPECT_EQ(rig.Wins(), 1);
}

struct BadData {
    const char* Name;
    int Level;
    std::vector<const char*> Errors;  // fragments of the error lines
    bool DragFirstItem;               // else a tap anywhere
};

class MoveZoneBadData : public ::testing::TestWithParam<BadData> {};

TEST_P(MoveZoneBadData, IsLoggedClearlyAndTheZoneCanStillBeCleared) {
    const BadData& c = GetParam();
    MoveRig rig;
    rig.CreateLevel(c.Level);
    for (const char* fragment : c.Errors) EXPECT_TRUE(rig.Log.Contains(fragment)) << fragment;
    if (c.DragFirstItem) {
        rig.Drag(kPairItem0, kPairTarget);
    } else {
        rig.Press({0, 0});
        rig.Release();
    }
    rig.Frames(2);
    EXPECT_EQ(rig.Wins(), 1);
    EXPECT_TRUE(rig.Zone().PassReported());
}

INSTANTIATE_TEST_SUITE_P(
    Levels, MoveZoneBadData,
    ::testing::Values(
        BadData{"GapInTheOrder",
                5,
                // One message, split to fit the line (the parentheses tell the compilers so).
                {("no item of Items has CorrectZoneId 1 of totalItemWin 3; the zone is cleared "
                  "after 1 item(s)"),
                 "Items holds a missing object", "item 'Plain' has no MoveItemController",
                 "listSprite has 1 entries, needs 4", "listHint has 2 entries for 3 items"},
                true},
        BadData{"NothingToPlace",
                6,
                {"totalItemWin is 0; the zone is cleared by its first gesture", "Items is empty",
                 "baseImage is not set"},
                false}),
    CaseName<BadData>);

// A session with placements, refusals and a catch; returns what it leaves behind.
std::vector<float> PlaySession() {
    MoveRig rig;
    rig.CreateLevel(2);
    rig.Drag(kItem1, kTargetA);
    rig.Drag(kItem0, {-300, 100});
    rig.Frames(9);
    rig.Press(rig.ItemPos("Item0"));
    rig.SlideTo(kTargetA, 7);
    rig.Release();
    rig.Drag(kDecoy, {200, 600});
    rig.Frames(5);
    std::vector<float> state{static_cast<float>(rig.Zone().CurItem()),
                             static_cast<float>(rig.Vibrations())};
    for (const char* name : {"Item0", "Item1", "Item2", "Decoy"}) {
        Vec2 p = rig.ItemPos(name);
        state.insert(state.end(), {p.x, p.y, rig.AnyObject(name).ActiveSelf() ? 1.0f : 0.0f});
    }
    return state;
}

TEST(MoveZone, TheSameScriptedSessionEndsInTheSameState) {
    std::vector<float> first = PlaySession();
    EXPECT_EQ(first[0], 1);  // item 0 placed after it was caught on its way home
    EXPECT_EQ(first, PlaySession());
}

}  // namespace
}  // namespace aha::game::testing
