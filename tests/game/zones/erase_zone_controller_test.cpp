// The erase zone in the real game: scripted strokes on small fixture levels, judged by what the
// zone reports to its level, the feedback, the win and the state of its erase points and line.
//
// Fixture Strip (Levels/Level2): erase points A, B, C at world (-2, 0), (0, 0), (2, 0) on a pass
// band x -2.5..2.5, y -1..1; the touch area is the whole screen; a button at (0, -3.65).

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/texture_id.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "tests/game/zones/erase_rig.h"

namespace aha::game {
namespace {

using test::EraseRig;
using test::Report;

// Level numbers for EraseRig, which opens the level while it is being built. kNoPoints also serves
// as the level to switch to when one is destroyed in mid-stroke.
constexpr int kStrip = 2, kBadPoints = 3, kNoPoints = 4, kTwin = 5;
const Vec2 kA{-2, 0}, kB{0, 0}, kC{2, 0};

// A null entry reads as disabled, so a false here does not tell a missing point from one that is
// switched off. The index is not checked; callers pass positions the fixture is known to fill.
bool PointEnabled(EraseZoneController& zone, size_t index) {
    physics::Collider2D* c = zone.Point[index].Get();
    return c && c->Enabled();
}

TEST(EraseZone, TurningOnShowsThePicturesAndHandsTheMaskTheEraseTexture) {
    // The capture has to be alive before the rig: "RunStart" is logged while the rig's constructor
    // runs, and a later capture would miss it.
    LogCapture log;
    EraseRig rig(kStrip);
    // Ok() is false when there is no gameplay controller or no open level. In that case Zone()
    // returns null, so this check must stay ahead of the dereference below.
    ASSERT_TRUE(rig.Ok());
    EraseZoneController& zone = *rig.Zone();
    EXPECT_TRUE(log.Has("RunStart"));
    EXPECT_NE(rig.gc->eraseTexture, 0);
    EXPECT_EQ(zone.MaskImage->Texture, render::TextureId::FromInt(rig.gc->eraseTexture));
    EXPECT_EQ(zone.RequiredPoints(), 3);

    // Reads the live state again at each call, so one lambda serves before and after every switch.
    // The hint is left out because it follows the argument of TurnOnZone, not the zone's on/off
    // state.
    auto shown = [&] {
        return std::vector<bool>{
            zone.Base->GetGameObject().ActiveSelf(),
            zone.HideBase->GetGameObject().ActiveSelf(),
            zone.Bg->ActiveSelf(),
            zone.CheckZone->Enabled(),
            PointEnabled(zone, 0),
            PointEnabled(zone, 1),
            PointEnabled(zone, 2),
            rig.Object("Pass")->GetComponent<physics::Collider2D>()->Enabled()};
    };
    // The size 8 must match the number of flags shown() returns; vectors of different lengths
    // never compare equal.
    const std::vector<bool> all(8, true), none(8, false);
    EXPECT_EQ(shown(), all);
    EXPECT_FALSE(zone.Hint->ActiveSelf());

    zone.TurnOffZone();
    EXPECT_EQ(shown(), none);
    EXPECT_FALSE(zone.Hint->ActiveSelf());

    zone.TurnOnZone(true);
    EXPECT_EQ(shown(), all);
    EXPECT_TRUE(zone.Hint->ActiveSelf());
    // The zone is already on with its hint showing, so this call has to hide the hint actively;
    // leaving it as it was would fail here.
    zone.TurnOnZone(false);
    EXPECT_FALSE(zone.Hint->ActiveSelf());
}

// The band ends at y = 1. A press at y 1.15, 0.15 beyond the edge, still counts as inside, while
// one at 1.3 does not, so the two cases bracket the reach of the touch. The path at 1.18 fails as
// well: it runs too high to find the points at y = 0 on its way across.
TEST(EraseZone, OneStrokeOverEveryPointInsideThePassAreaClears) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;
        bool cleared;
    } cases[] = {
        {"over all three", {{-2.3f, 0}, {2.3f, 0}}, true},
        {"a tap on a point", {kA}, false},
        {"over A and B only", {{-2.3f, 0}, {0.2f, 0}}, false},
        {"over all three and back again", {{-2.3f, 0}, {2.3f, 0}, {-2.3f, 0}}, true},
        {"out of the band between B and C, back over C",
         {{-2.3f, 0}, {0.5f, 0}, {1, 1.6f}, {2.3f, 0}},
         false},
        {"over all three, ending outside the band", {{-2.3f, 0}, {2.3f, 0}, {2.3f, 1.6f}}, false},
        {"pressed beyond reach of the band", {{-2.3f, 1.3f}, {-2.3f, 0}, {2.3f, 0}}, false},
        {"pressed outside but within reach of the band",
         {{-2.3f, 1.15f}, {-2.3f, 0}, {2.3f, 0}},
         true},
        {"skirting the edge of the band, past the points",
         {{-2.3f, 0}, {-2.3f, 1.18f}, {2.3f, 1.18f}, {2.3f, 0}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case, since a cleared stroke wins the level and switches the zone
        // off, which would spoil the cases after it.
        EraseRig rig(kStrip);
        ASSERT_TRUE(rig.Ok());
        rig.Stroke(c.path);
        // The win is read two frames after the release, as in the other tests that expect one.
        rig.Frames(2);
        // Comparing the whole list also proves that the stroke gave one report and no more. The 0
        // is the zone's index in the level.
        EXPECT_EQ(rig.reports, (std::vector<Report>{{c.cleared, 0}}));
        EXPECT_EQ(rig.Vibrations(), c.cleared ? 0 : 1);
        EXPECT_EQ(rig.wins, c.cleared ? 1 : 0);
        // A failed stroke leaves the zone on for the next try.
        EXPECT_EQ(rig.Zone()->Base->GetGameObject().ActiveSelf(), !c.cleared);
    }
}

// Finding a point switches its collider off, and a second pass over it leaves the count alone. The
// release sets the count back to 0 and switches the colliders on again, even though the stroke
// failed with two of three points.
TEST(EraseZone, PointsAreFoundOnceAndComeBackAfterEveryStroke) {
    EraseRig rig(kStrip);
    ASSERT_TRUE(rig.Ok());
    EraseZoneController& zone = *rig.Zone();
    rig.Down({-2.4f, 0});
    rig.MoveTo(kA);
    EXPECT_EQ(zone.NumPointPass(), 1);
    EXPECT_FALSE(PointEnabled(zone, 0));
    rig.MoveTo({-1.2f, 0});
    rig.MoveTo(kA);  // back over A
    rig.MoveTo({-1.2f, 0});
    EXPECT_EQ(zone.NumPointPass(), 1);
    rig.MoveTo(kB);
    EXPECT_EQ(zone.NumPointPass(), 2);
    EXPECT_FALSE(PointEnabled(zone, 1));
    EXPECT_TRUE(PointEnabled(zone, 2));
    rig.Up();

    EXPECT_EQ(rig.reports, (std::vector<Report>{{false, 0}}));
    EXPECT_EQ(zone.NumPointPass(), 0);
    EXPECT_FALSE(zone.Touched());
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(PointEnabled(zone, i)) << i;
}

// The first stroke covers A and B, the second only C. Added up they would make the required three,
// so two failed reports show that the count starts from zero with each stroke.
TEST(EraseZone, PointsErasedOverTwoStrokesDoNotClear) {
    EraseRig rig(kStrip);
    ASSERT_TRUE(rig.Ok());
    rig.Stroke({{-2.3f, 0}, {0.3f, 0}});
    rig.Stroke({{1.5f, 0}, {2.3f, 0}});
    EXPECT_EQ(rig.reports, (std::vector<Report>{{false, 0}, {false, 0}}));
    EXPECT_EQ(rig.Vibrations(), 2);
    EXPECT_EQ(rig.wins, 0);

    // The points are all back for the third stroke, which does it in one go.
    rig.Stroke({{2.3f, 0}, {-2.3f, 0}});
    rig.Frames(2);
    EXPECT_EQ(rig.reports.back(), (Report{true, 0}));
    EXPECT_EQ(rig.wins, 1);
}

// StrokeClear() drops to false at y 1.5, half a unit above the band, and coming back does not
// restore it. From then on points are not taken: the count stays at the 1 from A, and B and C keep
// their colliders on.
TEST(EraseZone, LeavingThePassAreaStopsCountingForTheRestOfTheStroke) {
    EraseRig rig(kStrip);
    ASSERT_TRUE(rig.Ok());
    EraseZoneController& zone = *rig.Zone();
    rig.Down({-2.3f, 0});
    rig.MoveTo(kA);
    rig.MoveTo({-1, 1.5f});
    EXPECT_FALSE(zone.StrokeClear());
    rig.MoveTo(kB);  // back inside, over B and C
    rig.MoveTo(kC);
    EXPECT_EQ(zone.NumPointPass(), 1);
    EXPECT_FALSE(zone.StrokeClear());
    EXPECT_TRUE(PointEnabled(zone, 1));
    EXPECT_TRUE(PointEnabled(zone, 2));
    rig.Up();
    EXPECT_EQ(rig.reports, (std::vector<Report>{{false, 0}}));
}

TEST(EraseZone, TheStrokeRunsOnTheSharedEraseLine) {
    EraseRig rig(kStrip);
    ASSERT_TRUE(rig.Ok());
    render::LineRenderer& line = *rig.Line();
    // A press puts two equal points on the line, so a stroke that has not moved already has a
    // count of 2.
    rig.Down({-1, 0.5f});
    ASSERT_EQ(line.PositionCount(), 2);
    EXPECT_EQ(line.GetPosition(0), (Vec3{-1, 0.5f, 0}));
    EXPECT_EQ(line.GetPosition(1), (Vec3{-1, 0.5f, 0}));
    rig.Frames(3);  // held still: nothing new
    EXPECT_EQ(line.PositionCount(), 2);
    // Move is used here, not MoveTo, because it feeds a single position. Two moves give 2 + 2 = 4
    // points, the newest at index 3; MoveTo would cut the first half unit into about ten steps.
    rig.Move({-0.5f, 0.5f});
    rig.Move({0, 0.25f});
    ASSERT_EQ(line.PositionCount(), 4);
    EXPECT_EQ(line.GetPosition(3), (Vec3{0, 0.25f, 0}));
    rig.Up();
    EXPECT_EQ(line.PositionCount(), 0);
}

// Resuming empties the line but keeps the stroke and its finds. Only A is passed before the pause,
// B and C after it, so the cleared report is possible only if A still counts.
TEST(EraseZone, AStrokeGoesOnAfterTheGameResumesAndWipesTheLine) {
    EraseRig rig(kStrip);
    ASSERT_TRUE(rig.Ok());
    render::LineRenderer& line = *rig.Line();
    rig.Down({-2.3f, 0});
    rig.MoveTo({-0.5f, 0});
    rig.GetWorld().QueueApplicationPause(true);
    rig.GetWorld().QueueApplicationPause(false);
    rig.Frames(1);
    EXPECT_EQ(line.PositionCount(), 0);
    rig.MoveTo({2.3f, 0});
    EXPECT_GT(line.PositionCount(), 0);
    rig.Up();
    rig.Frames(2);
    EXPECT_EQ(rig.reports, (std::vector<Report>{{true, 0}}));
}

// A press on a button starts no stroke, so its release gives neither a report nor the vibration of
// a failure. It still empties the shared line, whoever drew on it, which is why the test first
// puts three points there by hand.
TEST(EraseZone, APressOnAButtonIsIgnoredAndTheReleaseWipesALeftoverScratch) {
    EraseRig rig(kStrip);
    ASSERT_TRUE(rig.Ok());
    render::LineRenderer& line = *rig.Line();
    // What the erase tutorial leaves on the shared line while its hand moves.
    line.SetPositions(std::vector<Vec3>{{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}});
    rig.Down({0, -3.65f});
    EXPECT_FALSE(rig.Zone()->Touched());
    EXPECT_EQ(line.PositionCount(), 3) << "the press itself changes nothing";
    rig.MoveTo({0.3f, -3.6f});
    rig.Up();
    EXPECT_TRUE(rig.reports.empty());
    EXPECT_EQ(rig.Vibrations(), 0);
    EXPECT_EQ(line.PositionCount(), 0);

    // The next real stroke works as usual.
    rig.Stroke({{-2.3f, 0}, {2.3f, 0}});
    EXPECT_EQ(rig.reports, (std::vector<Report>{{true, 0}}));
}

// With no required points the count is met from the start, and the pass area alone decides. The
// first stroke rises to y 1.6 and fails; the second, only 0.4 long, stays in the band and clears.
TEST(EraseZone, AZoneWithoutPointsClearsWithAnyStrokeThatStaysInThePassArea) {
    EraseRig rig(kNoPoints);
    ASSERT_TRUE(rig.Ok());
    EXPECT_EQ(rig.Zone()->RequiredPoints(), 0);
    rig.Stroke({{-1, 0.5f}, {-1, 1.6f}});  // leaves the band
    rig.Stroke({{-1, 0.5f}, {-0.6f, 0.5f}});
    rig.Frames(2);
    EXPECT_EQ(rig.reports, (std::vector<Report>{{false, 0}, {true, 0}}));
    EXPECT_EQ(rig.wins, 1);
    // The colliders on the PassPoint layer that it does not list were left alone.
    for (const char* name : {"PointA", "PointB", "PointC"}) {
        EXPECT_TRUE(rig.Object(name)->GetComponent<physics::Collider2D>()->Enabled()) << name;
    }
}

// Entries that no stroke could satisfy are logged as errors and dropped from the required count,
// leaving 2. The short first stroke stops at x -1.5 and fails, so the remaining points are still
// demanded.
TEST(EraseZone, ABrokenPointListIsLoggedAndDoesNotStrandThePlayer) {
    LogCapture log;
    EraseRig rig(kBadPoints);
    ASSERT_TRUE(rig.Ok());
    for (const char* line : {
             "erase zone 'Zone0': Point 0 is missing; the zone is solved without it",
             "erase zone 'Zone0': Point 2 repeats an earlier entry; it counts once",
             "erase zone 'Zone0': Point 3 ('Stray') is not on the PassPoint layer; no stroke can "
             "find "
             "it, so it is not required",
             "erase zone 'Zone0': Point 4 ('Hidden') is on an inactive object; no stroke can find "
             "it, "
             "so it is not required",
         }) {
        EXPECT_TRUE(log.Has(LogLevel::Error, line)) << line;
    }
    EXPECT_EQ(rig.Zone()->RequiredPoints(), 2);
    rig.Stroke({{-2.3f, 0}, {-1.5f, 0}});
    rig.Stroke({{-2.3f, 0}, {2.3f, 0}});
    rig.Frames(2);
    EXPECT_EQ(rig.reports, (std::vector<Report>{{false, 0}, {true, 0}}));
    EXPECT_EQ(rig.wins, 1);
}

// Both zones are on together, and the place of the press decides which one owns the stroke. A
// stroke begun at x -0.3 belongs to zone 0 to its end, so running over zone 1's points neither
// helps it nor switches them off.
TEST(EraseZone, AnotherZonesPointsAreNeitherCountedNorUsedUp) {
    EraseRig rig(kTwin);
    ASSERT_TRUE(rig.Ok());
    EraseZoneController& left = *rig.Zone(0);
    EraseZoneController& right = *rig.Zone(1);

    // Begun on the left half, run over the right half's points only.
    rig.Stroke({{-0.3f, 0}, {2.3f, 0}});
    EXPECT_EQ(rig.reports, (std::vector<Report>{{false, 0}}));
    EXPECT_TRUE(PointEnabled(right, 0));
    EXPECT_TRUE(PointEnabled(right, 1));

    // Across the whole band: the left zone is cleared by its own two points, and the right
    // zone's points are still there for its own stroke.
    rig.Stroke({{-2.3f, 0}, {2.3f, 0}});
    rig.Frames(2);
    EXPECT_EQ(rig.reports.back(), (Report{true, 0}));
    EXPECT_FALSE(left.Base->GetGameObject().ActiveSelf());
    EXPECT_TRUE(PointEnabled(right, 0));
    EXPECT_TRUE(PointEnabled(right, 1));
    rig.Stroke({{0.3f, 0}, {2.3f, 0}});
    rig.Frames(2);
    EXPECT_EQ(rig.reports.back(), (Report{true, 1}));
    // Two zones were cleared, yet the win is counted once.
    EXPECT_EQ(rig.wins, 1);
}

// Unlike a release, switching off leaves the points' colliders disabled and sends no report; the
// finger's later moves and its lifting are ignored too. The full stroke at the end shows that
// nothing of the broken one remains after the zone is switched on again.
TEST(EraseZone, TurningOffMidStrokeEndsTheStrokeWithoutAReport) {
    EraseRig rig(kStrip);
    ASSERT_TRUE(rig.Ok());
    EraseZoneController& zone = *rig.Zone();
    rig.Down({-2.3f, 0});
    rig.MoveTo({0.5f, 0});
    zone.TurnOffZone();
    EXPECT_FALSE(zone.Touched());
    EXPECT_EQ(rig.Line()->PositionCount(), 0);
    rig.MoveTo({2.3f, 0});
    rig.Up();
    EXPECT_TRUE(rig.reports.empty());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(PointEnabled(zone, i)) << "an off zone keeps its points off";

    // A press on a zone that is off starts nothing.
    rig.Down({-2.3f, 0});
    EXPECT_FALSE(zone.Touched());
    rig.Up();
    zone.TurnOnZone(false);
    rig.Stroke({{-2.3f, 0}, {2.3f, 0}});
    EXPECT_EQ(rig.reports, (std::vector<Report>{{true, 0}}));
}

// The zone still believes it is touched when the next press comes, so the press itself has to
// start afresh. If A and B were carried over, C would make three and the report would be true.
TEST(EraseZone, AStrokeWhoseReleaseNeverCameCountsNothingForTheNext) {
    EraseRig rig(kStrip);
    ASSERT_TRUE(rig.Ok());
    EraseZoneController& zone = *rig.Zone();
    rig.Down({-2.3f, 0});
    rig.MoveTo({0.3f, 0});  // over A and B
    // Play pauses while the finger is down: the dispatcher passes on nothing, not even the release.
    rig.gc->IsPlaying = false;
    rig.Up();
    rig.gc->IsPlaying = true;
    EXPECT_TRUE(zone.Touched());

    rig.Stroke({{1.5f, 0}, {2.3f, 0}});  // over C only
    EXPECT_EQ(rig.reports, (std::vector<Report>{{false, 0}}));
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(PointEnabled(zone, i)) << i;
}

// The erase line is reached through the gameplay controller and outlives the level, so a scratch
// left on it would show up in the next one. The check for a count above 0 makes sure there was
// something to wipe.
TEST(EraseZone, ALevelDestroyedMidStrokeLeavesNoScratchBehind) {
    EraseRig rig(kStrip);
    ASSERT_TRUE(rig.Ok());
    rig.Down({-2.3f, 0});
    rig.MoveTo({-1, 0});
    ASSERT_GT(rig.Line()->PositionCount(), 0);
    rig.gc->CreateLevel(kNoPoints);
    EXPECT_EQ(rig.Line()->PositionCount(), 0);
    rig.Up();
    EXPECT_TRUE(rig.reports.empty());
}

TEST(EraseZone, AMaskThatTakesThePointerIsSwitchedOffSoPressesReachTheZone) {
    EraseRig rig(kStrip);
    ASSERT_TRUE(rig.Ok());
    EraseZoneController& zone = *rig.Zone();
    ui::RawImage& mask = *zone.MaskImage;
    mask.SetEnabled(true);
    mask.RaycastTarget = true;
    // Started only after the mask has been set up, so the warning found below comes from the
    // TurnOnZone call that follows.
    LogCapture log;
    zone.TurnOnZone(false);
    EXPECT_TRUE(log.Has(
        LogLevel::Warning,
        "erase zone 'Zone0': MaskImage took pointer events; its RaycastTarget is switched off"));
    EXPECT_FALSE(mask.RaycastTarget);
    rig.Stroke({{-2.3f, 0}, {2.3f, 0}});
    EXPECT_EQ(rig.reports, (std::vector<Report>{{true, 0}}));
}

}  // namespace
}  // namespace aha::game
