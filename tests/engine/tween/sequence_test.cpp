#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/log.h"
#include "tween_fixture.h"

namespace aha::tween {
namespace {

class SequenceTest : public TweenTest {
protected:
    double Now() const { return world.GetTime().Now; }
    // A linear float tween of `x` that notes the time of its own start.
    TweenHandle Step(const char* name, float end, float duration) {
        TweenHandle h = FloatTween(end, duration).SetEase(Ease::Linear);
        h.OnStart([this, name] { starts.push_back({name, Now()}); });
        return h;
    }
    using TweenTest::Step;
    struct Started {
        std::string Name;
        double At;
    };
    std::vector<Started> starts;
};

TEST_F(SequenceTest, ItemsArePlacedByAppendJoinInsertPrependAndIntervals) {
    SequenceHandle s = tweens.CreateSequence();
    double completedAt = -1;
    s.Append(Step("A", 1, 1))
        .Join(Step("B", 1, 0.5f))
        .AppendInterval(0.5f)
        .Append(Step("C", 1, 1).SetDelay(0.25f))
        .Insert(0.2f, Step("D", 1, 0.1f))
        .Prepend(Step("E", 1, 0.5f))
        .OnComplete([&] { completedAt = Now(); });
    // After the prepend everything moved 0.5 s later.
    struct Expect {
        const char* Name;
        double Start;
    };
    const Expect expected[] = {{"E", 0}, {"A", 0.5}, {"B", 0.5}, {"D", 0.7}, {"C", 2.25}};
    Step(200);
    ASSERT_EQ(starts.size(), 5u);
    for (size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(starts[i].Name, expected[i].Name);
        // Started in the first frame whose end reaches the start time.
        EXPECT_GE(starts[i].At + 1e-6, expected[i].Start) << starts[i].Name;
        EXPECT_LT(starts[i].At, expected[i].Start + kFrame + 1e-6) << starts[i].Name;
    }
    EXPECT_NEAR(completedAt, 3.25, kFrame / 2);
}

TEST_F(SequenceTest, ANestedStartValueIsReadWhenThePlayheadReachesIt) {
    SequenceHandle s = tweens.CreateSequence();
    s.Append(Step("up", 10, 1)).Append(Step("down", 0, 1));
    Step(90);
    EXPECT_NEAR(x, 5, 1e-3);  // "down" read 10 at t = 1, not 0 at creation
    Step(30);
    EXPECT_EQ(x, 0);
}

TEST_F(SequenceTest, RestartLoopsRewindToTheCapturedStartValues) {
    SequenceHandle s = tweens.CreateSequence();
    s.Append(Step("a", 10, 1)).Append(Step("b", 20, 1)).SetLoops(2);
    Step(114);
    x = 100;   // between reads: the second loop starts from what was captured, not from here
    Step(36);  // t = 2.5
    EXPECT_NEAR(x, 5, 1e-3);
    EXPECT_EQ(starts.size(), 2u);  // nested OnStart fires once, not per loop
    Step(90);
    EXPECT_EQ(x, 20);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, YoyoPlaysTheWholeTimelineBackwardsAndCallbacksOnlyForward) {
    struct Case {
        int Loops;
        float End;
        int CallbackCount;
    };
    for (const Case& c : {Case{2, 0, 1}, Case{3, 20, 2}}) {
        x = 0;
        int calls = 0;
        SequenceHandle s = tweens.CreateSequence();
        s.Append(Step("a", 10, 1))
            .AppendCallback([&calls] { ++calls; })
            .Append(Step("b", 20, 1))
            .SetLoops(c.Loops, LoopType::Yoyo);
        Step(180);  // 1 s into the way back
        EXPECT_NEAR(x, 10, 1e-3) << c.Loops;
        Step(30);
        EXPECT_NEAR(x, 5, 1e-3) << c.Loops;
        Step(120 * c.Loops - 210);
        EXPECT_NEAR(x, c.End, 1e-4) << c.Loops;
        EXPECT_EQ(calls, c.CallbackCount) << c.Loops;
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(SequenceTest, AZeroLengthStepIsUndoneWhenAYoyoPlayheadGoesBackPastIt) {
    SequenceHandle s = tweens.CreateSequence();
    s.Insert(0.5f, FloatTween(5, 0)).AppendInterval(0.5f).SetLoops(3, LoopType::Yoyo);  // 1 s
    Step(15);
    EXPECT_EQ(x, 0);
    Step(30);  // 0.75
    EXPECT_EQ(x, 5);
    Step(30);  // 1.25: on the way back, playhead at 0.75
    EXPECT_EQ(x, 5);
    Step(30);  // 1.75: playhead at 0.25, before the step
    EXPECT_EQ(x, 0);
    Step(45);  // 2.5: forward again, playhead at 0.5
    EXPECT_EQ(x, 5);
}

TEST_F(SequenceTest, CallbacksFireOncePerLoopInTimelineOrder) {
    SequenceHandle s = tweens.CreateSequence();
    TweenHandle a = Step("a", 1, 0.5f);
    Record(a, "a.");
    s.AppendCallback([this] { events.push_back("at 0"); })
        .Append(a)
        .AppendCallback([this] { events.push_back("at 0.5"); })
        .AppendInterval(0.5f)
        .AppendCallback([this] { events.push_back("at 1"); })
        .SetLoops(2);
    Record(s, "seq.");
    Step(60);
    // Frame 60 ends exactly at 1 s: the first loop finishes and the playhead stands at the
    // start of the second, so its first callback has fired too. The sequence's own
    // OnStepComplete follows everything its content did in that update.
    EXPECT_EQ(Events(),
              "seq.OnStart,seq.OnPlay,at 0,a.OnStart,a.OnStepComplete,a.OnComplete,at 0.5,at 1,"
              "at 0,seq.OnStepComplete");
    Step(60);
    EXPECT_EQ(Events(),
              "a.OnStepComplete,a.OnComplete,at 0.5,at 1,seq.OnStepComplete,seq.OnComplete,"
              "seq.OnKill,a.OnKill");
}

TEST_F(SequenceTest, EachStepKeepsItsOwnCallbacks) {
    // A fade in, a move reporting every update, a fade out: the step callbacks the tutorials use.
    int moveUpdates = 0, fadeInDone = 0, fadeOutDone = 0;
    SequenceHandle s = tweens.CreateSequence();
    s.Append(Step("in", 1, 0.4f).OnComplete([&] { ++fadeInDone; }))
        .Append(Move(box.GetTransform(), {1, 0, 0}, 1).SetEase(Ease::Linear).OnUpdate([&] {
            ++moveUpdates;
        }))
        .Append(Step("out", 0, 0.4f).OnComplete([&] { ++fadeOutDone; }))
        .SetLoops(-1);
    Step(36);  // 0.6 s: past the fade in
    EXPECT_EQ(fadeInDone, 1);
    EXPECT_GT(moveUpdates, 0);
    Step(180);  // 3.6 s: exactly two loops of 1.8 s
    EXPECT_EQ(fadeInDone, 2);
    EXPECT_EQ(fadeOutDone, 2);
    EXPECT_TRUE(s.IsPlaying());
    // Each loop starts over: invisible, at the start of the move.
    Step(1);
    EXPECT_NEAR(x, 1.0f / 24, 1e-3);
    EXPECT_NEAR(box.GetTransform().Position().x, 0, 1e-6);
}

TEST_F(SequenceTest, NestedTweensLoseTheirOwnControls) {
    TweenHandle inner = Step("inner", 10, 1).SetLoops(-1).SetDelay(0.5f);
    SequenceHandle s = tweens.CreateSequence();
    s.Append(inner);
    EXPECT_TRUE(inner.IsNested());
    LogCapture log;
    inner.Pause();
    inner.Kill();
    inner.SetDelay(2);
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(log.Contains("Pause on a tween inside a sequence"));
    // The delay became an offset and the infinite loop count a single loop: 1.5 s in all.
    double completedAt = -1;
    s.OnComplete([&] { completedAt = world.GetTime().Now; });
    Step(100);
    EXPECT_NEAR(completedAt, 1.5, kFrame / 2);
    EXPECT_EQ(x, 10);
}

TEST_F(SequenceTest, ContentIsFixedOnceTheSequenceStarts) {
    SequenceHandle s = tweens.CreateSequence();
    s.Append(Step("a", 1, 1));
    Step(1);
    LogCapture log;
    TweenHandle late = Step("late", 2, 1);
    s.Append(late).AppendCallback([] {});
    EXPECT_TRUE(log.Contains("sequence: Append refused: the sequence already started"));
    EXPECT_FALSE(late.IsNested());
    // A sequence cannot hold itself, and a tween can be in one sequence only.
    SequenceHandle other = tweens.CreateSequence();
    other.Append(other);
    EXPECT_TRUE(log.Contains("a sequence cannot contain itself"));
}

TEST_F(SequenceTest, CompleteAppliesTheEndAndFiresInnerCallbacksOnlyWhenAsked) {
    for (bool withCallbacks : {false, true}) {
        x = 0;
        int inner = 0, outer = 0;
        SequenceHandle s = tweens.CreateSequence();
        s.Append(Step("a", 5, 1).OnComplete([&inner] { ++inner; }))
            .AppendCallback([&inner] { ++inner; })
            .Append(Step("b", 7, 1))
            .OnComplete([&outer] { ++outer; });
        Step(10);
        s.Complete(withCallbacks);
        EXPECT_EQ(x, 7);
        EXPECT_EQ(inner, withCallbacks ? 2 : 0);
        EXPECT_EQ(outer, 1);
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(SequenceTest, RestartRewindsTheWholeTimeline) {
    int calls = 0;
    SequenceHandle s = tweens.CreateSequence();
    s.AppendCallback([&calls] { ++calls; }).Append(Step("a", 10, 1)).Append(Step("b", 20, 1));
    Step(90);
    EXPECT_NEAR(x, 15, 1e-3);
    s.Restart();
    EXPECT_EQ(x, 0);
    Step(30);
    EXPECT_NEAR(x, 5, 1e-3);
    EXPECT_EQ(calls, 2);
}

TEST_F(SequenceTest, ASequenceIsFoundByItsOwnTargetOrId) {
    SequenceHandle s = tweens.CreateSequence();
    s.Append(Step("a", 1, 1)).SetTarget(box);
    SequenceHandle t = tweens.CreateSequence();
    t.Append(Step("b", 1, 1)).SetId(TweenId(box));
    EXPECT_EQ(KillTweensOf(box), 2);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(t.IsActive());
}

TEST_F(SequenceTest, ADestroyedNestedTargetKillsTheSequenceWithoutCompleting) {
    GameObject& hand = world.CreateObject("hand");
    SequenceHandle s = tweens.CreateSequence();
    s.Append(Step("a", 1, 0.5f)).Append(MoveX(hand.GetTransform(), 5, 1));
    Record(s, "seq.");
    Step(40);
    world.Destroy(hand);
    Step(2);
    EXPECT_EQ(Events(), "seq.OnStart,seq.OnPlay,seq.OnKill");
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AnExceptionInAStepCallbackKillsTheSequence) {
    LogCapture log;
    log::SetStderrEnabled(false);
    SequenceHandle s = tweens.CreateSequence();
    s.Append(Step("a", 1, 0.5f)).AppendCallback([] { throw std::runtime_error("bad step"); });
    s.Append(Step("b", 2, 0.5f));
    Step(40);
    log::SetStderrEnabled(true);
    EXPECT_TRUE(
        log.Has(LogLevel::Error,
                "tween Sequence: exception in a sequence callback: bad step; tween killed"));
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(x, 1);  // "b" never ran
}

}  // namespace
}  // namespace aha::tween
