// The gameplay controller on the fixture levels (tests/fixtures/game, 8 Classic and 6 IQ levels;
// Classic 5 is missing, 6 is broken, 7 has no level component; Levelss/ holds only Level1).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/render/line_renderer.h"
#include "tests/game/game_rig.h"

namespace aha::game::testing {
namespace {

using Names = std::vector<std::string>;

// The one-zone levels (Classic 4 and 8, Levelss 1, every IQ level) are won by this stroke.
const std::vector<Vec2> kWinOneZone = {{-1.5f, 0}, {1.5f, 0}};

const char* ModeName(TypeLevel mode) {
    return mode == TypeLevel::IQ ? "IQ" : "Classic";
}

TEST(Gameplay, StartGivesTheEraseCameraAScreenSizedTexture) {
    GameRig rig;
    GameplayController& gc = rig.Gameplay();
    ASSERT_NE(gc.eraseTexture, 0);
    ASSERT_TRUE(gc.EraseCam);
    EXPECT_EQ(gc.EraseCam->TargetTexture, gc.eraseTexture);
    EXPECT_EQ(gc.EraseCam->PixelSize(), (Vec2{1080, 1920}));
    EXPECT_EQ(gc.CurLevel.Get(), nullptr) << "no level until one is asked for";
    EXPECT_FALSE(gc.IsPlaying);
}

// Next is pressed without a win here, so what ends up stored is the work of the button alone. From
// Classic 8 of 8 the next number would be 9, which wraps to 1, while the stored top stays at 8.
TEST(Gameplay, NextLevelAdvancesWrapsAfterTheLastAndStoresTheModesProgress) {
    struct Case {
        TypeLevel mode;
        int level, storedTop;
        int next;
        const char* comment;  // of the level loaded next
        int storedCur, storedTopAfter;
    } cases[] = {
        {TypeLevel::Classic, 1, 1, 2, "Unordered", 2, 2},
        {TypeLevel::Classic, 8, 8, 1, "Ordered", 1, 8},
        {TypeLevel::IQ, 5, 5, 6, "IQ 6", 6, 6},
        {TypeLevel::IQ, 6, 6, 1, "IQ 1", 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ModeName(c.mode)) + " " + std::to_string(c.level));
        bool iq = c.mode == TypeLevel::IQ;
        const char* curKey = iq ? "CurLevelIQ" : "CurLevel";
        const char* topKey = iq ? "CurTopLevelIQ" : "CurTopLevel";
        // The store is filled before the rig boots, since the controller loads its progress at the
        // start. The top has to be seeded along with the current level, or it would begin at 1
        // whatever level is being played.
        GameRig rig({.Mode = c.mode, .Stored = {{curKey, c.level}, {topKey, c.storedTop}}});
        rig.CreateLevel(c.level);
        rig.Frames(1);
        rig.Gameplay().OnNextLevelButtonClick();
        EXPECT_EQ(rig.Gameplay().CurLevelId, c.next);
        EXPECT_EQ(rig.Level().LevelCommentText, c.comment);
        EXPECT_EQ(rig.Store().GetInt(curKey, -1), c.storedCur);
        EXPECT_EQ(rig.Store().GetInt(topKey, -1), c.storedTopAfter);
        EXPECT_EQ(
            rig.Events().back(),
            std::string(iq ? "vexoIQ_start_level_" : "vexo_start_level_") + std::to_string(c.next));
    }
}

// The switch swaps Levels/ for Levelss/ in Classic mode and leaves IQ on LevelsIQ/. The analytics
// carry no trace of the folder: Levelss/Level1 reports the same event as Levels/Level1.
TEST(Gameplay, ClassicLevelsComeFromTheAlternateFolderOnlyWhenTheSwitchIsOn) {
    struct Case {
        TypeLevel mode;
        bool alternate;
        int level;
        const char* path;
        const char* comment;
        const char* event;
    } cases[] = {
        {TypeLevel::Classic, false, 1, "Levels/Level1", "Ordered", "vexo_start_level_1"},
        {TypeLevel::Classic, true, 1, "Levelss/Level1", "Alternate 1", "vexo_start_level_1"},
        {TypeLevel::IQ, true, 1, "LevelsIQ/Level1", "IQ 1", "vexoIQ_start_level_1"},
        {TypeLevel::IQ, false, 12, "LevelsIQ/Level12", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameRig rig({.Mode = c.mode, .AlternateLevels = c.alternate});
        rig.Frames(5);  // the remote settings' failed fetch has come back
        EXPECT_EQ(rig.Remote().IsChangeLevel, c.alternate);
        EXPECT_EQ(rig.Gameplay().LevelPath(c.level), c.path);
        // IQ 12 lies past the six IQ fixture levels, so only its path is checked; LevelPath builds
        // it without requiring that the file exists.
        if (!c.comment) continue;
        rig.CreateLevel(c.level);
        EXPECT_EQ(rig.Level().LevelCommentText, c.comment);
        EXPECT_EQ(rig.Events(), Names{c.event});
    }
}

// Only the start events tell the modes apart: the win event keeps the plain vexo_ prefix in IQ as
// well. Classic 8 is followed by the start of level 1 because it is the last level.
TEST(Gameplay, StartAndWinEventsAreSentInOrder) {
    struct Case {
        TypeLevel mode;
        int level;
        Names events;  // start, win, and the start of the next level
    } cases[] = {
        {TypeLevel::Classic, 8, {"vexo_start_level_8", "vexo_win_level_8", "vexo_start_level_1"}},
        {TypeLevel::IQ, 3, {"vexoIQ_start_level_3", "vexo_win_level_3", "vexoIQ_start_level_4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ModeName(c.mode));
        GameRig rig({.Mode = c.mode});
        int wins = 0;
        rig.Gameplay().OnLevelWin = [&] { ++wins; };
        rig.CreateLevel(c.level);
        rig.Frames(1);
        rig.Stroke(kWinOneZone);
        // The win is waited for because it follows the zone's animation, not the stroke itself.
        // The check is fatal, so Next is not pressed on a level that is still in play.
        ASSERT_GT(rig.FramesUntil([&] { return wins > 0; }), 0);
        EXPECT_FALSE(rig.Gameplay().IsPlaying);
        rig.Gameplay().OnNextLevelButtonClick();
        EXPECT_TRUE(rig.Gameplay().IsPlaying);
        EXPECT_EQ(rig.Events(), c.events);
        EXPECT_EQ(wins, 1);
    }
}

TEST(Gameplay, AWinStoresTheNextLevelAtOnceAndNextFindsItStored) {
    struct Case {
        TypeLevel mode;
        int level, storedTop;
        int storedCur, storedTopAfter;  // right after the win, before any Next
    } cases[] = {
        {TypeLevel::Classic, 4, 4, 5, 5},
        {TypeLevel::Classic, 8, 8, 1, 8},  // the last level wraps; the top stays
        {TypeLevel::Classic, 4, 8, 5, 8},  // a replayed level leaves a higher top alone
        {TypeLevel::IQ, 3, 3, 4, 4},
        {TypeLevel::IQ, 6, 6, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ModeName(c.mode)) + " " + std::to_string(c.level));
        bool iq = c.mode == TypeLevel::IQ;
        const char* curKey = iq ? "CurLevelIQ" : "CurLevel";
        const char* topKey = iq ? "CurTopLevelIQ" : "CurTopLevel";
        GameRig rig({.Mode = c.mode, .Stored = {{curKey, c.level}, {topKey, c.storedTop}}});
        int stored = -1;
        // The hook reads the store at the moment it is called, which is what proves the order: a
        // write made after the hook would leave `stored` at the old level. -1 means the hook has
        // not run yet.
        rig.Gameplay().OnLevelWin = [&] { stored = rig.Store().GetInt(curKey, -1); };
        rig.CreateLevel(c.level);
        rig.Frames(1);
        rig.Stroke(kWinOneZone);
        ASSERT_GT(rig.FramesUntil([&] { return stored != -1; }), 0);
        EXPECT_EQ(stored, c.storedCur) << "stored before the screen hears of the win";
        EXPECT_EQ(rig.Store().GetInt(topKey, -1), c.storedTopAfter);
        EXPECT_EQ(rig.Gameplay().CurLevelId, c.level) << "the won level stays until Next";
        // After Classic 4 the store holds 5, the plain next number, even though levels 5 to 7
        // cannot be loaded and Next ends up playing 8. Both values must be the same as after the
        // win, so winning and then pressing Next advances progress by one level, not two.
        rig.Gameplay().OnNextLevelButtonClick();
        EXPECT_EQ(rig.Store().GetInt(curKey, -1), c.storedCur);
        EXPECT_EQ(rig.Store().GetInt(topKey, -1), c.storedTopAfter);
    }
}

TEST(Gameplay, ALevelNumberBelowOneStartsTheModeAtLevelOne) {
    for (int asked : {0, -1, -2147483647 - 1}) {
        GameRig rig;
        rig.CreateLevel(asked);
        EXPECT_EQ(rig.Gameplay().CurLevelId, 1) << asked;
        EXPECT_EQ(rig.Level().LevelCommentText, "Ordered") << asked;
    }
}

// What decides is the mode's stored current level: Classic hides the button while it is 1 or 2, IQ
// only while it is 1. With 3 stored the button stays even when level 1 is created, and with 1
// stored it is hidden even on level 4.
TEST(Gameplay, HintButtonIsHiddenForTheFirstLevelsOfEachMode) {
    struct Case {
        TypeLevel mode;
        int stored;  // the mode's stored current level
        bool alternate;
        int level;  // the number created
        bool hidden;
        const char* line;
        bool lv1Here;
    } cases[] = {
        {TypeLevel::Classic, 1, false, 1, true, "alo", false},
        {TypeLevel::Classic, 2, false, 2, true, "alo", false},
        {TypeLevel::Classic, 3, false, 3, false, "alo", false},
        {TypeLevel::Classic, 1, true, 1, true, "alo2", true},
        {TypeLevel::Classic, 2, true, 2, true, "alo2", false},
        {TypeLevel::Classic, 3, false, 1, false, "alo", false},  // the stored level counts,
        {TypeLevel::Classic, 1, false, 4, true, "alo", false},   // not the number created
        {TypeLevel::IQ, 1, false, 1, true, "alo", false},
        {TypeLevel::IQ, 2, false, 2, false, "alo", false},
        {TypeLevel::IQ, 1, true, 1, true, "alo2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ModeName(c.mode)) + ", stored " + std::to_string(c.stored) +
                     ", level " + std::to_string(c.level) + (c.alternate ? ", alternate" : ""));
        const char* key = c.mode == TypeLevel::IQ ? "CurLevelIQ" : "CurLevel";
        GameRig rig({.Mode = c.mode, .AlternateLevels = c.alternate, .Stored = {{key, c.stored}}});
        Names calls;
        rig.Gameplay().UpdateUI = [&] { calls.push_back("show"); };
        rig.Gameplay().HideHintButton = [&] { calls.push_back("hide"); };
        // Cleared after booting so that the exact counts below cover CreateLevel alone.
        rig.Log.Clear();
        rig.CreateLevel(c.level);
        // The order is part of the check: UpdateUI runs for hidden and visible cases alike, and
        // HideHintButton has to come after it, or the refresh could bring the button back.
        EXPECT_EQ(calls, c.hidden ? (Names{"show", "hide"}) : Names{"show"});
        EXPECT_EQ(rig.Log.Count(c.line), 1);
        // Count has to match whole lines for this to hold, as the text alo is also the beginning
        // of alo2.
        EXPECT_EQ(rig.Log.Count(c.alternate ? "alo" : "alo2"), 0);
        // Among these cases the line appears only when three things meet: Classic mode, the
        // alternate switch on, and level 1.
        EXPECT_EQ(rig.Log.Has("lv1 here"), c.lv1Here);
    }
}

// OnFail is called directly, with IsPlaying set by hand, so its effect can be seen apart from any
// stroke. The step, the zone, the playing flag and the events must be as they were before the
// call. The vibration count can be compared with the stored setting itself because one fail gives
// one vibration with 1 and none with 0.
TEST(Gameplay, FailDoesNothingButVibrateWhenVibrationIsOn) {
    for (int vibrate : {1, 0}) {
        for (bool playing : {true, false}) {
            SCOPED_TRACE("vibration " + std::to_string(vibrate) +
                         (playing ? ", playing" : ", stopped"));
            GameRig rig({.Stored = {{"IsVibrateOn", vibrate}}});
            rig.CreateLevel(1);
            rig.Frames(1);
            rig.Log.Clear();
            rig.Gameplay().IsPlaying = playing;
            rig.Gameplay().OnFail();
            EXPECT_EQ(rig.Vibrations(), vibrate);
            EXPECT_EQ(rig.Gameplay().IsPlaying, playing);
            EXPECT_EQ(rig.Level().CurStep(), 0);
            EXPECT_TRUE(IsOn(rig.Zone(0)));
            EXPECT_EQ(rig.Events(), Names{"vexo_start_level_1"});
            if (!vibrate) {
                EXPECT_TRUE(rig.Log.Lines().empty()) << "not even a log line";
            }
        }
    }
}

TEST(Gameplay, ResumingClearsBothSharedLines) {
    GameRig rig;
    rig.CreateLevel(4);
    rig.Frames(1);
    render::LineRenderer& draw = *rig.Gameplay().DrawLine;
    render::LineRenderer& erase = *rig.Gameplay().EraseLine;
    const std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    draw.SetPositions(points);
    erase.SetPositions(points);

    // A queued pause is delivered by the next frame, hence the single frame after each call.
    rig.GetWorld().QueueApplicationPause(true);
    rig.Frames(1);
    EXPECT_EQ(draw.PositionCount(), 3) << "nothing happens on pause";
    EXPECT_EQ(erase.PositionCount(), 3);
    rig.GetWorld().QueueApplicationPause(false);
    rig.Frames(1);
    EXPECT_EQ(draw.PositionCount(), 0);
    EXPECT_EQ(erase.PositionCount(), 0);

    // In the middle of a stroke the half-drawn line goes too, and the stroke carries on.
    rig.Press({-1.5f, 0});
    rig.MoveTo({0, 0});
    rig.GetWorld().QueueApplicationPause(false);
    rig.Frames(1);
    EXPECT_EQ(draw.PositionCount(), 0);
    rig.MoveTo({1.5f, 0});
    EXPECT_EQ(draw.PositionCount(), 1);
    rig.Release();
    // The stroke runs from -1.5 to 1.5, a length of 3, although the drawn line was emptied halfway
    // and holds one point. The length therefore does not come from what is left in DrawLine.
    EXPECT_TRUE(rig.Log.Has("Line Long 3"));
}

TEST(Gameplay, TutorialCheckRunsHalfASecondAfterEachCreatedLevel) {
    GameRig rig;
    std::vector<double> checks;
    rig.Gameplay().RunTutorialCheck = [&](GameplayController& gc) {
        checks.push_back(gc.GetWorld().GetTime().Now);
    };
    double first = rig.GetWorld().GetTime().Now;
    rig.CreateLevel(1);
    // At 60 frames a second this is 0.25 s. The 14 frames after the second level bring the total
    // to 29, or about 0.483 s, just short of the first check, and the last 60 leave room for both.
    rig.Frames(15);
    double second = rig.GetWorld().GetTime().Now;
    rig.CreateLevel(2);  // a quarter of a second later: the first check still runs
    rig.Frames(14);
    EXPECT_TRUE(checks.empty()) << "not before half a second";
    rig.Frames(60);
    ASSERT_EQ(checks.size(), 2u);
    // One and a half frames of slack, 0.025 s, since a check can only run on a frame boundary.
    EXPECT_NEAR(checks[0] - first, 0.5, 1.5 / 60);
    EXPECT_NEAR(checks[1] - second, 0.5, 1.5 / 60);
}

// A level that cannot be created is replaced by the next number of the mode that can, and the
// log names each resource that failed; the analytics report the level actually played.
TEST(Gameplay, MissingOrBrokenLevelsFallBackToTheNextThatLoads) {
    struct Case {
        const char* what;
        bool alternate;
        int level;
        int played;
        const char* comment;
        std::vector<const char*> errors;  // fragments of error lines, in order
    } cases[] = {
        {"missing, broken, then without a level component",
         false,
         5,
         8,
         "Classic 8",
         {"Levels/Level5", "Levels/Level6.json: line 2",
          "Levels/Level7: its root object 'Level7' has no level component"}},
        {"broken", false, 6, 8, "Classic 8", {"Levels/Level6"}},
        {"without a level component", false, 7, 8, "Classic 8", {"Levels/Level7"}},
        {"alternate missing: the regular one of that number",
         true,
         2,
         2,
         "Unordered",
         {"Levelss/Level2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRig rig({.AlternateLevels = c.alternate});
        // A working level comes first so that the child count below also shows that the replaced
        // level was removed, not only the failed ones.
        rig.CreateLevel(4);
        rig.Frames(1);
        rig.Log.Clear();
        rig.CreateLevel(c.level);
        EXPECT_EQ(rig.Gameplay().CurLevelId, c.played);
        EXPECT_EQ(rig.Level().LevelCommentText, c.comment);
        EXPECT_TRUE(rig.Gameplay().IsPlaying);
        EXPECT_EQ(rig.Gameplay().levelParent->GetGameObject().ChildCount(), 1)
            << "nothing is left of the levels that failed";
        // `from` only moves forward, so the fragments must turn up in the order listed. It stays
        // on the line it matched, which lets two neighbouring fragments be found in the same line.
        size_t from = 0;
        std::vector<LogLine> lines = rig.Log.Lines();
        for (const char* fragment : c.errors) {
            while (from < lines.size() && !(lines[from].Level == LogLevel::Error &&
                                            lines[from].Text.find(fragment) != std::string::npos))
                ++from;
            EXPECT_LT(from, lines.size()) << "no error line with " << fragment;
        }
        // The warning is tied to a change of number. Falling back from Levelss/Level2 to
        // Levels/Level2 logs an error for the resource, but the player still gets level 2, so no
        // warning is due.
        EXPECT_EQ(rig.Log.Has(LogLevel::Warning, "level " + std::to_string(c.level) +
                                                     " is unavailable; playing level " +
                                                     std::to_string(c.played) + " instead"),
                  c.played != c.level);
        EXPECT_EQ(rig.Events().back(), "vexo_start_level_" + std::to_string(c.played));

        // Winning it reports the same number as its start.
        if (c.played == 8) {
            rig.Stroke(kWinOneZone);
            rig.Frames(30);
            EXPECT_EQ(rig.Events().back(), "vexo_win_level_8");
        }
    }
}

TEST(Gameplay, NoLoadableLevelStopsPlayAndTheGameGoesOn) {
    GameRig rig;
    int refreshes = 0;
    rig.Gameplay().UpdateUI = [&] { ++refreshes; };
    rig.CreateLevel(4);
    rig.Frames(1);
    Resources& resources = *rig.GetWorld().GetService<Resources>();
    std::filesystem::path assets = resources.Root();
    RigFolder empty;
    // Pointing the resources at an empty folder makes each number of the mode fail, so the search
    // for a substitute has to end by itself instead of going round for ever.
    resources.SetRoot(empty.Path());

    rig.CreateLevel(1);
    EXPECT_TRUE(
        rig.Log.Has(LogLevel::Error, "no level of this mode could be created; play cannot start"));
    EXPECT_EQ(rig.Gameplay().CurLevel.Get(), nullptr);
    EXPECT_FALSE(rig.Gameplay().IsPlaying);
    // The one refresh and the one event both belong to level 4; the failed attempt adds neither.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(rig.Events(), Names{"vexo_start_level_4"});
    rig.Gameplay().OnHintButtonClick();
    rig.Stroke(kWinOneZone);
    rig.Frames(40);

    resources.SetRoot(assets);
    // With the root restored, Next goes to 2, the number following the failed 1. Counting from
    // level 4 instead would have tried 5 and ended on 8.
    rig.Gameplay().OnNextLevelButtonClick();
    EXPECT_EQ(rig.Gameplay().CurLevelId, 2);
    EXPECT_EQ(rig.Level().LevelCommentText, "Unordered");
    EXPECT_TRUE(rig.Gameplay().IsPlaying);
}

// A win hook that creates the next level at once runs inside the won level's own calls: from a
// zone's report when the last step has one animation (Level1), from an animation event when it
// has more (Level4). The won level must not be freed under them.
TEST(Gameplay, LevelCreatedByTheWinHookReplacesTheWonLevelSafely) {
    struct Case {
        int level;
        std::vector<std::vector<Vec2>> strokes;
        int next;
        const char* comment;
    } cases[] = {
        {1, {{{-2.5f, 0}, {-1, 0}}, {{1, 0}, {2.5f, 0}}}, 2, "Unordered"},
        {4, {kWinOneZone}, 8, "Classic 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GameRig rig;
        rig.Gameplay().OnLevelWin = [&] { rig.Gameplay().CreateLevel(c.next); };
        rig.CreateLevel(c.level);
        rig.Frames(1);
        for (const auto& stroke : c.strokes) {
            rig.Stroke(stroke);
            rig.Frames(40);
        }
        EXPECT_EQ(rig.Gameplay().CurLevelId, c.next);
        EXPECT_EQ(rig.Level().LevelCommentText, c.comment);
        EXPECT_TRUE(rig.Gameplay().IsPlaying);
        EXPECT_EQ(rig.Gameplay().levelParent->GetGameObject().ChildCount(), 1)
            << "the won level is gone";
        std::string n = std::to_string(c.next), won = std::to_string(c.level);
        // The start of the next level comes before the win because the win event is sent once the
        // hook has returned. CurLevelId has changed by then, so the number of the won level has to
        // be kept from before the hook.
        EXPECT_EQ(rig.Events(), (Names{"vexo_start_level_" + won, "vexo_start_level_" + n,
                                       "vexo_win_level_" + won}))
            << "the win names the level that was won";
        rig.Stroke({{-2.5f, 0}, {-1, 0}});
        EXPECT_TRUE(rig.Log.Has("Line Long 1.5")) << "the new level takes strokes";
    }
}

// Plays the same session as a player would (a miss, the two ordered zones, the next level in the
// other order) and sums up everything it left behind.
std::string PlaySession() {
    GameRig rig;
    int wins = 0;
    rig.Gameplay().OnLevelWin = [&] { ++wins; };
    rig.CreateLevel(1);
    rig.Frames(10);
    // This stroke runs at y = 1 while the zones of level 1 are erased along y = 0, so it is the
    // miss.
    rig.Stroke({{-2.5f, 1}, {-1, 1}});
    rig.Stroke({{-2.5f, 0}, {-1.75f, 0.1f}, {-1, 0}});
    rig.Frames(40);
    rig.Stroke({{1, 0}, {2.5f, 0}});
    rig.Frames(20);
    rig.Gameplay().OnNextLevelButtonClick();
    rig.Frames(5);
    rig.Stroke({{1, 0}, {2.5f, 0}});
    rig.Frames(40);
    rig.Stroke({{-2.5f, 0.2f}, {-1, -0.2f}});
    rig.Frames(60);

    // Frame count, animation, store, events and log all go into the text, so a difference in
    // timing or in order shows even when both sessions end on the same level.
    std::string state = "level " + std::to_string(rig.Gameplay().CurLevelId) + " step " +
                        std::to_string(rig.Level().CurStep()) + " wins " + std::to_string(wins) +
                        " vibrations " + std::to_string(rig.Vibrations()) + " playing " +
                        std::to_string(rig.Gameplay().IsPlaying) + " frame " +
                        std::to_string(rig.App().FrameCount()) + " anim " + rig.CurrentAnimation() +
                        " stored " + std::to_string(rig.Store().GetInt("CurLevel", -1)) + "\n";
    for (const std::string& e : rig.Events()) state += "event " + e + "\n";
    for (const LogLine& line : rig.Log.Lines()) state += "log " + line.Text + "\n";
    return state;
}

TEST(Gameplay, TheSameScriptedSessionEndsInTheSameState) {
    std::string first = PlaySession();
    // Two sessions that went wrong in the same way would still be equal, so the first is also
    // required to have won both levels.
    EXPECT_NE(first.find("wins 2"), std::string::npos) << first;
    EXPECT_EQ(PlaySession(), first);
}

}  // namespace
}  // namespace aha::game::testing
