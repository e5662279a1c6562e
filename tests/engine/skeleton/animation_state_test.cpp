/*
 * Drives AnimationState against small skeleton fixtures and checks poses, entry lifetimes and the
 * order of track events. The tests follow one path: SetAnimation or AddAnimation puts an entry on
 * a track, Step advances the state and poses the skeleton, and the EventLog bound to the state
 * records lines such as "Start A". Most expectations are counted in frames of 1/60 s, so a 1 s
 * animation completes on frame 60. Handlers may change a track while a step is still running, and
 * several tests pin down what shows before and after the following Apply.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "skeleton_test_util.h"

namespace aha::skeleton {
namespace {

using testing::EventLog;
using testing::LoadFixture;
using testing::Step;

constexpr float kFrame = 1.0f / 60.0f;

// chain.json: "quest" loops over 1 s; "A" (1 s) slides the lid x 0 → 1; "B" (0.5 s) slides it
// 1 → 2; "C" (2 s) turns it and shows the "open" attachment.
struct ChainFixture : ::testing::Test {
    // Members initialise in declaration order: the skeleton and the state are built from data, and
    // the log from the state, so this order has to stay.
    std::shared_ptr<const SkeletonData> data = LoadFixture("chain.json");
    Skeleton skeleton{data};
    AnimationState state{data};
    EventLog log{state};
    int frame = 0;

    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            // Counted before the step, so a handler running inside Step sees the 1-based number of
            // the frame in progress. A 1 s animation therefore reports frame 60, not 59.
            ++frame;
            Step(state, skeleton, dt);
        }
    }
    float LidX() { return skeleton.FindBone("lid")->X; }
};

struct CompletionCase {
    const char* Name;
    const char* Animation;
    bool Loop;
    std::vector<float> Steps;  // Update(dt) + Apply for each
    int Completes;
};

class AnimationStateCompletion : public ChainFixture,
                                 public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(AnimationStateCompletion, FiresOncePerFinishedCycleOrOnceWithoutLoop) {
    const CompletionCase& c = GetParam();
    ASSERT_TRUE(state.SetAnimation(0, c.Animation, c.Loop));
    // Uses Step directly because each case picks its own dt; the frame counter is not needed here.
    for (float dt : c.Steps) Step(state, skeleton, dt);
    EXPECT_EQ(log.Count(std::string("Complete ") + c.Animation), c.Completes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationStateCompletion,
    ::testing::Values(
        CompletionCase{"OnceShortOfTheEnd", "A", false, {0.5f, 0.49f}, 0},
        CompletionCase{"OnceAtTheEnd", "A", false, {0.5f, 0.5f}, 1},
        CompletionCase{"NonLoopingNeverAgain", "A", false, {1.0f, 1.0f, 5.0f, 0.1f}, 1},
        CompletionCase{"NonLoopingLongStep", "A", false, {7.0f}, 1},
        CompletionCase{"LoopPerCycle", "quest", true, {0.6f, 0.6f, 0.6f, 0.6f, 0.6f}, 3},
        CompletionCase{"LoopStepSpanningTwoCycles", "quest", true, {2.5f}, 2},
        CompletionCase{"LoopTwoThenOne", "quest", true, {2.5f, 0.5f}, 3},
        CompletionCase{"NothingBeforeApply", "quest", true, {0.0f}, 0}),
    [](const ::testing::TestParamInfo<CompletionCase>& param) { return param.param.Name; });

TEST_F(ChainFixture, NonLoopingAnimationCompletesOnTheFrameItReachesItsEndThenHoldsItsLastPose) {
    TrackEntry* a = state.SetAnimation(0, "A", false);
    ASSERT_TRUE(a);
    std::vector<int> completedOn;
    // The handler can only be attached once SetAnimation has returned the entry, so it sees what
    // happens from the first step on.
    a->OnComplete = [&](TrackEntry&) { completedOn.push_back(frame); };
    Frames(59);
    EXPECT_TRUE(completedOn.empty());
    Frames(1);
    EXPECT_EQ(completedOn, std::vector<int>{60});  // 60 frames of 1/60 s: exactly 1 s
    EXPECT_NEAR(LidX(), 1, 1e-5f);
    // Five more seconds of stepping must neither report the end again nor move the lid. A
    // non-looping entry stays current until something replaces or clears it.
    Frames(300);
    EXPECT_EQ(completedOn, std::vector<int>{60});
    EXPECT_EQ(state.GetCurrent(0), a);  // held, not cleared
    EXPECT_NEAR(LidX(), 1, 1e-5f);
    EXPECT_EQ(log.Count("End A"), 0);
}

TEST_F(ChainFixture, LoopingAnimationCompletesOnTheFrameEachCycleEnds) {
    TrackEntry* quest = state.SetAnimation(0, "quest", true);
    std::vector<int> completedOn;
    quest->OnComplete = [&](TrackEntry&) { completedOn.push_back(frame); };
    // 210 frames are 3.5 s: three cycles finish and the fourth is left half done, so it reports
    // nothing.
    Frames(210);
    EXPECT_EQ(completedOn, (std::vector<int>{60, 120, 180}));
}

// The level's step animations: every animation but the last plays once and sets the next from
// its Complete handler; the step's callback runs when the last one begins, which then loops.
TEST_F(ChainFixture, StepChainFromCompleteHandlersPlaysAOnceThenBOnceThenLoopsC) {
    skeleton.SetSlotsToSetupPose();
    state.SetAnimation(0, "quest", true);
    // Half of the 1 s cycle, so quest is interrupted before it can complete; the count of zero
    // "Complete quest" lines below relies on it.
    Frames(30);

    const std::vector<std::string> step = {"A", "B", "C"};
    int stepCallbacks = 0, stepCallbackFrame = -1;
    // A std::function lets the lambda name itself. Handlers hold it by reference, so play has to
    // outlive the stepping that may call them.
    std::function<void(size_t)> play = [&](size_t runIndex) {
        if (runIndex + 1 < step.size()) {
            TrackEntry* entry = state.SetAnimation(0, step[runIndex], false);
            ASSERT_TRUE(entry);
            // runIndex is captured by value because this call of play has long returned when the
            // animation ends. With a reference the handler would read a dead parameter.
            entry->OnComplete = [&play, runIndex](TrackEntry&) { play(runIndex + 1); };
        } else {
            ++stepCallbacks;
            // Expected to be 120: 30 frames of quest, 60 of A and 30 of B.
            stepCallbackFrame = frame;
            state.SetAnimation(0, step[runIndex], true);
        }
    };
    play(0);

    Frames(60);  // A's last frame: its Complete sets B, which shows from the next Apply
    EXPECT_EQ(state.GetCurrent(0)->GetAnimation().Name, "B");
    EXPECT_NEAR(LidX(), 1, 1e-5f);
    Frames(1);
    // B slides the lid one unit in 0.5 s, two units per second, so its first frame adds 2/60 to
    // the 1 where A stopped.
    EXPECT_NEAR(LidX(), 1 + kFrame * 2, 1e-4f);
    Frames(29);  // B's 0.5 s are done: C begins
    EXPECT_EQ(stepCallbacks, 1);
    EXPECT_EQ(stepCallbackFrame, 120);
    // C was set by B's Complete during the previous frame, after B's pose had been applied, so its
    // attachment needs one more step to show.
    Frames(1);
    const Slot& lid = *skeleton.FindSlot("lid");
    EXPECT_EQ(lid.Attachment, lid.Data->FindAttachment("open"));

    // With the frame above, C has now run 241 frames, a little over 4 s. That is two full 2 s
    // cycles, hence two completions and still only one callback.
    Frames(60 * 4);
    TrackEntry* c = state.GetCurrent(0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetAnimation().Name, "C");
    EXPECT_TRUE(c->Loop);
    EXPECT_EQ(stepCallbacks, 1);
    EXPECT_EQ(log.Count("Complete A"), 1);
    EXPECT_EQ(log.Count("Complete B"), 1);
    EXPECT_EQ(log.Count("Complete C"), 2);
    EXPECT_EQ(log.Count("Complete quest"), 0);
    // A replaced entry that has been applied gets Interrupt before the newcomer's Start, while its
    // End and Dispose follow after that Start. Code that reacts to End must expect the next
    // animation to have begun already.
    const std::vector<std::string> expected = {
        "Start quest", "Interrupt quest", "Start A", "End quest", "Dispose quest",
        "Complete A",  "Interrupt A",     "Start B", "End A",     "Dispose A",
        "Complete B",  "Interrupt B",     "Start C", "End B",     "Dispose B"};
    // Must be an ASSERT: the next line forms begin() + 15, which is only valid when the log holds
    // at least 15 lines. C's completions come later and are left out of the comparison.
    ASSERT_GE(log.lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(log.lines.begin(), log.lines.begin() + 15), expected);
}

TEST_F(ChainFixture, UnknownAnimationNameLogsAnErrorAndLeavesTheTrackUnchanged) {
    TrackEntry* a = state.SetAnimation(0, "A", false);
    Frames(10);
    // Taken before the failing calls, to show that neither of them raises an event on the track.
    size_t events = log.lines.size();
    LogCapture capture;
    EXPECT_EQ(state.SetAnimation(0, "Z", true), nullptr);
    EXPECT_EQ(state.AddAnimation(0, "Z", true, 0), nullptr);
    EXPECT_TRUE(
        capture.Has(LogLevel::Error, "skeleton: chain: SetAnimation: no animation named \"Z\""));
    EXPECT_TRUE(
        capture.Has(LogLevel::Error, "skeleton: chain: AddAnimation: no animation named \"Z\""));
    EXPECT_EQ(state.GetCurrent(0), a);
    EXPECT_EQ(a->Next(), nullptr);
    EXPECT_EQ(log.lines.size(), events);
    // With the 10 frames before the failed calls this makes 60. A completing here shows that its
    // time was neither reset nor held back.
    Frames(50);
    EXPECT_EQ(log.Count("Complete A"), 1);
}

TEST_F(ChainFixture, TrackOutOfRangeIsRefused) {
    LogCapture capture;
    EXPECT_EQ(state.SetAnimation(-1, "A", false), nullptr);
    // Track indices run from 0 to kMaxTracks - 1, so kMaxTracks itself is the first one refused.
    EXPECT_EQ(state.SetAnimation(AnimationState::kMaxTracks, "A", false), nullptr);
    EXPECT_TRUE(capture.Contains("track -1 is out of range"));
    // A refused call must not create tracks on the way either.
    EXPECT_EQ(state.TrackCount(), 0);
}

TEST_F(ChainFixture, ReplacingAnEntryThatWasNeverAppliedEndsItWithoutAFade) {
    state.SetAnimation(0, "A", false);
    // No step lies between the two calls, so A has no pose on show to fade from. It is ended and
    // disposed of before B starts, unlike an applied entry, whose End comes after the next Start.
    TrackEntry* b = state.SetAnimation(0, "B", false);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Start A", "Interrupt A", "End A", "Dispose A",
                                                   "Start B"}));
    EXPECT_EQ(b->MixingFrom(), nullptr);
}

TEST_F(ChainFixture, QueuedAnimationTakesOverWhenThePreviousOneEnds) {
    state.SetAnimation(0, "A", false);
    TrackEntry* b = state.AddAnimation(0, "B", false, 0);
    ASSERT_TRUE(b);
    // A delay of 0 asks for the end of the previous entry, and it is resolved when queued: A lasts
    // 1 s, so the stored Delay becomes 1.
    EXPECT_FLOAT_EQ(b->Delay, 1);
    EXPECT_EQ(log.Count("Start B"), 0);
    Frames(59);
    EXPECT_EQ(state.GetCurrent(0)->GetAnimation().Name, "A");
    // Frame 60 does two things: it reports A's completion and makes B current. The takeover must
    // not swallow that last Complete.
    Frames(1);
    EXPECT_EQ(state.GetCurrent(0), b);
    EXPECT_EQ(log.Count("Complete A"), 1);  // A's last cycle is still reported
    EXPECT_EQ(log.Count("End A"), 1);
    // B needs 30 frames for its 0.5 s and leaves the lid at 2.
    Frames(30);
    EXPECT_EQ(log.Count("Complete B"), 1);
    EXPECT_NEAR(LidX(), 2, 1e-4f);
}

TEST_F(ChainFixture, QueuedAfterALoopTakesOverAtTheEndOfTheCurrentCycle) {
    state.SetAnimation(0, "quest", true);
    Frames(90);  // 1.5 s into the loop
    TrackEntry* a = state.AddAnimation(0, "A", false, 0);
    // At 1.5 s the loop is in its second cycle, which ends at 2 s. The delay counts from the start
    // of quest, not from the moment of queueing.
    EXPECT_FLOAT_EQ(a->Delay, 2);
    // 90 + 29 frames are still one short of 2 s; the 120th frame hands over.
    Frames(29);
    EXPECT_EQ(state.GetCurrent(0)->GetAnimation().Name, "quest");
    Frames(1);
    EXPECT_EQ(state.GetCurrent(0), a);
}

TEST_F(ChainFixture, AddedToAnEmptyTrackItStartsAtOnceButWaitsItsDelay) {
    // With nothing to wait behind, the entry becomes current and raises Start in this very call,
    // yet it plays only after its own 0.5 s delay.
    TrackEntry* a = state.AddAnimation(0, "A", false, 0.5f);
    EXPECT_EQ(log.Count("Start A"), 1);
    EXPECT_EQ(state.GetCurrent(0), a);
    // Update and Apply are called apart here to look at Apply's result, which is false while the
    // only entry is still waiting.
    state.Update(0.25f);
    EXPECT_FALSE(state.Apply(skeleton));
    // 15 frames add the other 0.25 s of the delay; A's own 60 frames count from there.
    Frames(15);  // the delay is over
    Frames(60);
    EXPECT_EQ(log.Count("Complete A"), 1);
}

TEST_F(ChainFixture, ClearTrackEndsItsEntriesAndKeepsThePose) {
    state.SetAnimation(0, "A", false);
    state.AddAnimation(0, "B", false, 0);
    Frames(30);
    // Drops the earlier "Start A", so the comparison holds only what ClearTrack raises.
    log.lines.clear();
    state.ClearTrack(0);
    // B was queued but had not begun, so it gets Dispose without an End. A was playing and gets
    // both.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Dispose B", "End A", "Dispose A"}));
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    Frames(30);
    // A was cleared at 0.5 s, where the lid stands at 0.5. Stepping an empty track leaves the pose
    // alone.
    EXPECT_NEAR(LidX(), 0.5f, 1e-4f);
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(ChainFixture, ClearTracksEmptiesEveryTrack) {
    state.SetAnimation(0, "quest", true);
    // Track 1 is left unused on purpose, so clearing has to get past a gap between occupied
    // tracks.
    state.SetAnimation(2, "A", false);
    Frames(1);
    state.ClearTracks();
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    EXPECT_EQ(state.GetCurrent(2), nullptr);
    EXPECT_EQ(log.Count("End quest"), 1);
    EXPECT_EQ(log.Count("Dispose A"), 1);
}

struct TimeScaleCase {
    float StateScale, EntryScale;
    // Frame on which A completes, or -1 if it does not within the 200 frames run.
    int CompleteFrame;
};

class AnimationStateTimeScale : public ChainFixture,
                                public ::testing::WithParamInterface<TimeScaleCase> {};

TEST_P(AnimationStateTimeScale, ScalesHowFastAnEntryReachesItsEnd) {
    state.TimeScale = GetParam().StateScale;
    TrackEntry* a = state.SetAnimation(0, "A", false);
    // The two scales multiply. State 2 with entry 0.5 plays at normal speed and needs 60 frames,
    // entry 0.5 alone needs 120, and a state scale of 0 stops time, so no completion comes.
    a->TimeScale = GetParam().EntryScale;
    int completedOn = -1;
    a->OnComplete = [&](TrackEntry&) { completedOn = frame; };
    Frames(200);
    EXPECT_EQ(completedOn, GetParam().CompleteFrame);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimationStateTimeScale,
                         ::testing::Values(TimeScaleCase{1, 1, 60}, TimeScaleCase{2, 1, 30},
                                           TimeScaleCase{1, 0.5f, 120}, TimeScaleCase{2, 0.5f, 60},
                                           TimeScaleCase{0, 1, -1}));

TEST_F(ChainFixture, PlayedRangeOfAnAnimationSetsPoseAndCompletion) {
    TrackEntry* a = state.SetAnimation(0, "A", false);
    // Playback begins half way in, so the first frame shows 0.5 + 1/60 and only 0.5 s, or 30
    // frames, remain until Complete.
    a->AnimationStart = 0.5f;
    Frames(1);
    EXPECT_NEAR(LidX(), 0.5f + kFrame, 1e-4f);
    Frames(29);
    EXPECT_EQ(log.Count("Complete A"), 1);
}

TEST_F(ChainFixture, TrackEndEmptiesTheTrackAfterItsLastApply) {
    TrackEntry* quest = state.SetAnimation(0, "quest", true);
    // The limit is on track time, not on one cycle: the loop completes once at 1 s and is cut off
    // at 1.5 s, on frame 90.
    quest->TrackEnd = 1.5f;
    Frames(89);
    EXPECT_EQ(state.GetCurrent(0), quest);
    Frames(1);
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    EXPECT_EQ(log.Count("Complete quest"), 1);
    EXPECT_EQ(log.Count("End quest"), 1);
}

TEST_F(ChainFixture, EntryHandlerRunsBeforeStateListenersAndListenersMayRemoveThemselves) {
    std::vector<std::string> order;
    AnimationState::ListenerId id = 0;
    // The lambda reads id by reference. That works because the listener is first called by
    // SetAnimation below, when id already holds the returned value.
    id = state.AddListener([&](TrackEntry&, TrackEvent event) {
        order.push_back(std::string("listener ") + TrackEventName(event));
        // Removing a listener from inside its own call must not disturb the delivery to the
        // others. It hears Start and nothing after it.
        state.RemoveListener(id);
    });
    TrackEntry* a = state.SetAnimation(0, "A", false);
    a->OnComplete = [&](TrackEntry&) { order.push_back("entry Complete"); };
    Frames(60);
    state.RemoveListener(id);  // again: harmless
    EXPECT_EQ(order, (std::vector<std::string>{"listener Start", "entry Complete"}));
    EXPECT_EQ(log.Count("Complete A"), 1);  // the other listener stays
}

TEST_F(ChainFixture, HandlerMayReplaceItselfAndEntryLivesThroughItsDisposeEvent) {
    TrackEntry* a = state.SetAnimation(0, "A", false);
    std::string seen;
    a->OnComplete = [&](TrackEntry& entry) {
        entry.OnComplete = nullptr;  // the running handler is a copy
        state.SetAnimation(0, "B", false);
    };
    // Reads the animation through the entry, so the entry must still exist while Dispose is
    // delivered, although B has replaced it by then.
    a->OnDispose = [&](TrackEntry& entry) { seen = entry.GetAnimation().Name; };
    Frames(62);
    EXPECT_EQ(seen, "A");
    EXPECT_EQ(state.GetCurrent(0)->GetAnimation().Name, "B");
}

// basic.json: "idle" turns the arm 0 → 30 → 0 over 2 s, "wave" 0 → 90 over 1 s; the file sets a
// 0.5 s crossfade from idle to wave. The arm's setup rotation is 90.
TEST(AnimationStateMix, CrossfadeBlendsOutgoingAndIncomingByTheFadeProgress) {
    auto data = LoadFixture("basic.json");
    Skeleton skeleton(data);
    AnimationState state(data);
    EventLog log(state);
    const Bone& arm = *skeleton.FindBone("arm");
    state.SetAnimation(0, "idle", true);
    // Counts idle as applied. Without it the next SetAnimation would end idle at once and there
    // would be no fade to test.
    state.Apply(skeleton);
    TrackEntry* wave = state.SetAnimation(0, "wave", false);
    EXPECT_FLOAT_EQ(wave->MixDuration, 0.5f);
    EXPECT_EQ(wave->MixingFrom()->GetAnimation().Name, "idle");

    Step(state, skeleton, 0.25f);  // idle at 97.5, wave at 112.5, half way
    EXPECT_NEAR(arm.Rotation, 105, 1e-3f);
    EXPECT_EQ(log.Count("End idle"), 0);
    // At 0.5 s the fade is complete: wave alone gives 90 + 45 = 135, and idle is ended in the same
    // step.
    Step(state, skeleton, 0.25f);
    EXPECT_NEAR(arm.Rotation, 135, 1e-3f);
    EXPECT_EQ(log.Count("End idle"), 1);
    EXPECT_EQ(wave->MixingFrom(), nullptr);
}

TEST(AnimationStateMix, DefaultAndPairMixesAreSettableAndNamesAreChecked) {
    auto data = LoadFixture("basic.json");
    AnimationState state(data);
    EXPECT_FLOAT_EQ(state.DefaultMix(), 0);
    state.SetDefaultMix(0.2f);
    state.SetMix("wave", "idle", 0.75f);
    LogCapture capture;
    state.SetMix("wave", "nope", 1);
    EXPECT_TRUE(capture.Contains("SetMix: no animation named \"nope\""));

    state.SetAnimation(0, "jump", false);
    Skeleton skeleton(data);
    // Puts jump on show so that wave has something to fade from. The pair jump to wave has no mix
    // of its own and falls back to the default 0.2.
    state.Apply(skeleton);
    EXPECT_FLOAT_EQ(state.SetAnimation(0, "wave", false)->MixDuration, 0.2f);
    state.Apply(skeleton);
    // The pair set for wave to idle wins over the default.
    EXPECT_FLOAT_EQ(state.SetAnimation(0, "idle", true)->MixDuration, 0.75f);
    EXPECT_FLOAT_EQ(data->Mixes.DefaultMix, 0);  // the shared data is untouched
}

TEST(AnimationStateTracks, HigherTracksApplyOverLowerOnes) {
    auto data = LoadFixture("basic.json");
    Skeleton skeleton(data);
    AnimationState state(data);
    state.SetAnimation(0, "idle", true);
    TrackEntry* wave = state.SetAnimation(1, "wave", false);
    Step(state, skeleton, 1.0f);  // idle says 90 + 30, wave says 90 + 90
    EXPECT_NEAR(skeleton.FindBone("arm")->Rotation, 180, 1e-3f);

    wave->Alpha = 0.5f;
    // Starts again from the setup pose, so the result owes nothing to the 180 left by the first
    // Apply. No Update runs, so both entries stay at 1 s.
    skeleton.SetToSetupPose();
    state.Apply(skeleton);
    // Track 0 first sets 120, then wave at half alpha goes half way from there to 180, which is
    // 150.
    EXPECT_NEAR(skeleton.FindBone("arm")->Rotation, 150, 1e-3f);
}

}  // namespace
}  // namespace aha::skeleton
