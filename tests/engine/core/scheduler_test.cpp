/*
 * Steps a world by hand, one fixed frame at a time, and checks when delayed calls and routines
 * run. Delayed calls are measured against the game clock or the frame count, and routines by what
 * their steps record. Time moves only through Step, so the number of loop turns before an
 * expectation is the elapsed time: 30 turns are 0.5 s. Further cases disable, deactivate or
 * destroy the owner to show which of these ends the pending work.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "probe.h"

namespace aha {
namespace {

using test::Probe;

constexpr float kDt = 1.0f / 60.0f;

// Members are initialised in the order they are declared, so the world must stay first: the object
// is made in it and the probe on that object. The constructor runs one frame, so each test begins
// with a probe that has already been through a step.
struct Rig {
    World world;
    GameObject& object = world.CreateObject("o");
    Probe& probe = object.AddComponent<Probe>();
    Rig() { world.Step(kDt); }
};

TEST(Invoke, FiresAfterExactlyItsGameTimeUnderTheFixedStep) {
    Rig rig;
    double calledAt = -1;
    double startedAt = rig.world.GetTime().Now;
    rig.probe.Invoke("Hint", 0.5f, [&] { calledAt = rig.world.GetTime().Now; });
    // 29 frames are about 0.483 s, one short of the delay; the single step after the check makes
    // it 30 frames, 0.5 s.
    for (int i = 0; i < 29; ++i) rig.world.Step(kDt);
    EXPECT_LT(calledAt, 0) << "not before 0.5 s";
    rig.world.Step(kDt);
    EXPECT_NEAR(calledAt - startedAt, 0.5, 1e-4);
}

TEST(Invoke, ZeroDelayRunsNextFrameAndTimeScaleZeroFreezes) {
    Rig rig;
    // Asked for from inside a frame, by an update and by another delayed call: each runs in the
    // frame after the one that asked, never later in the same frame.
    long askedAt = -1, ranAt = -1, chainedAt = -1;
    auto frame = [&] { return rig.world.GetTime().FrameCount; };
    rig.probe.OnUpdate = [&] {
        // Update runs in each frame, so without this guard the call would be asked for again and
        // the recorded frame numbers overwritten.
        if (askedAt >= 0) return;
        askedAt = frame();
        rig.probe.Invoke("now", 0, [&] {
            ranAt = frame();
            rig.probe.Invoke("chained", 0, [&] { chainedAt = frame(); });
        });
    };
    rig.world.Step(kDt);
    ASSERT_GT(askedAt, 0);
    EXPECT_EQ(ranAt, -1) << "ran in the frame that asked for it";
    rig.world.Step(kDt);
    EXPECT_EQ(ranAt, askedAt + 1);
    EXPECT_EQ(chainedAt, -1) << "a call asked for by a delayed call ran in the same pass";
    rig.world.Step(kDt);
    EXPECT_EQ(chainedAt, ranAt + 1);

    // Asked for between frames: not at once, but in the next frame.
    int calls = 0;
    rig.probe.Invoke("between", 0, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    rig.world.Step(kDt);
    EXPECT_EQ(calls, 1);

    // With a time scale of 0 the 60 steps add no game time, so the 0.1 s delay makes no progress.
    // Back at 1, seven frames are about 0.117 s, one more than the six that make exactly 0.1 s,
    // which leaves room for float rounding.
    rig.world.GetTime().TimeScale = 0;
    rig.probe.Invoke("frozen", 0.1f, [&] { ++calls; });
    for (int i = 0; i < 60; ++i) rig.world.Step(kDt);
    EXPECT_EQ(calls, 1);
    rig.world.GetTime().TimeScale = 1;
    for (int i = 0; i < 7; ++i) rig.world.Step(kDt);
    EXPECT_EQ(calls, 2);
}

TEST(Invoke, CancelByNameAndRepeating) {
    Rig rig;
    int a = 0, b = 0, r = 0;
    rig.probe.Invoke("a", 0.1f, [&] { ++a; });
    rig.probe.Invoke("b", 0.1f, [&] { ++b; });
    rig.probe.InvokeRepeating("r", 0.1f, 0.1f, [&] { ++r; });
    EXPECT_TRUE(rig.probe.IsInvoking("a"));
    rig.probe.CancelInvoke("a");
    EXPECT_FALSE(rig.probe.IsInvoking("a"));
    // The repeating call falls due at 0.1, 0.2, 0.3, 0.4 and 0.5 s, hence five runs. The 31st
    // frame keeps the last one clear of rounding.
    for (int i = 0; i < 31; ++i) rig.world.Step(kDt);  // 0.516 s
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(r, 5);
}

TEST(Invoke, SurvivesDisableButNotDestroy) {
    Rig rig;
    int calls = 0;
    rig.probe.Invoke("x", 0.05f, [&] { ++calls; });
    rig.probe.SetEnabled(false);
    for (int i = 0; i < 5; ++i) rig.world.Step(kDt);
    EXPECT_EQ(calls, 1);
    rig.probe.SetEnabled(true);
    rig.probe.Invoke("x", 0.05f, [&] { ++calls; });
    // The call is still pending here. Its 0.05 s are three frames, so the five steps below would
    // run it if it outlived its component.
    rig.world.Destroy(rig.probe);
    for (int i = 0; i < 5; ++i) rig.world.Step(kDt);
    EXPECT_EQ(calls, 1);
}

TEST(Routine, WaitingOneFrameResumesOnTheNextFrame) {
    Rig rig;
    std::vector<long> frames;
    rig.probe.StartRoutine(MakeRoutine({
        [&] {
            frames.push_back(rig.world.GetTime().FrameCount);
            return Wait::NextFrame();
        },
        [&] {
            frames.push_back(rig.world.GetTime().FrameCount);
            return Wait::NextFrame();
        },
        [&] {
            frames.push_back(rig.world.GetTime().FrameCount);
            return Wait::Done();
        },
    }));
    ASSERT_EQ(frames.size(), 1u) << "the body runs synchronously up to its first wait";
    rig.world.Step(kDt);
    rig.world.Step(kDt);
    // The routine already ended in the second step; this extra one shows that a finished routine
    // is not called again.
    rig.world.Step(kDt);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], frames[0] + 1);
    EXPECT_EQ(frames[2], frames[0] + 2);
}

TEST(Routine, SecondsAndUntil) {
    Rig rig;
    bool flag = false;
    int stage = 0;
    rig.probe.StartRoutine(MakeRoutine({
        [&] { return Wait::Seconds(1.5f); },
        [&] {
            stage = 1;
            return Wait::Until([&] { return flag; });
        },
        [&] {
            stage = 2;
            return Wait::Done();
        },
    }));
    for (int i = 0; i < 89; ++i) rig.world.Step(kDt);
    EXPECT_EQ(stage, 0);
    rig.world.Step(kDt);  // 90 frames at 1/60 s are 1.5 s
    EXPECT_EQ(stage, 1);
    // The flag is still false, so the condition is tested and the routine stays where it is; once
    // it turns true, the next step moves on.
    rig.world.Step(kDt);
    EXPECT_EQ(stage, 1);
    flag = true;
    rig.world.Step(kDt);
    EXPECT_EQ(stage, 2);
}

TEST(Routine, StopsWithItsObjectButNotWhenTheComponentIsDisabled) {
    Rig rig;
    int ticks = 0;
    // A plain callable serves as a routine whose body runs again at each resume. The first tick
    // happens inside this call, so one step later the count is 2.
    RoutineId id = rig.probe.StartRoutine([&] {
        ++ticks;
        return Wait::NextFrame();
    });
    rig.probe.SetEnabled(false);
    rig.world.Step(kDt);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(rig.world.GetScheduler().IsRunning(id));
    // Deactivating the object ends the routine instead of pausing it: its id stops running, and
    // activating the object again does not bring it back.
    rig.object.SetActive(false);
    rig.world.Step(kDt);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(rig.world.GetScheduler().IsRunning(id));
    rig.object.SetActive(true);
    rig.world.Step(kDt);
    EXPECT_EQ(ticks, 2) << "not resumed on reactivation";

    LogCapture capture;
    rig.object.SetActive(false);
    // Id 0 means that no routine was started.
    EXPECT_EQ(rig.probe.StartRoutine([] { return Wait::Done(); }), 0u);
    EXPECT_TRUE(capture.Contains("inactive"));
}

}  // namespace
}  // namespace aha
