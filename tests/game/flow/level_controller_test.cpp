// Ordered and unordered levels, solved with real strokes on the fixture levels:
// Levels/Level1 (ordered: zone 0 on the left, zone 1 on the right; step 0 plays a, b, then c
// loops, step 1 has "one" alone), Levels/Level2 (unordered, the same zones; step n plays "lead"
// once, then sn loops) and Levels/Level4 (one zone; its step plays a, then c loops).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/game/game_rig.h"

namespace aha::game::testing {
namespace {

using Played = std::vector<std::string>;

// Strokes along the pass strips of the two half-screen zones (1.5 world units: cleared), and one
// above the left strip (outside it: not cleared).
const std::vector<Vec2> kSolve[] = {{{-2.5f, 0}, {-1, 0}}, {{1, 0}, {2.5f, 0}}};
const std::vector<Vec2> kMissLeft = {{-2.5f, 1}, {-1, 1}};

struct LevelRig {
    GameRig rig;
    std::shared_ptr<Played> played;
    int wins = 0;

    explicit LevelRig(int level, const RigOptions& options = {}) : rig(options) {
        rig.Gameplay().OnLevelWin = [this] { ++wins; };
        rig.CreateLevel(level);
        played = rig.RecordAnimations();
        rig.Frames(1);
    }
    GameplayController& Gameplay() { return rig.Gameplay(); }
    DrawZoneController& Zone(int i) { return rig.Zone(i); }
    // Frames until `name` begins on track 0; fails the test if it never does.
    int UntilAnimation(const std::string& name) {
        int frames = rig.FramesUntil([&] { return rig.CurrentAnimation() == name; }, 300);
        EXPECT_GT(frames, 0) << name << " never began";
        return frames;
    }
};

TEST(Levels, FailedStrokeKeepsTheLevelAsItWasAndVibratesOnlyWhenVibrationIsOn) {
    struct Case {
        int level;
        bool ordered;
        int vibrateOn;
    } cases[] = {{1, true, 1}, {1, true, 0}, {2, false, 1}, {2, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", vibration " +
                     std::to_string(c.vibrateOn));
        LevelRig l(c.level, {.Stored = {{"IsVibrateOn", c.vibrateOn}}});
        l.rig.Stroke(kMissLeft);
        l.rig.Stroke(kMissLeft);
        EXPECT_EQ(l.rig.Vibrations(), 2 * c.vibrateOn);
        EXPECT_EQ(l.rig.Log.Count("vibrate"), 2 * c.vibrateOn);
        EXPECT_EQ(l.rig.Level().CurStep(), 0);
        EXPECT_TRUE(l.Gameplay().IsPlaying);
        EXPECT_TRUE(IsOn(l.Zone(0)));
        EXPECT_EQ(IsOn(l.Zone(1)), !c.ordered);
        EXPECT_EQ(*l.played, Played{"quest loop"});
        // The same zone takes the next attempt.
        l.rig.Stroke(kSolve[0]);
        EXPECT_EQ(l.rig.Level().CurStep(), 1);
    }
}

TEST(OrderLevel, SolvedZoneTurnsOffPlaysItsStepThenTurnsOnTheNext) {
    LevelRig l(1);
    EXPECT_TRUE(IsOn(l.Zone(0)));
    EXPECT_FALSE(IsOn(l.Zone(1))) << "one zone at a time";

    l.rig.Stroke(kSolve[0]);
    EXPECT_FALSE(IsOn(l.Zone(0)));
    EXPECT_FALSE(IsOn(l.Zone(1)));
    EXPECT_FALSE(l.Gameplay().IsPlaying);
    EXPECT_TRUE(l.rig.Log.Has("Hello"));
    EXPECT_EQ(l.rig.Level().CurStep(), 1);
    EXPECT_EQ(l.rig.CurrentAnimation(), "a");

    // A stroke on zone 1 while the step plays is not seen.
    l.rig.Stroke(kSolve[1]);
    int frames = l.rig.FramesUntil([&] {
        EXPECT_FALSE(l.Gameplay().IsPlaying && l.rig.CurrentAnimation() != "c");
        return IsOn(l.Zone(1));
    });
    EXPECT_NEAR(frames + 3, 30, 2) << "a and b play 15 frames each, then zone 1 is turned on";
    EXPECT_EQ(l.rig.CurrentAnimation(), "c");
    EXPECT_TRUE(l.Gameplay().IsPlaying);
    EXPECT_EQ(l.rig.Level().CurStep(), 1);
    EXPECT_EQ(*l.played, (Played{"quest loop", "a once", "b once", "c loop"}));

    // The last zone: its one-animation step wins in the release frame.
    l.rig.Stroke(kSolve[1]);
    EXPECT_EQ(l.wins, 1);
    EXPECT_FALSE(l.Gameplay().IsPlaying);
    EXPECT_FALSE(IsOn(l.Zone(1)));
    EXPECT_EQ(l.rig.CurrentAnimation(), "one");
    EXPECT_EQ(l.rig.Events(), (std::vector<std::string>{"vexo_start_level_1", "vexo_win_level_1"}));
}

TEST(OrderLevel, HintShowsOnTheCurrentZoneAndEveryLaterOne) {
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "hint asked" : "no hint");
        LevelRig l(1);
        if (asked) l.Gameplay().OnHintButtonClick();
        EXPECT_EQ(HintShown(l.Zone(0)), asked);
        EXPECT_FALSE(HintShown(l.Zone(1)));
        l.rig.Stroke(kSolve[0]);
        EXPECT_FALSE(HintShown(l.Zone(0))) << "turned off with its zone";
        l.UntilAnimation("c");
        EXPECT_TRUE(IsOn(l.Zone(1)));
        EXPECT_EQ(HintShown(l.Zone(1)), asked);
    }
}

TEST(OrderLevel, OneZoneLevelWinsWhenItsStepBeginsItsLastAnimation) {
    LevelRig l(4);
    std::string animationAtWin;
    l.Gameplay().OnLevelWin = [&] {
        ++l.wins;
        animationAtWin = l.rig.CurrentAnimation();
    };
    l.rig.Stroke({{-1.5f, 0}, {1.5f, 0}});
    EXPECT_EQ(l.wins, 0) << "not before the step's last animation";
    EXPECT_FALSE(l.Gameplay().IsPlaying);
    int frames = l.rig.FramesUntil([&] { return l.wins > 0; });
    EXPECT_NEAR(frames, 15, 1) << "a lasts 15 frames";
    EXPECT_EQ(animationAtWin, "a") << "the win comes before the last animation is set";
    EXPECT_EQ(l.rig.CurrentAnimation(), "c");
    EXPECT_FALSE(l.Gameplay().IsPlaying);
    EXPECT_EQ(l.rig.Events(), (std::vector<std::string>{"vexo_start_level_4", "vexo_win_level_4"}));
}

TEST(NoOrderLevel, StepAnimationsFollowTheOrderOfSolving) {
    struct Case {
        int first, second;
        int steps[2];  // the step played after each, named by its loop: step n ends in sn
    } cases[] = {{0, 1, {0, 1}}, {1, 0, {1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("zone " + std::to_string(c.first) + " first");
        LevelRig l(2);
        auto& level = static_cast<NoOrderLevelController&>(l.rig.Level());
        std::string loops[2] = {"s" + std::to_string(c.steps[0]), "s" + std::to_string(c.steps[1])};
        EXPECT_TRUE(IsOn(l.Zone(0)));
        EXPECT_TRUE(IsOn(l.Zone(1)));

        l.rig.Stroke(kSolve[c.first]);
        EXPECT_FALSE(IsOn(l.Zone(c.first)));
        EXPECT_TRUE(IsOn(l.Zone(c.second)));
        EXPECT_FALSE(l.Gameplay().IsPlaying);
        EXPECT_EQ(level.CurAnimationStep(), c.steps[0]);
        l.UntilAnimation(loops[0]);
        EXPECT_TRUE(l.Gameplay().IsPlaying);
        EXPECT_EQ(l.wins, 0);

        l.rig.Stroke(kSolve[c.second]);
        EXPECT_EQ(level.CurAnimationStep(), c.steps[1]);
        EXPECT_FALSE(IsOn(l.Zone(c.second)));
        l.UntilAnimation(loops[1]);
        EXPECT_EQ(*l.played, (Played{"quest loop", "lead once", loops[0] + " loop", "lead once",
                                     loops[1] + " loop"}));
        EXPECT_EQ(l.wins, 1);
        EXPECT_FALSE(l.Gameplay().IsPlaying);
    }
}

TEST(NoOrderLevel, HintGoesToTheFirstUnsolvedZoneInListOrder) {
    {
        SCOPED_TRACE("hint asked before any zone is solved");
        LevelRig l(2);
        l.Gameplay().OnHintButtonClick();
        EXPECT_TRUE(HintShown(l.Zone(0)));
        EXPECT_FALSE(HintShown(l.Zone(1)));
        l.rig.Stroke(kSolve[0]);
        EXPECT_FALSE(HintShown(l.Zone(0)));
        l.rig.FramesUntil([&] {
            EXPECT_FALSE(HintShown(l.Zone(1)) && l.rig.CurrentAnimation() == "lead")
                << "not while the step's first animation plays";
            return l.rig.CurrentAnimation() == "s0";
        });
        EXPECT_TRUE(HintShown(l.Zone(1)));
    }
    {
        SCOPED_TRACE("hint asked after zone 1 is solved");
        LevelRig l(2);
        l.rig.Stroke(kSolve[1]);
        l.UntilAnimation("s1");
        EXPECT_FALSE(HintShown(l.Zone(0))) << "no hint until asked";
        l.Gameplay().OnHintButtonClick();
        EXPECT_TRUE(HintShown(l.Zone(0)));
        EXPECT_FALSE(HintShown(l.Zone(1)));
    }
}

}  // namespace
}  // namespace aha::game::testing
