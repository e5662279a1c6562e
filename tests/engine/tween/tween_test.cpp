/*
 * Checks how a single tween behaves over its life: values over time, loops, delays, the order of
 * callbacks, and what ends it early. A test creates a tween, usually through the fixture's float
 * helper that reads and writes x, steps the world by 1/60 s frames, then compares the value and
 * the recorded events. Reading the events also clears them, so each comparison covers only what
 * happened since the previous one. Start values are read at startup, after the delay, which is why
 * many tests set or change x at a chosen moment. Tweens are updated in one pass per frame, and
 * kills or creations during that pass have rules of their own.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "tween_fixture.h"

namespace aha::tween {
namespace {

TEST_F(TweenTest, DefaultEaseIsOutQuadAndEndsExactlyOnTime) {
    FloatTween(10, 1);
    Step(30);
    // OutQuad(t) = 1 - (1 - t)², so half the time gives 0.75 of the way.
    EXPECT_NEAR(x, 7.5f, 1e-4);
    Step(29);
    // Frame 59 must fall short and frame 60 must hit 10 exactly, although 1/60 has no exact float
    // value and the summed time may be slightly off.
    EXPECT_LT(x, 10);
    Step(1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, StartValueIsReadAfterTheDelayNotAtCreation) {
    box.GetTransform().SetPosition({0, 0, 0});
    MoveX(box.GetTransform(), 10, 1).SetDelay(0.5f);
    Step(12);  // t = 0.2
    box.GetTransform().SetPosition({3, 4, 0});
    Step(18);  // t = 0.5: startup reads x = 3
    EXPECT_NEAR(box.GetTransform().Position().x, 3, 1e-4);
    Step(30);  // t = 1.0, halfway: OutQuad(0.5) = 0.75
    EXPECT_NEAR(box.GetTransform().Position().x, 3 + 7 * 0.75f, 1e-4);
    box.GetTransform().SetPosition({box.GetTransform().Position().x, 9, 0});
    Step(30);  // t = 1.5
    EXPECT_NEAR(box.GetTransform().Position().x, 10, 1e-6);
    // The other axes were read again at every update, so the change to y survived.
    EXPECT_EQ(box.GetTransform().Position().y, 9);
}

TEST_F(TweenTest, CallbacksFireInTheirDocumentedOrder) {
    TweenHandle h = FloatTween(1, 0.5f).SetDelay(0.25f).SetLoops(2);
    Record(h);
    Step(1);
    EXPECT_EQ(Events(true), "");  // still in the delay
    // Frame 15 uses up the 0.25 s delay exactly, and startup happens in that frame. The loops of
    // 30 frames then end at frames 45 and 75.
    Step(14);
    EXPECT_EQ(Events(true), "OnStart,OnPlay,OnUpdate");
    Step(30);
    EXPECT_EQ(Events(), "OnStepComplete");
    Step(29);
    // Read only to empty the list, so that the next check sees the events of the last frame alone.
    Events();
    Step(1);
    EXPECT_EQ(Events(true), "OnUpdate,OnStepComplete,OnComplete,OnKill");
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, WithoutAutoKillACompletedTweenPausesAndStays) {
    TweenHandle h = FloatTween(1, 0.5f).SetAutoKill(false);
    Record(h);
    Step(30);
    EXPECT_EQ(Events(), "OnStart,OnPlay,OnStepComplete,OnComplete,OnPause");
    EXPECT_TRUE(h.IsActive());
    EXPECT_TRUE(h.IsComplete());
    h.Play();  // complete: nothing to resume
    EXPECT_FALSE(h.IsPlaying());
    h.Restart();
    // Nothing cleared the list since before the Play call, so this also proves that Play on a
    // completed tween fires no OnPlay.
    EXPECT_EQ(Events(), "OnRewind,OnPlay");
    EXPECT_EQ(x, 0);
    Step(15);
    EXPECT_NEAR(x, 0.75f, 1e-4);
    EXPECT_EQ(Events(), "");  // OnStart fires once per tween, not per restart
}

TEST_F(TweenTest, ALongFrameFiresOneStepCompletePerLoopFinished) {
    TweenHandle h = FloatTween(1, 0.1f).SetLoops(3);
    Record(h);
    // One frame longer than all three 0.1 s loops together. The loops it spans each report their
    // end, and the time left over is dropped. The world is stepped directly because the fixture's
    // helper takes only whole 1/60 s frames.
    world.Step(1.0f / 3);
    EXPECT_EQ(Events(),
              "OnStart,OnPlay,OnStepComplete,OnStepComplete,OnStepComplete,OnComplete,OnKill");
    EXPECT_EQ(x, 1);
}

TEST_F(TweenTest, LoopTypesShapeEachLoop) {
    struct Case {
        const char* Name;
        int Loops;
        LoopType Type;
        float AtHalfOfSecondLoop;
        float AtEnd;
    };
    // The values are for 1.5 s and for the end. Incremental starts each loop where the last one
    // ended: the second runs from 10 to 20 and is at 15 halfway, and the third ends at 30. Yoyo
    // ends at the start value after an even number of legs and at the end value after an odd
    // number.
    const Case cases[] = {
        {"restart", 2, LoopType::Restart, 5, 10},
        {"yoyo 2 legs ends at the start", 2, LoopType::Yoyo, 5, 0},
        {"yoyo 3 legs ends at the end", 3, LoopType::Yoyo, 5, 10},
        {"incremental", 3, LoopType::Incremental, 15, 30},
    };
    for (const Case& c : cases) {
        x = 0;
        int steps = 0;
        TweenHandle h = FloatTween(10, 1).SetEase(Ease::Linear).SetLoops(c.Loops, c.Type);
        h.OnStepComplete([&steps] { ++steps; });
        Step(90);
        EXPECT_NEAR(x, c.AtHalfOfSecondLoop, 1e-3) << c.Name;
        EXPECT_EQ(h.CompletedLoops(), 1) << c.Name;
        Step(60 * c.Loops - 90);
        EXPECT_NEAR(x, c.AtEnd, 1e-4) << c.Name;
        EXPECT_EQ(steps, c.Loops) << c.Name;
        EXPECT_FALSE(h.IsActive()) << c.Name;
    }
}

TEST_F(TweenTest, YoyoPlaysTheEaseBackwardsOnReturnLegs) {
    // At 0.25 s into the return leg the value is where the forward leg was at 0.75 s.
    FloatTween(10, 1).SetLoops(2, LoopType::Yoyo);
    // The forward leg stands at OutQuad(0.75) = 0.9375, so x = 9.375. Easing the return leg afresh
    // would instead give 10 - 4.375 = 5.625 at the second reading, because OutQuad is not
    // symmetric.
    Step(45);
    float forward = x;
    Step(30);
    EXPECT_NEAR(x, forward, 1e-3);
}

TEST_F(TweenTest, InfiniteLoopsNeverCompleteAndCompleteIsIgnored) {
    TweenHandle h = FloatTween(10, 0.5f).SetLoops(-1, LoopType::Yoyo);
    Record(h);
    Step(600);
    // 600 frames are 10 s, which is 20 loops of 0.5 s.
    EXPECT_EQ(h.CompletedLoops(), 20);
    h.Complete();
    EXPECT_TRUE(h.IsPlaying());
    h.Kill(true);  // just a kill: no completion on an infinite tween
    EXPECT_EQ(
        Events(), "OnStart,OnPlay," + [] {
            std::string s;
            for (int i = 0; i < 20; ++i) s += "OnStepComplete,";
            return s;
        }() + "OnKill");
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
    struct Case {
        bool Complete;
        float Value;
        const char* Events;
    };
    const Case cases[] = {
        {false, 5, "OnKill"},
        {true, 10, "OnComplete,OnKill"},
    };
    for (const Case& c : cases) {
        x = 0;
        TweenHandle h = FloatTween(10, 1).SetEase(Ease::Linear);
        Step(30);
        // Recording starts only now, so the expected lists hold just what the kill itself fires.
        // Completing through Kill fires no OnStepComplete.
        Record(h);
        h.Kill(c.Complete);
        EXPECT_NEAR(x, c.Value, 1e-4) << c.Complete;
        EXPECT_EQ(Events(), c.Events) << c.Complete;
        Step(30);
        EXPECT_NEAR(x, c.Value, 1e-4) << "a killed tween stays where it is";
        EXPECT_EQ(Events(), "");
    }
}

TEST_F(TweenTest, CompleteJumpsToTheEndFiringOnlyOnComplete) {
    TweenHandle h = FloatTween(10, 1).SetLoops(3, LoopType::Incremental).SetDelay(1);
    Record(h);
    h.Complete();  // before startup: the start value is read first
    // Three incremental loops of 10 from a start of 0. The jump skips the delay and the loops, so
    // neither OnStart nor any OnStepComplete is fired.
    EXPECT_EQ(x, 30);
    EXPECT_EQ(Events(true), "OnComplete,OnKill");
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, CompleteFromInsideItsOwnCallbackFiresOnCompleteOnce) {
    TweenHandle h = FloatTween(10, 1);
    int completes = 0;
    h.OnUpdate([&h, this] {
        // First true in frame 18, where OutQuad(0.3) = 0.51 puts x at 5.1. Complete then runs
        // while the tween is still inside its own update, and must neither fire OnComplete twice
        // nor let that update go on to write an older value.
        if (x > 5) h.Complete();
    });
    h.OnComplete([&completes] { ++completes; });
    Step(60);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, RestartRewindsAndRerunsTheDelayWithoutRereadingTheStart) {
    struct Case {
        const char* Name;
        bool IncludeDelay;
        float ChangeDelayTo;
        int FramesStill;  // frames after the restart during which x stays at the start
    };
    // A new delay of -1 keeps the one already set, so the first case waits its full 0.5 s, or 30
    // frames. A delay of 0.25 s gives 15 frames, and leaving the delay out gives none.
    const Case cases[] = {
        {"with delay", true, -1, 30},
        {"without delay", false, -1, 0},
        {"with a new delay", true, 0.25f, 15},
    };
    for (const Case& c : cases) {
        x = 2;
        TweenHandle h = FloatTween(10, 1).SetDelay(0.5f).SetEase(Ease::Linear);
        Step(60);  // halfway
        EXPECT_NEAR(x, 6, 1e-3) << c.Name;
        x = 100;  // not read again: the restart shows the start value read at startup
        h.Restart(c.IncludeDelay, c.ChangeDelayTo);
        EXPECT_EQ(x, 2) << c.Name;
        Step(c.FramesStill);
        EXPECT_NEAR(x, 2, 1e-4) << c.Name;
        Step(30);
        EXPECT_NEAR(x, 6, 1e-3) << c.Name;
        // The tween is only halfway here; left alive, it would go on writing to x during the next
        // case.
        h.Kill();
    }
}

TEST_F(TweenTest, PauseStopsTimeAndPlayResumes) {
    TweenHandle h = FloatTween(10, 1).SetEase(Ease::Linear);
    Record(h);
    Step(30);
    h.Pause();
    // The second Pause changes nothing: the list below holds a single OnPause.
    h.Pause();
    Step(30);
    EXPECT_NEAR(x, 5, 1e-3);
    h.Play();
    Step(30);
    EXPECT_NEAR(x, 10, 1e-4);
    EXPECT_EQ(Events(), "OnStart,OnPlay,OnPause,OnPlay,OnStepComplete,OnComplete,OnKill");
}

TEST_F(TweenTest, FromSetsTheValueAtOnceAndTweensBack) {
    x = 4;
    // From swaps the ends: x jumps to 10 at once, even with a delay pending, and then runs back to
    // the 4 it held. After 90 frames, 60 of them delay, it is halfway at 7.
    TweenHandle h = FloatTween(10, 1).SetEase(Ease::Linear).SetDelay(1).From();
    EXPECT_EQ(x, 10);
    Step(90);
    EXPECT_NEAR(x, 7, 1e-3);
    Step(30);
    EXPECT_EQ(x, 4);

    x = 4;
    FloatTween(1, 1).From(true);  // from 4 + 1
    EXPECT_EQ(x, 5);
}

TEST_F(TweenTest, RelativeEndIsStartPlusValue) {
    x = 1;
    FloatTween(10, 1).SetRelative().SetDelay(0.5f);
    Step(15);
    x = 3;  // read at startup, after the delay
    Step(75);
    // 3 + 10; a start value read at creation would have given 11.
    EXPECT_EQ(x, 13);
}

TEST_F(TweenTest, SnappingRoundsHalvesToEven) {
    struct Case {
        float In, Out;
    };
    const Case cases[] = {{2.5f, 2},  {3.5f, 4},  {-2.5f, -2}, {-3.5f, -4},
                          {0.49f, 0}, {0.51f, 1}, {7, 7}};
    for (const Case& c : cases) EXPECT_EQ(detail::RoundHalfEven(c.In), c.Out) << c.In;

    TweenHandle h = tweens.To<Vec2>(
        box,
        [] {
            return Vec2{0, 0};
        },
        [this](Vec2 v) { x = v.x + v.y * 100; }, Vec2{5, 3}, 1);
    h.SetEase(Ease::Linear).SetSnapping();
    Step(30);  // (2.5, 1.5) → (2, 2)
    // 2 + 2 × 100. Rounding halves up would turn 2.5 into 3 and give 203.
    EXPECT_EQ(x, 202);
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndOnItsFirstUpdate) {
    // With no duration the infinite loop count does not apply: the tween finishes one loop and
    // completes instead of looping without end.
    TweenHandle h = FloatTween(7, 0).SetLoops(-1);
    Record(h);
    Step(1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(Events(), "OnStart,OnPlay,OnStepComplete,OnComplete,OnKill");
}

TEST_F(TweenTest, TimeScalesMultiply) {
    world.GetTime().TimeScale = 0.5f;
    tweens.TimeScale = 4;
    FloatTween(10, 1).SetEase(Ease::Linear).SetTimeScale(0.5f);
    Step(30);  // 0.5 s × 0.5 × 4 × 0.5
    // The three scales multiply to 1, so the 0.5 s count in full. Without either factor of 0.5 the
    // tween would already be at 10, and without the 4 it would be at 1.25.
    EXPECT_NEAR(x, 5, 1e-3);
    world.GetTime().TimeScale = 0;
    Step(30);
    EXPECT_NEAR(x, 5, 1e-3);
}

TEST_F(TweenTest, TweensCreatedDuringAPassFirstMoveInTheNextPass) {
    TweenHandle second;
    float y = 0;
    FloatTween(1, 0.1f).OnComplete([&] {
        second = tweens.To<float>(
            box, [&y] { return y; }, [&y](float v) { y = v; }, 1, 1);
    });
    // 0.1 s is 6 frames, so the second tween is born inside the last of these passes and has no
    // time on it yet.
    Step(6);
    ASSERT_TRUE(second.IsActive());
    EXPECT_EQ(second.Elapsed(), 0);
    Step(1);
    EXPECT_NEAR(second.Elapsed(), kFrame, 1e-7);
}

TEST_F(TweenTest, KillsDuringAPassStopAtOnceAndFireOnKillAtItsEnd) {
    float y = 0, z = 0;
    // Tweens are updated in the order they were created, which is what places the killer between
    // the other two.
    TweenHandle earlier = tweens.To<float>(
        box, [&y] { return y; }, [&y](float v) { y = v; }, 1, 1);
    TweenHandle killer = FloatTween(1, 1);
    TweenHandle after = tweens.To<float>(
        box, [&z] { return z; }, [&z](float v) { z = v; }, 1, 1);
    Record(earlier, "earlier.");
    Record(after, "after.");
    // In pass 21 the killer, updated between the two, kills both: the one already updated this
    // pass and the one not yet updated, which then does not move. Both OnKills come at the end
    // of the pass, in the order of the kills.
    int updates = 0;
    killer.OnUpdate([&] {
        events.push_back("killer.OnUpdate");
        if (++updates == 21) {
            after.Kill();
            earlier.Kill();
        }
    });
    Step(20);
    events.clear();
    float zBefore = z;
    Step(1);
    EXPECT_EQ(Events(true), "earlier.OnUpdate,killer.OnUpdate,after.OnKill,earlier.OnKill");
    EXPECT_EQ(z, zBefore);
    EXPECT_FALSE(earlier.IsActive());
    EXPECT_FALSE(after.IsActive());
    Step(1);
    EXPECT_EQ(Events(true), "killer.OnUpdate");
}

TEST_F(TweenTest, HandlesToDeadTweensWarnAndDoNothing) {
    TweenHandle h = FloatTween(1, 0.1f);
    Step(10);
    ASSERT_FALSE(h.IsActive());
    LogCapture log;
    h.Restart();
    h.Pause();
    h.SetDelay(1);
    h.Kill();
    EXPECT_EQ(log.Count("tween handle: Restart on an empty handle or a dead tween; ignored"), 1);
    // One warning for each of the four calls above.
    EXPECT_EQ(log.Lines().size(), 4u);
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_EQ(h.Elapsed(), 0);
    TweenHandle empty;
    empty.Complete();
    EXPECT_TRUE(log.Contains("Complete on an empty handle"));
}

TEST_F(TweenTest, ADestroyedTargetKillsItsTweenWithoutCompletingIt) {
    GameObject& mover = world.CreateObject("mover");
    TweenHandle h = MoveX(mover.GetTransform(), 10, 1);
    Record(h);
    Step(30);
    events.clear();
    world.Destroy(mover);
    Step(1);  // destroyed at the end of this frame; the tween pass ran before
    EXPECT_EQ(Events(), "");
    Step(1);
    // Updates are included here to show that the pass which finds the target gone kills the tween
    // without updating it first.
    EXPECT_EQ(Events(true), "OnKill");
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, APausedTweenDiesWithItsTargetToo) {
    GameObject& mover = world.CreateObject("mover");
    TweenHandle h = MoveX(mover.GetTransform(), 10, 1);
    Step(10);
    h.Pause();
    Record(h);
    world.Destroy(mover);
    // The first frame carries out the destruction at its end; the pass of the second finds the
    // target gone, even though the tween is paused.
    Step(2);
    EXPECT_EQ(Events(), "OnKill");
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, ATargetDestroyedDuringTheDelayIsNeverRead) {
    auto owned = world.CreateDetached("ghost");
    int reads = 0;
    TweenHandle h = tweens.To<float>(
        *owned, [&reads] { return static_cast<float>(++reads); },
        [](float) { FAIL() << "wrote to a destroyed target"; }, 1, 1);
    h.SetDelay(0.1f);
    Record(h);
    // Destroys the object at once, not at the end of a frame. The 10 frames that follow outlast
    // the 6 frame delay, so the getter would be called if the target were not checked before
    // startup.
    owned.reset();
    Step(10);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(Events(), "OnKill");
}

TEST_F(TweenTest, AnExceptionInACallbackIsLoggedAndKillsOnlyThatTween) {
    LogCapture log;
    log::SetStderrEnabled(false);
    TweenHandle bad = FloatTween(1, 1).OnUpdate([] { throw std::runtime_error("boom"); });
    // Gives every event a recording callback, OnUpdate included, which is why the throwing one is
    // set again afterwards.
    Record(bad);
    bad.OnUpdate([] { throw std::runtime_error("boom"); });
    float y = 0;
    TweenHandle good = tweens.To<float>(
        box, [&y] { return y; }, [&y](float v) { y = v; }, 1, 1);
    Step(2);
    log::SetStderrEnabled(true);
    EXPECT_TRUE(log.Has(LogLevel::Error, "tween x: exception in OnUpdate: boom; tween killed"));
    EXPECT_EQ(Events(), "OnStart,OnPlay,OnKill");
    EXPECT_FALSE(bad.IsActive());
    EXPECT_TRUE(good.IsActive());
    // The second tween comes later in the same pass, so its progress shows that the exception did
    // not cut the pass short.
    EXPECT_GT(y, 0);
}

TEST_F(TweenTest, AThrowingGetterOrSetterKillsTheTween) {
    struct Case {
        bool GetterThrows;
        const char* Line;
    };
    const Case cases[] = {
        {true, "tween x: exception in the getter: broken; tween killed"},
        {false, "tween x: exception in the setter: broken; tween killed"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        log::SetStderrEnabled(false);
        // The getter runs first, at startup, so in the first case its exception ends the tween
        // before the setter, which throws in both cases, is reached.
        TweenHandle h = tweens.To<float>(
            box,
            [&c]() -> float {
                if (c.GetterThrows) throw std::runtime_error("broken");
                return 0;
            },
            [](float) { throw std::runtime_error("broken"); }, 1, 1, "x");
        int kills = 0;
        h.OnKill([&kills] { ++kills; });
        Step(2);
        log::SetStderrEnabled(true);
        EXPECT_TRUE(log.Has(LogLevel::Error, c.Line)) << c.Line;
        EXPECT_EQ(kills, 1) << c.Line;
        EXPECT_FALSE(h.IsActive());
    }
}

TEST_F(TweenTest, KillTweensOfCountsTopLevelTweensOfThatTarget) {
    GameObject& other = world.CreateObject("other");
    Transform& t = box.GetTransform();
    Move(t, {1, 1, 0}, 1);
    Scale(t, 2, 1);
    MoveY(other.GetTransform(), 3, 1);
    FloatTween(1, 1).SetId(TweenId(t));  // found by id
    int completed = 0;
    LocalMoveX(t, 5, 1).SetEase(Ease::Linear).OnComplete([&completed] { ++completed; });
    SequenceHandle s = tweens.CreateSequence();
    s.Append(LocalMoveY(t, 5, 1));  // nested: only the sequence's target or id finds it
    Step(1);
    // Move, Scale, the float tween with the matching id, and LocalMoveX. The tween on the other
    // object and the sequence remain, and the sequence counts as one active tween whatever it
    // holds.
    EXPECT_EQ(KillTweensOf(t), 4);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(s.IsActive());
    EXPECT_EQ(KillTweensOf(t), 0);
    EXPECT_EQ(tweens.ActiveCount(), 2);

    LocalMoveX(t, 5, 1).OnComplete([&completed] { ++completed; });
    // Asking for completion applies the end value and fires OnComplete before the kill.
    EXPECT_EQ(KillTweensOf(t, true), 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(t.LocalPosition().x, 5);
}

TEST_F(TweenTest, KillByIdFindsTextAndNumberIds) {
    FloatTween(1, 1).SetId("ui");
    FloatTween(1, 1).SetId("ui");
    FloatTween(1, 1).SetId(7);
    // Each kill takes every tween with that id, and an id that matches nothing simply gives 0.
    EXPECT_EQ(tweens.KillById("ui"), 2);
    EXPECT_EQ(tweens.KillById(7), 1);
    EXPECT_EQ(tweens.KillById(8), 0);
}

}  // namespace
}  // namespace aha::tween
