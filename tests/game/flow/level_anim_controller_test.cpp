// The level's animation driver on the fixture skeleton (Skeletons/Steps: quest lasts 60 frames,
// a and b 15, c and one 30) through Levels/Level1, whose step 0 is a, b, c and step 1 is one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/game_rig.h"

namespace aha::game::testing {
namespace {

using Played = std::vector<std::string>;

TEST(LevelAnim, QuestLoopsUntilTheFirstStep) {
    GameRig rig;
    rig.CreateLevel(1);
    auto played = rig.RecordAnimations();
    rig.Frames(600);
    EXPECT_EQ(*played, Played{"quest loop"});
    skeleton::TrackEntry* entry = rig.LevelAnimation().GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetAnimation().Name, "quest");
    EXPECT_GE(entry->CompletedCycles(), 9) << "ten seconds of a one-second loop";
}

TEST(LevelAnim, StepPlaysEachAnimationOnceThenCompletesAndLoopsTheLast) {
    struct Case {
        const char* what;
        int runIndex, step;
        Played played;           // after quest
        int completeFrame;       // frames after the call at which OnComplete runs (0: inside it)
        std::string beforeLast;  // what plays on track 0 when OnComplete runs
    } cases[] = {
        {"three animations", 0, 0, {"a once", "b once", "c loop"}, 30, "b"},
        {"from the second of three", 1, 0, {"b once", "c loop"}, 15, "b"},
        {"one animation", 0, 1, {"one loop"}, 0, "quest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRig rig;
        rig.CreateLevel(1);
        rig.Frames(1);
        auto played = rig.RecordAnimations();
        LevelAnimController& anim = *rig.Level().Anim;
        int completions = 0;
        long completedAt = -1;
        std::string playing;
        long called = rig.App().FrameCount();
        anim.PlayAnimation(c.runIndex, c.step, [&] {
            ++completions;
            completedAt = rig.App().FrameCount();
            playing = rig.CurrentAnimation();
        });
        rig.Frames(c.completeFrame + 120);
        EXPECT_EQ(completions, 1);
        EXPECT_NEAR(completedAt - called, c.completeFrame, 1);
        EXPECT_EQ(playing, c.beforeLast) << "OnComplete runs before the last animation is set";
        EXPECT_EQ(*played, c.played);
        skeleton::TrackEntry* entry = rig.LevelAnimation().GetCurrent(0);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->Loop);
        EXPECT_GE(entry->CompletedCycles(), 3) << "the last animation keeps looping";
    }
}

TEST(LevelAnim, StepWithoutAnimationsStillHandsControlBack) {
    GameRig rig;
    rig.CreateLevel(1);
    rig.Frames(1);
    int completions = 0;
    rig.Level().Anim->PlayAnimation(0, 7, [&] { ++completions; });
    EXPECT_EQ(completions, 1) << "a level must not be stranded by missing step data";
    EXPECT_TRUE(rig.Log.Contains("no animations for step 7"));
    EXPECT_EQ(rig.CurrentAnimation(), "quest");
}

}  // namespace
}  // namespace aha::game::testing
