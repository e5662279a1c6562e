// The tutorial hand on the shipped game: the real scene, screens and first levels, frame by frame
// under the fixed 1/60 s step. The hand is looked at as a player sees it: where it is, whether it
// is shown, how opaque it is, and what its scratch leaves on the shared erase line.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/render/line_renderer.h"
#include "game/zones/move_zone_controller.h"
#include "game/zones/scan_zone_controller.h"
#include "game/zones/tutorial_control.h"
#include "tests/game/shipped_game.h"

namespace aha::game {
namespace {

constexpr int kCheckFrames = 30;  // the trigger runs 0.5 s after the level starts

// The shipped game with the hand at hand.
class TutorialRig : public testing::ShippedGame {
public:
    using ShippedGame::ShippedGame;
    TutorialControl& Hand() { return *Gameplay().TutorialHand.Get(); }
    ZoneController& FirstZone() { return *Gameplay().CurLevel->Zone.front().Get(); }
    // Picks the level on the home screen and waits for the tutorial trigger.
    void Open(TypeLevel mode, int level) {
        ShippedGame::Open(mode, level);
        Frames(kCheckFrames);
    }

    // Active and with its picture switched on: the parked hand of a fresh start is neither drawn
    // nor rasterised until its first demonstration.
    bool HandShown() {
        return Hand().GetGameObject().ActiveInHierarchy() && Hand().hand->Enabled();
    }
    float HandAlpha() { return Hand().hand->Color.a; }
    Vec3 HandWorld() { return Hand().GetTransform().Position(); }
    Vec3 HandLocal() { return Hand().GetTransform().LocalPosition(); }
    int EraseLinePoints() { return Gameplay().EraseLine->PositionCount(); }
};

bool Near(Vec3 a, Vec3 b, float tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

TEST(TutorialHand, EachFirstLevelGetsItsOwnTutorialAndEveryOtherLevelNone) {
    struct Case {
        TypeLevel mode;
        int level;
        bool handShown;
        const char* parent;  // the hand's parent while it plays
        bool hintButtonShown, levelHintShown;
    } cases[] = {
        {TypeLevel::Classic, 1, true, "Hint", false, true},
        {TypeLevel::Classic, 2, true, "Hint", false, true},
        {TypeLevel::Classic, 3, true, "HintButton", true, false},
        {TypeLevel::Classic, 4, false, nullptr, true, false},
        {TypeLevel::IQ, 1, false, nullptr, false, true},
        {TypeLevel::IQ, 2, false, nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode == TypeLevel::IQ ? "IQ " : "Classic ") +
                     std::to_string(c.level));
        TutorialRig rig;
        ASSERT_TRUE(rig.ok);
        EXPECT_FALSE(rig.HandShown()) << "parked on the home screen";
        rig.Open(c.mode, c.level);
        EXPECT_EQ(rig.HandShown(), c.handShown);
        if (c.parent) {
            EXPECT_EQ(rig.Hand().GetTransform().Parent()->GetGameObject().Name, c.parent);
        }
        EXPECT_EQ(rig.Screen()->HintButton->GetGameObject().ActiveSelf(), c.hintButtonShown);
        ZoneController& zone = rig.FirstZone();
        EXPECT_EQ(zone.Hint && zone.Hint->ActiveSelf(), c.levelHintShown);
        EXPECT_EQ(rig.Log.Contains("click here to unlock DrawTutorial"),
                  c.mode == TypeLevel::Classic && c.level == 1);
        EXPECT_EQ(rig.Log.Contains("PlayerErase"), c.mode == TypeLevel::Classic && c.level == 2);
    }
}

TEST(TutorialHand, DrawTutorialHidesUnderTheFingerStartsOverOnReleaseAndGoesWithTheClearedZone) {
    TutorialRig rig;
    ASSERT_TRUE(rig.ok);
    rig.Open(TypeLevel::Classic, 1);
    ASSERT_TRUE(rig.HandShown());
    Transform* trace = rig.FirstZone().Hint->GetTransform().GetChild(0);
    const auto& points = trace->GetGameObject().GetComponent<render::LineRenderer>()->Points;
    ASSERT_GE(points.size(), 2u);
    EXPECT_TRUE(rig.Log.Contains("PathPoints(" + std::to_string(static_cast<int>(points[0].x))));
    EXPECT_EQ(rig.Hand().GetTransform().Rotation(), 0.0f);
    EXPECT_EQ(rig.HandAlpha(), 1.0f);

    // It traces the line in 2 s and starts again from its first point.
    rig.Frames(60);
    EXPECT_TRUE(Near(rig.HandLocal(), (points.front() + points.back()) * 0.5f, 20))
        << "halfway at 1 s";
    rig.Frames(60);
    EXPECT_TRUE(Near(rig.HandLocal(), points.front(), 20)) << "back at the start after 2 s";

    // A finger on the zone hides and freezes it; lifting it (a stroke too short to clear) shows it
    // again at the start of the line.
    rig.Frames(30);
    rig.Press(rig.HandWorld());  // on the line, inside the zone

    EXPECT_EQ(rig.HandAlpha(), 0.0f);
    Vec3 frozen = rig.HandLocal();
    rig.Frames(10);
    EXPECT_TRUE(Near(rig.HandLocal(), frozen, 0.001f)) << "paused while the finger is down";
    rig.Release();
    EXPECT_EQ(rig.HandAlpha(), 1.0f);
    EXPECT_TRUE(Near(rig.HandLocal(), points.front(), 20)) << "starts over at the first point";
    EXPECT_TRUE(rig.HandShown());

    // Clearing the zone hides its hint and the hand with it; its tween ends.
    rig.Solve("Levels/Level1.solution.json");
    EXPECT_FALSE(rig.HandShown());
    EXPECT_FALSE(rig.Hand().tutorialTween.IsActive());

    // The next level parks the hand under the gameplay screen, so destroying the won level
    // leaves it alive, and level 2 gets the erase tutorial.
    rig.Frames(120);
    rig.Gameplay().OnNextLevelButtonClick();
    ASSERT_TRUE(rig.Gameplay().TutorialHand);
    EXPECT_EQ(rig.Hand().GetTransform().Parent(), &rig.Screen()->GetTransform());
    EXPECT_EQ(rig.HandWorld(), (Vec3{5000, 5000, 5000}));
    rig.Frames(kCheckFrames + 1);
    EXPECT_TRUE(rig.HandShown());
    EXPECT_EQ(rig.Hand().GetTransform().Parent(), &rig.FirstZone().Hint->GetTransform());
}

TEST(TutorialHand, APressOnNoZoneHidesTheHandAndOnlyTheNextGestureOnAZoneBringsItBack) {
    TutorialRig rig;
    ASSERT_TRUE(rig.ok);
    rig.Open(TypeLevel::Classic, 1);
    Vec3 sky = {0, 3.2f, 0};  // above every zone of the level, below the screen's buttons
    rig.Press(sky);
    EXPECT_EQ(rig.HandAlpha(), 0.0f);
    rig.Release();
    rig.Frames(30);
    EXPECT_EQ(rig.HandAlpha(), 0.0f) << "no zone was current, so nothing resumes";
    Vec3 onZone = rig.HandWorld();
    rig.Press(onZone);
    rig.Release();
    EXPECT_EQ(rig.HandAlpha(), 1.0f);
}

TEST(TutorialHand, EraseTutorialScratchesDuringTheMoveAndWipesAfterTheFadeEveryLoop) {
    TutorialRig rig;
    ASSERT_TRUE(rig.ok);
    rig.Open(TypeLevel::Classic, 2);
    ASSERT_TRUE(rig.HandShown());
    for (int loop = 0; loop < 2; ++loop) {
        SCOPED_TRACE("loop " + std::to_string(loop));
        // 0.4 s: faded in; the scratch starts where the hand is.
        ASSERT_GT(rig.FramesUntil([&] { return rig.EraseLinePoints() >= 2; }, 200), 0);
        EXPECT_EQ(rig.HandAlpha(), 1.0f);
        int early = rig.EraseLinePoints();
        rig.Frames(60);  // 1.4 s: moving, the scratch grows behind the hand
        EXPECT_GT(rig.EraseLinePoints(), early + 50);
        Vec3 last = rig.Gameplay().EraseLine->GetPosition(rig.EraseLinePoints() - 1);
        EXPECT_TRUE(Near(last, rig.HandWorld(), 0.01f)) << "the scratch follows the hand";
        rig.Frames(66);  // 2.5 s: fading out, the scratch stays
        EXPECT_GT(rig.EraseLinePoints(), 0);
        EXPECT_LT(rig.HandAlpha(), 1.0f);
        // 2.8 s: faded out, the scratch is wiped.
        int wiped = rig.FramesUntil([&] { return rig.EraseLinePoints() == 0; }, 60);
        EXPECT_GE(wiped, 17);
        EXPECT_LE(wiped, 19);
        EXPECT_EQ(rig.HandAlpha(), 0.0f);
    }
}

TEST(TutorialHand, HintTutorialTiltsAndBobsAboveTheHintButtonOneSecondEachWay) {
    TutorialRig rig;
    ASSERT_TRUE(rig.ok);
    rig.Open(TypeLevel::Classic, 3);
    ASSERT_TRUE(rig.HandShown());
    float button = rig.Screen()->HintButton->GetTransform().Position().y;
    EXPECT_EQ(rig.Hand().GetTransform().Rotation(), 135.0f);
    struct Sample {
        int frames;  // stepped before the sample
        float above;
    } samples[] = {{0, 0.5f}, {30, 0.625f}, {30, 0.75f}, {30, 0.625f}, {30, 0.5f}, {60, 0.75f}};
    float low = 1e9f, high = -1e9f;
    for (const Sample& s : samples) {
        rig.Frames(s.frames);
        float above = rig.HandWorld().y - button;
        EXPECT_NEAR(above, s.above, 0.02f) << "after " << s.frames;
        low = std::min(low, above);
        high = std::max(high, above);
    }
    EXPECT_GE(low, 0.5f - 0.02f);
    EXPECT_LE(high, 0.75f + 0.02f);
}

TEST(TutorialHand, ReturningToALevelFromHomeKeepsTheHandAliveForTheNextTutorial) {
    TutorialRig rig;
    ASSERT_TRUE(rig.ok);
    rig.Open(TypeLevel::Classic, 1);
    ASSERT_TRUE(rig.HandShown());
    CanvasManager::Ins()->CloseUI(*rig.Screen());
    EXPECT_FALSE(rig.Hand().tutorialTween.IsActive()) << "hidden with the screen, its tween ends";
    rig.Open(TypeLevel::Classic, 1);  // the home screen's Classic button, a new level 1
    ASSERT_TRUE(rig.Gameplay().TutorialHand) << "not destroyed with the old level";
    EXPECT_TRUE(rig.HandShown());
    EXPECT_TRUE(rig.Hand().tutorialTween.IsActive());
}

TEST(TutorialHand, ScanAndMoveTutorialsPlayOnTheirZonesAndStopPutsTheHandBack) {
    TutorialRig rig;
    ASSERT_TRUE(rig.ok);
    rig.Open(TypeLevel::Classic, 5);
    auto* scan = dynamic_cast<ScanZoneController*>(&rig.FirstZone());
    ASSERT_NE(scan, nullptr) << "Classic 5 starts with a scan zone";
    ASSERT_FALSE(scan->PointWin.empty());
    rig.Gameplay().CurLevel->ShowHint();
    Transform* before = rig.Hand().GetTransform().Parent();
    rig.Hand().GetGameObject().SetActive(true);
    rig.Hand().PlayScanTutorial(scan);
    Vec3 tool = scan->ScanItem->Position();
    Vec3 target = scan->PointWin.front()->GetTransform().Position();
    EXPECT_TRUE(Near(rig.HandWorld(), tool, 0.01f));
    rig.Frames(60);
    EXPECT_TRUE(Near(rig.HandWorld(), (tool + target) * 0.5f, 0.1f))
        << "halfway to the first spot at 1 s";
    rig.Frames(60);
    EXPECT_TRUE(Near(rig.HandWorld(), tool, 0.1f)) << "back at the tool after 2 s";
    rig.Hand().StopTutorial();
    EXPECT_TRUE(rig.Log.Has("StopTutorial"));
    EXPECT_FALSE(rig.Hand().IsTutorialOn);
    EXPECT_EQ(rig.Hand().GetTransform().Parent(), before);
    EXPECT_FALSE(rig.Hand().tutorialTween.IsActive());

    rig.Open(TypeLevel::Classic, 6);
    auto* move = dynamic_cast<MoveZoneController*>(&rig.FirstZone());
    ASSERT_NE(move, nullptr) << "Classic 6 starts with a move zone";
    ASSERT_GT(move->totalItemWin, 0);
    rig.Hand().GetGameObject().SetActive(true);
    rig.Log.Clear();
    rig.Hand().PlayMoveTutorial(move);
    EXPECT_EQ(static_cast<int>(rig.Log.Lines().size()), 2 * move->totalItemWin)
        << "each point logged";
    EXPECT_TRUE(Near(rig.HandWorld(), move->Items.front()->GetTransform().Position(), 0.01f));
    EXPECT_FALSE(rig.Hand().IsTutorialOn) << "the move tutorial leaves the flag alone";
    rig.Frames(25);
    EXPECT_EQ(rig.HandAlpha(), 1.0f) << "faded in after 0.4 s";
}

// The three tutorials as a player sees them, for the README (set AHA_TUTORIAL_SCREENSHOTS to a
// folder).
TEST(TutorialHand, Pictures) {
    const char* dir = std::getenv("AHA_TUTORIAL_SCREENSHOTS");
    if (!dir) GTEST_SKIP() << "AHA_TUTORIAL_SCREENSHOTS not set";
    struct Shot {
        int level;
        int frames;  // into the tutorial
        const char* file;
    } shots[] = {
        {1, 50, "tutorial-draw.png"}, {2, 80, "tutorial-erase.png"}, {3, 40, "tutorial-hint.png"}};
    for (const Shot& s : shots) {
        TutorialRig rig(
            {.Display = app::Backend::Offscreen, .Width = 540, .Height = 960, .BeforeStart = {}});
        ASSERT_TRUE(rig.ok);
        rig.Open(TypeLevel::Classic, s.level);
        rig.Frames(s.frames);
        EXPECT_TRUE(rig.Renderer()->SavePng(std::string(dir) + "/" + s.file));
    }
}

}  // namespace
}  // namespace aha::game
