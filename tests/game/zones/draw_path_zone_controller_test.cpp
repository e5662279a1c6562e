// The draw-path zone played through the real scene: fixture levels under
// tests/fixtures/zones_drawpath, scripted pointer input in world units, fixed frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/line_renderer.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/zones/draw_path_zone_controller.h"
#include "tests/game/zones/draw_path_level.h"

namespace aha::drawpath_test {
namespace {

using Names = std::vector<std::string>;

// Level 2: pass box x −2..2, y −1.5..1.5; checkpoints of radius 0.25 in a triangle.
constexpr Vec2 kA{-1, -0.8f};
constexpr Vec2 kB{0, 0.8f};
constexpr Vec2 kC{1, -0.8f};
constexpr Vec2 kButton{-1.51f, 1.15f};  // a UI button over the pass area's top-left corner

struct StrokeCase {
    const char* Name;
    std::vector<Vec2> Path;
    Names Passed;  // what the zone had met just before the release
    bool Cleared;
};

class DrawPathStroke : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(DrawPathStroke, IsReportedOnceWithTheExpectedVerdict) {
    const StrokeCase& c = GetParam();
    DrawPathLevel level(2);
    EXPECT_EQ(level.Stroke(c.Path), c.Passed);
    ASSERT_EQ(level.Reports().size(), 1u);
    EXPECT_EQ(level.Reports()[0], (ZoneReport{c.Cleared, 0}));
    EXPECT_TRUE(level.Zone().PointsPassed().empty()) << "the list lives for one stroke only";
    EXPECT_FALSE(level.Zone().Touched());
    EXPECT_EQ(level.Wins(), c.Cleared ? 1 : 0);
    EXPECT_EQ(level.Vibrations(), c.Cleared ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    DrawPathZone, DrawPathStroke,
    ::testing::Values(
        StrokeCase{"InOrder", {kA, kB, kC}, {"A", "B", "C"}, true},
        StrokeCase{"WrongOrder", {kA, kC, kB}, {"A", "C", "B"}, false},
        StrokeCase{"Reversed", {kC, kB, kA}, {"C", "B", "A"}, false},
        StrokeCase{"MissingTheLast", {kA, kB, {1, 0.8f}}, {"A", "B"}, false},
        // Coming back to a checkpoint after another one records it again: the list grows longer
        // than the zone's and the stroke fails, even though it met all three in order first.
        StrokeCase{"BackToAnEarlierOne", {kA, kB, kC, kB}, {"A", "B", "C", "B"}, false},
        // Resting and wiggling on a checkpoint over many frames records it once.
        StrokeCase{"LingeringOnEach",
                   {kA,
                    {-1.1f, -0.75f},
                    {-0.9f, -0.85f},
                    kA,
                    kB,
                    {0.1f, 0.85f},
                    {-0.1f, 0.75f},
                    kB,
                    kC,
                    {1.05f, -0.8f},
                    kC},
                   {"A", "B", "C"},
                   true},
        StrokeCase{
            "LeavesThePassAreaAfterTheLast", {kA, kB, kC, {1, -1.8f}}, {"A", "B", "C"}, false},
        // Nothing is tested once the press found no pass area, so nothing is met either.
        StrokeCase{"StartsOutsideThePassArea", {{-2.5f, -0.8f}, kA, kB, kC}, {}, false},
        // The press looks 0.2 around the finger: a start 0.12 beside the box still counts.
        StrokeCase{"StartsOnTheRimOfThePassArea",
                   {{-2.12f, -0.8f}, {-1.95f, -0.8f}, kA, kB, kC},
                   {"A", "B", "C"},
                   true},
        StrokeCase{"TapOnTheFirst", {kA}, {"A"}, false}),
    [](const ::testing::TestParamInfo<StrokeCase>& param) {
        return std::string(param.param.Name);
    });

TEST(DrawPathZone, ClearedStrokeTurnsTheZoneOffAndWinsTheLevel) {
    DrawPathLevel level(2);
    game::DrawPathZoneController& zone = level.Zone();
    ASSERT_EQ(zone.CheckPoints.size(), 3u);
    level.Stroke({kA, kC});  // a failed try first: the zone stays on
    EXPECT_EQ(level.Vibrations(), 1);
    for (auto& point : zone.CheckPoints) EXPECT_TRUE(point->IsRegistered());
    EXPECT_TRUE(level.Gameplay().IsPlaying);

    level.Stroke({kA, kB, kC});
    EXPECT_EQ(level.Reports(), (std::vector<ZoneReport>{{false, 0}, {true, 0}}));
    EXPECT_EQ(level.Wins(), 1);
    EXPECT_FALSE(level.Gameplay().IsPlaying);
    for (auto& point : zone.CheckPoints) EXPECT_FALSE(point->IsRegistered());
    EXPECT_FALSE(zone.CheckZone->IsRegistered());
    EXPECT_EQ(level.DrawLine().PositionCount(), 0);
}

TEST(DrawPathZone, TurningOnAndOffSwitchesCheckpointsTouchAreaPassBoxAndHint) {
    DrawPathLevel level(2);
    game::DrawPathZoneController& zone = level.Zone();
    auto* pass = level.GetWorld().Find("Pass");
    ASSERT_NE(pass, nullptr);
    auto* passBox = pass->GetComponent<physics::Collider2D>();
    ASSERT_TRUE(zone.Hint);

    auto expectOn = [&](bool on, bool hint, const char* when) {
        SCOPED_TRACE(when);
        for (auto& point : zone.CheckPoints) EXPECT_EQ(point->IsRegistered(), on);
        EXPECT_EQ(zone.CheckZone->IsRegistered(), on);
        EXPECT_EQ(passBox->IsRegistered(), on);
        EXPECT_EQ(zone.Hint->ActiveSelf(), hint);
    };
    expectOn(true, false, "started by the level");
    zone.TurnOffZone();
    expectOn(false, false, "off");
    zone.TurnOnZone(true);
    expectOn(true, true, "on with its hint");
    zone.TurnOnZone(false);
    expectOn(true, false, "on without it");
    level.Gameplay().CurLevel->ShowHint();
    expectOn(true, true, "after the player earned the hint");
}

TEST(DrawPathZone, ThePressOnAButtonIsIgnoredAndItsReleaseReportsNothing) {
    DrawPathLevel level(2);
    level.Down(kButton);
    EXPECT_FALSE(level.Zone().Touched());
    level.Slide({kA, kB, kC});
    EXPECT_EQ(level.DrawLine().PositionCount(), 0) << "an ignored press draws nothing";
    EXPECT_TRUE(level.PassedNames().empty());
    level.Up();
    EXPECT_TRUE(level.Reports().empty());
    EXPECT_EQ(level.Vibrations(), 0);

    // The next stroke starts clean.
    level.Stroke({kA, kB, kC});
    EXPECT_EQ(level.Reports(), (std::vector<ZoneReport>{{true, 0}}));
}

TEST(DrawPathZone, TheStrokeIsDrawnOnTheSharedLineAndEmptiedOnRelease) {
    DrawPathLevel level(2);
    render::LineRenderer& line = level.DrawLine();
    level.Down({-1.5f, 0});
    ASSERT_EQ(line.PositionCount(), 2);
    EXPECT_FLOAT_EQ(line.GetPosition(0).x, -1.5f);
    EXPECT_FLOAT_EQ(line.GetPosition(1).x, -1.5f);
    level.Move({-1.5f, 0});          // no movement: no point
    level.Move({-1.5f + 1e-6f, 0});  // below the tolerance: no point either
    EXPECT_EQ(line.PositionCount(), 2);
    level.Move({-1, 0});
    level.Move({-1, -2.5f});  // out of the pass area: still drawn, no longer tested
    level.Move({0, -2.5f});
    ASSERT_EQ(line.PositionCount(), 5);
    for (int i = 0; i < line.PositionCount(); ++i) EXPECT_EQ(line.GetPosition(i).z, 0);
    EXPECT_FLOAT_EQ(line.GetPosition(4).x, 0);
    EXPECT_FLOAT_EQ(line.GetPosition(4).y, -2.5f);
    EXPECT_FALSE(level.Zone().StrokeClear());
    level.Up();
    EXPECT_EQ(line.PositionCount(), 0);
}

TEST(DrawPathZone, EachHeldTestLogsHowManyCollidersItFoundUntilThePassAreaIsLeft) {
    DrawPathLevel level(2);
    LogCapture log;
    level.Down({-1.5f, 0});
    EXPECT_EQ(log.Count("1"), 0) << "the press test writes no count";
    level.Move({-1.5f, 0.1f});  // pass box only
    EXPECT_EQ(log.Count("1"), 1);
    level.Move(kA);  // pass box and A
    EXPECT_EQ(log.Count("2"), 1);
    level.Move({-1, -1.8f});  // nothing: the stroke has failed
    EXPECT_EQ(log.Count("0"), 1);
    level.Move({-1, -2});
    level.Move({0, -2});
    level.Move({0, 0});  // back over the pass box, but no test is made any more
    EXPECT_EQ(log.Count("0"), 1);
    EXPECT_EQ(log.Count("1"), 1);
    level.Up();
    EXPECT_EQ(level.Reports(), (std::vector<ZoneReport>{{false, 0}}));
}

// Level 3: checkpoints X and Y overlap around the origin; Y is later in the hierarchy (drawn on
// top), so the physics query returns it first, and the zone lists them as Y, then X.
TEST(DrawPathZone, TwoCheckpointsInOneTestCircleAreMetInTheQueryOrder) {
    DrawPathLevel level(3);
    int mask = physics::GetMask({"PassBox", "PassPoint"});
    Names queryOrder;
    for (const auto& hit : physics::PhysicsWorld::Of(level.GetWorld())
                               .CircleCastAll({0, 0}, 0.05f, {0, 0}, 10, mask)) {
        if (hit.Object->Layer == physics::kPassPointLayer) queryOrder.push_back(hit.Object->Name);
    }
    ASSERT_EQ(queryOrder, (Names{"Y", "X"}));
}

struct OverlapCase {
    const char* Name;
    std::vector<Vec2> Path;
    Names Passed;
    bool Cleared;
};

class DrawPathOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(DrawPathOverlap, MeetsEachCheckpointOnceWhileTheFingerStaysOnIt) {
    const OverlapCase& c = GetParam();
    DrawPathLevel level(3);
    EXPECT_EQ(level.Stroke(c.Path), c.Passed);
    EXPECT_EQ(level.Reports(), (std::vector<ZoneReport>{{c.Cleared, 0}}));
}

INSTANTIATE_TEST_SUITE_P(
    DrawPathZone, DrawPathOverlap,
    ::testing::Values(
        OverlapCase{"PressedOnBoth", {{0, 0}}, {"Y", "X"}, true},
        // Both come into reach in the same frame; resting there for many frames meets them once.
        OverlapCase{"SlidOntoBothAndResting",
                    {{0, 1.2f}, {0, 0}, {0.02f, 0.05f}, {0, -0.05f}, {0, 0}},
                    {"Y", "X"},
                    true},
        // From the left X comes first; Y joins it in the overlap.
        OverlapCase{"SlidInFromTheLeft", {{-1.5f, 0}, {0, 0}}, {"X", "Y"}, false},
        // Out of both and back onto them: met again.
        OverlapCase{"LeftAndCameBack", {{0, 0}, {0, 1}, {0, 0}}, {"Y", "X", "Y", "X"}, false}),
    [](const ::testing::TestParamInfo<OverlapCase>& param) {
        return std::string(param.param.Name);
    });

// Level 4: checkpoint B lies above the pass box.
TEST(DrawPathZone, ACheckpointOutsideThePassAreaIsMetButFailsTheStroke) {
    DrawPathLevel level(4);
    level.Down({-0.8f, 0});
    level.Slide({{0, 0.9f}});
    level.Move({0, 1.6f});  // a quick finger jumps out of the box straight onto B
    EXPECT_EQ(level.PassedNames(), (Names{"A", "B"}));
    EXPECT_FALSE(level.Zone().StrokeClear());
    level.Slide({{0, 0}, {0.8f, 0}});
    EXPECT_EQ(level.PassedNames(), (Names{"A", "B"})) << "nothing is met after the stroke failed";
    level.Up();
    EXPECT_EQ(level.Reports(), (std::vector<ZoneReport>{{false, 0}}));
}

// Level 5: a zone with no checkpoints.
TEST(DrawPathZone, WithoutCheckpointsAnyStrokeInsideThePassAreaClears) {
    struct Case {
        const char* Name;
        std::vector<Vec2> Path;
        bool Cleared;
    };
    for (const Case& c : {Case{"leaves the pass area", {{-1, 0}, {-1, -2}, {1, 0}}, false},
                          Case{"a tap inside", {{0, 0}}, true},
                          Case{"a stroke inside", {{-1.5f, -1}, {1.5f, 1}}, true}}) {
        SCOPED_TRACE(c.Name);
        LogCapture log;
        DrawPathLevel level(5);
        EXPECT_TRUE(log.Contains("no checkpoints"));
        level.Stroke(c.Path);
        EXPECT_EQ(level.Reports(), (std::vector<ZoneReport>{{c.Cleared, 0}}));
    }
}

// Level 6: CheckPoints lists A, a missing entry, a collider on the Default layer, B twice and a
// checkpoint on an inactive object. No stroke could meet that list; the zone asks only for A, B.
TEST(DrawPathZone, CheckpointsNoStrokeCanMeetAreLoggedAndLeftOut) {
    LogCapture log;
    DrawPathLevel level(6);
    EXPECT_TRUE(log.Contains("CheckPoints[1] is missing"));
    EXPECT_TRUE(log.Contains("CheckPoints[2] 'Wrong' is on layer 0, not PassPoint (6)"));
    EXPECT_TRUE(log.Contains("CheckPoints[4] 'B' repeats the checkpoint before it"));
    EXPECT_TRUE(log.Contains("CheckPoints[5] 'Hidden' cannot be hit while the zone is on"));
    EXPECT_FALSE(log.Contains("no checkpoints"));
    // Turned on again, the zone does not repeat itself.
    log.Clear();
    level.Zone().TurnOffZone();
    level.Zone().TurnOnZone(false);
    EXPECT_FALSE(log.Contains("CheckPoints["));

    EXPECT_EQ(level.Stroke({{1, 0}, {-1, 0}}), (Names{"B", "A"}));
    EXPECT_EQ(level.Stroke({{-1, 0}, {1, 0}}), (Names{"A", "B"}));
    EXPECT_EQ(level.Reports(), (std::vector<ZoneReport>{{false, 0}, {true, 0}}));
    EXPECT_EQ(level.Wins(), 1);
}

TEST(DrawPathZone, WithoutTheSharedLineStrokesStillCountAndTheLogSaysWhy) {
    LogCapture log;
    DrawPathLevel level(2, app::Backend::Headless, "Scenes/NoDrawLine");
    EXPECT_TRUE(log.Contains("the gameplay controller has no DrawLine"));
    EXPECT_EQ(level.Stroke({kA, kC}), (Names{"A", "C"}));
    EXPECT_EQ(level.Stroke({kA, {-1, -0.8f}, kB, kB, kC}), (Names{"A", "B", "C"}));
    EXPECT_EQ(level.Reports(), (std::vector<ZoneReport>{{false, 0}, {true, 0}}));
    EXPECT_EQ(log.Count("DrawPathZoneController on 'Canvas/LevelParent/Level2/Zone0': the gameplay "
                        "controller has no DrawLine; strokes count but are not drawn"),
              1);
}

TEST(DrawPathZone, AStrokeUnderAZoneTurnedOffIsDroppedWithoutAReport) {
    DrawPathLevel level(2);
    level.Down(kA);
    level.Slide({kB, kC});
    EXPECT_GT(level.DrawLine().PositionCount(), 2);
    level.Zone().TurnOffZone();
    EXPECT_FALSE(level.Zone().Touched());
    EXPECT_EQ(level.DrawLine().PositionCount(), 0);
    level.Up();
    EXPECT_TRUE(level.Reports().empty());
    EXPECT_EQ(level.Wins(), 0);
}

}  // namespace
}  // namespace aha::drawpath_test
