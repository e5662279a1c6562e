// The input dispatcher, driven through the real pointer on fixture levels: Levels/Level3 for
// overlapping touch areas, Levels/Level4 (one zone, touch area above y -3.125) for the rest.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/render/line_renderer.h"
#include "tests/game/game_rig.h"

namespace aha::game::testing {
namespace {

constexpr Vec2 kOutsideTouch{0, -4};  // below the one-zone level's touch area

// Counts the dispatcher's two tutorial hooks.
struct HookCounts {
    // The hooks capture their own shared_ptr copies, so the counters stay valid even if a hook
    // runs after this struct is gone. In LevelWithHooks that order is real: hooks is declared
    // after rig and so is destroyed before it.
    std::shared_ptr<int> pauses = std::make_shared<int>(0);
    std::shared_ptr<int> resumes = std::make_shared<int>(0);
    explicit HookCounts(PlayerController& player) {
        player.PauseTutorial.Add([p = pauses] { ++*p; });
        player.ResumeTutorial.Add([r = resumes] { ++*r; });
    }
};

// A live level, started, with the hooks counted from then on.
struct LevelWithHooks {
    GameRig rig;
    // Must stay below rig, because members are initialised in declaration order and this one needs
    // the rig's player.
    HookCounts hooks{rig.Player()};
    explicit LevelWithHooks(int level) {
        rig.CreateLevel(level);
        rig.Frames(1);
    }
};

TEST(PlayerController, GreatestZoneIdUnderThePointerReceivesTheGesture) {
    struct Case {
        const char* what;
        Vec2 canvas;
        int zone;  // -1: none
    } cases[] = {
        {"zones 0 and 1", {-400, 0}, 1},
        {"zones 0, 1 and 2", {135, 0}, 2},
        {"zones 0 and 2", {400, 0}, 2},
        {"zone 0 alone", {0, -600}, 0},
        {"zone 0 under the decoy", {-300, 600}, 0},
        {"every zone under the decoy", {100, 350}, 2},
        {"the decoy alone, whose parent has no zone", {0, 850}, -1},
        {"no collider at all", {0, -900}, -1},
    };
    // One rig serves every case, so each pass has to end with the release that clears the current
    // zone. A zone left over would take the next press without a search, and both the expected
    // zone and the pause count would be wrong.
    LevelWithHooks t(3);
    GameRig& rig = t.rig;
    HookCounts& hooks = t.hooks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *hooks.pauses = 0;
        rig.Press(rig.CanvasToWorld(c.canvas));
        ZoneController* expected = c.zone < 0 ? nullptr : &rig.Zone(c.zone);
        EXPECT_EQ(rig.Player().CurrentZone(), expected);
        // With c.zone at -1 no index matches, so the same line also checks that no zone was
        // touched.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.Zone(i).Touched(), i == c.zone) << "zone " << i;
        EXPECT_EQ(*hooks.pauses, 1) << "every press that starts with no current zone";
        rig.Release();
        EXPECT_EQ(rig.Player().CurrentZone(), nullptr);
    }
}

TEST(PlayerController, GestureStaysWithTheZoneItBeganOnAcrossOtherZones) {
    GameRig rig;
    rig.CreateLevel(3);
    rig.Frames(1);
    std::vector<int> reports;
    for (int i = 0; i < 3; ++i) {
        // Each zone reports its own id when its gesture ends, so the final list shows both which
        // zone got the release and that only one did.
        rig.Zone(i).OnZoneEndCheck = [&reports](bool, int id) { reports.push_back(id); };
    }
    rig.Press(rig.CanvasToWorld({0, -600}));   // zone 0 alone
    rig.MoveTo(rig.CanvasToWorld({400, 0}));   // over zone 2 as well
    rig.MoveTo(rig.CanvasToWorld({-400, 0}));  // over zone 1 as well
    EXPECT_EQ(rig.Player().CurrentZone(), &rig.Zone(0));
    // A press puts down two points and each fed move adds one: 2 + 2 = 4. A move lost to zone 1 or
    // 2 would leave fewer.
    EXPECT_EQ(rig.Gameplay().DrawLine->PositionCount(), 4) << "zone 0 was fed both moves";
    EXPECT_FALSE(rig.Zone(1).Touched());
    EXPECT_FALSE(rig.Zone(2).Touched());
    rig.Release();
    EXPECT_EQ(reports, std::vector<int>{0});
}

TEST(PlayerController, PressOutsideEveryZonePausesTheTutorialOnceAndStartsNoGesture) {
    LevelWithHooks t(4);
    GameRig& rig = t.rig;
    HookCounts& hooks = t.hooks;
    render::LineRenderer& line = *rig.Gameplay().DrawLine;

    rig.Press(kOutsideTouch);
    // The search for a zone belongs to the press, so dragging onto a zone with the button already
    // down must not pick it up.
    rig.MoveTo({-1.5f, 0});  // onto the zone, inside its pass area
    rig.MoveTo({1.5f, 0});
    EXPECT_EQ(rig.Player().CurrentZone(), nullptr);
    EXPECT_FALSE(rig.Zone(0).Touched());
    EXPECT_EQ(line.PositionCount(), 0);
    rig.Release();
    EXPECT_EQ(*hooks.pauses, 1);
    EXPECT_EQ(*hooks.resumes, 0) << "the tutorial stays paused";
    EXPECT_FALSE(rig.Log.Has("resume tutorial"));
    EXPECT_FALSE(rig.Log.Contains("Line Long"));

    // The same path begun on the zone is the counterpart: its press adds the second pause, and
    // only its release brings the first resume.
    rig.Stroke({{-1.5f, 0}, {1.5f, 0}});
    EXPECT_EQ(*hooks.pauses, 2);
    EXPECT_EQ(*hooks.resumes, 1) << "a gesture on a zone ends";
    EXPECT_EQ(rig.Log.Count("resume tutorial"), 1);
}

TEST(PlayerController, DragOutsideEveryZoneFeedsNothingAndTheReleaseIsDelivered) {
    LevelWithHooks t(4);
    GameRig& rig = t.rig;
    HookCounts& hooks = t.hooks;
    render::LineRenderer& line = *rig.Gameplay().DrawLine;

    rig.Press({-2, 0});
    rig.MoveTo({-1, 0});
    // Two points from the press and one from the move. This is the baseline that the moves outside
    // the touch area must not change.
    ASSERT_EQ(line.PositionCount(), 3);
    // All five points lie at y -4.5, below the area's edge at -3.125. If they were fed, the count
    // would grow past 3 and the length past 1.
    for (float x : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f}) rig.MoveTo({x, -4.5f});
    rig.Frames(5);
    EXPECT_EQ(line.PositionCount(), 3);
    // The stroke ran from x -2 to x -1, so its length is 1, and the release below logs that same
    // length.
    EXPECT_EQ(rig.Zone(0).LineLong(), 1);
    EXPECT_EQ(rig.Player().CurrentZone(), &rig.Zone(0)) << "the gesture is still the zone's";
    rig.Release();
    EXPECT_EQ(*hooks.resumes, 1);
    EXPECT_EQ(rig.Log.Count("resume tutorial"), 1);
    EXPECT_TRUE(rig.Log.Has("Line Long 1")) << "the zone saw the release";
    EXPECT_EQ(rig.Player().CurrentZone(), nullptr);
}

TEST(PlayerController, CurrentZoneDestroyedWithItsLevelCountsAsNone) {
    LevelWithHooks t(4);
    GameRig& rig = t.rig;
    HookCounts& hooks = t.hooks;

    rig.Press({-1.5f, 0});
    ASSERT_NE(rig.Player().CurrentZone(), nullptr);
    rig.CreateLevel(8);  // the level with the current zone goes at once
    // The level was replaced in mid-gesture, so the player must read its zone as none and not keep
    // a pointer to a destroyed object.
    EXPECT_EQ(rig.Player().CurrentZone(), nullptr);
    rig.MoveTo({0, 0});  // over the new level's zone
    rig.MoveTo({1.5f, 0});
    EXPECT_FALSE(rig.Zone(0).Touched()) << "held frames go to the current zone only";
    rig.Release();
    // The release found no current zone, so it neither resumes the tutorial nor ends a stroke on
    // the new level's zone, although the pointer was over it.
    EXPECT_EQ(*hooks.resumes, 0);
    EXPECT_FALSE(rig.Log.Has("resume tutorial"));
    EXPECT_FALSE(rig.Log.Contains("Line Long"));

    rig.Press({-1.5f, 0});
    EXPECT_EQ(*hooks.pauses, 2) << "the new press starts with no current zone";
    EXPECT_EQ(rig.Player().CurrentZone(), &rig.Zone(0));
    EXPECT_TRUE(rig.Zone(0).Touched());
}

// Clearing IsPlaying makes the dispatcher skip its frame but does not reset it: a gesture already
// under way stays open until play runs again.
TEST(PlayerController, DoesNothingWhilePlayIsStopped) {
    LevelWithHooks t(4);
    GameRig& rig = t.rig;
    HookCounts& hooks = t.hooks;
    GameplayController& gc = rig.Gameplay();

    // A whole gesture while stopped: nothing sees it.
    gc.IsPlaying = false;
    rig.Stroke({{-1.5f, 0}, {1.5f, 0}});
    EXPECT_EQ(*hooks.pauses, 0);
    EXPECT_EQ(rig.Player().CurrentZone(), nullptr);
    EXPECT_FALSE(rig.Log.Contains("Line Long"));

    // Stopped during a gesture: the release is not seen and the current zone is kept...
    gc.IsPlaying = true;
    rig.Press({-1.5f, 0});
    rig.MoveTo({1.5f, 0});
    gc.IsPlaying = false;
    // The button goes up while play is stopped, so the three frames after it still show zone 0 as
    // current and touched.
    rig.Release();
    rig.Frames(3);
    EXPECT_EQ(rig.Player().CurrentZone(), &rig.Zone(0));
    EXPECT_TRUE(rig.Zone(0).Touched());
    EXPECT_EQ(*hooks.resumes, 0);
    // ...and is handed the release once play runs again.
    gc.IsPlaying = true;
    // The pointer has been up for several frames by now. One running frame with a current zone is
    // enough to end the gesture, and the length is that of the stroke from x -1.5 to 1.5, which is
    // 3.
    rig.Frames(1);
    EXPECT_EQ(*hooks.resumes, 1);
    EXPECT_TRUE(rig.Log.Has("Line Long 3"));
    EXPECT_EQ(rig.Player().CurrentZone(), nullptr);
}

TEST(PlayerController, ZoneLeftOverFromAnUnseenReleaseTakesTheNextPressWithoutASearch) {
    LevelWithHooks t(4);
    GameRig& rig = t.rig;
    HookCounts& hooks = t.hooks;
    GameplayController& gc = rig.Gameplay();

    rig.Press({-1.5f, 0});
    gc.IsPlaying = false;
    rig.Release();
    gc.IsPlaying = true;
    // Zone 0 is still current because its release went unseen. The press therefore goes straight
    // to it, with no search and no pause hook, even though the point is outside its touch area.
    rig.Press(kOutsideTouch);  // over no zone at all
    EXPECT_EQ(*hooks.pauses, 1) << "only the first press found no current zone";
    EXPECT_EQ(rig.Player().CurrentZone(), &rig.Zone(0));
    // A press writes its point twice, so exactly two equal points mean a fresh stroke. Nothing is
    // left of the one begun at x -1.5.
    EXPECT_EQ(rig.Gameplay().DrawLine->Points,
              (std::vector<Vec3>{Vec3(kOutsideTouch), Vec3(kOutsideTouch)}))
        << "the left-over zone began a stroke where the pointer went down";
}

// The generic single-instance base, on a bare World.
TEST(Singleton, LaterInstanceReplacesTheEarlierAndADestroyedOneReadsAsNone) {
    World world;
    GameObject& first = world.CreateObject("First");
    PlayerController& a = first.AddComponent<PlayerController>();
    EXPECT_EQ(PlayerController::Ins(), &a);
    GameObject& second = world.CreateObject("Second");
    PlayerController& b = second.AddComponent<PlayerController>();
    EXPECT_EQ(PlayerController::Ins(), &b);

    // The replaced instance is destroyed first on purpose. If unregistering cleared the slot
    // without comparing instances, Ins() would answer null here while b is still alive.
    world.Destroy(first);
    world.Step(1.0f / 60);
    EXPECT_EQ(PlayerController::Ins(), &b) << "only the registered instance clears the slot";
    world.Destroy(second);
    world.Step(1.0f / 60);
    EXPECT_EQ(PlayerController::Ins(), nullptr);
}

}  // namespace
}  // namespace aha::game::testing
