// The fall zone's fixture puzzle (Level1, the bear's birthday cake) replayed to its win through
// the level runner, and what the zone draws.
//
// The solution does what a player who has read the recipe card does without aiming: it holds the
// plate under each of the four landing columns in turn, for one whole fall each, round after
// round. Every piece lands in its own column once per fall, and the plate takes only the next
// layer of the cake, so each round puts at least one more layer on it, whatever the random
// source drew. That is why the same script wins with any seed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/level_runner.h"
#include "engine/render/image.h"
#include "engine/render/render_service.h"
#include "engine/render/renderer.h"
#include "tests/game/zones/fall_rig.h"

namespace aha::game::test {
namespace {

struct RunResult {
    int ExitCode = -1;
    long Frames = 0;
};

RunResult ReplaySolution(unsigned long long seed) {
    app::AppOptions o = FallOptions();
    o.ReplayFile = FallFixtures() + "/Levels/Level1.solution.json";
    o.Seed = seed;
    o.SeedGiven = true;
    app::Application app(o);
    app.RegisterComponents = RegisterForFallTests;
    app::LevelRunnerOptions runner;
    runner.Level = 1;
    runner.ExpectWin = true;
    app::InstallLevelRunner(app, runner);
    if (!app.Boot()) return {};
    int code = app.Run();
    return {code, app.FrameCount()};
}

TEST(FallLevel, TheCakeLevelSolutionWinsWhateverTheSeed) {
    for (unsigned long long seed : {0x5EEDull, 1ull, 2ull, 77ull}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RunResult run = ReplaySolution(seed);
        EXPECT_EQ(run.ExitCode, 0);
    }
}

TEST(FallLevel, TheSameSeedWinsOnTheSameFrame) {
    RunResult a = ReplaySolution(0x5EED), b = ReplaySolution(0x5EED);
    EXPECT_EQ(a.ExitCode, 0);
    EXPECT_EQ(a.Frames, b.Frames);
}

// ---------------------------------------------------------------------------------------------
// Pixels

render::Rgba8 PixelAt(FallRig& rig, const render::Image& frame, Vec2 canvas) {
    Vec2 screen = rig.ToScreen(canvas);
    return frame.At(static_cast<int>(screen.x), frame.Height() - 1 - static_cast<int>(screen.y));
}

::testing::AssertionResult Close(render::Rgba8 got, render::Rgba8 want, int tolerance = 12) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel " << int(got.r) << "," << int(got.g) << "," << int(got.b) << ", expected "
           << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

TEST(FallLevel, TheBowlShowsTheCaughtItemAndTheCaughtItemIsNoLongerDrawn) {
    app::AppOptions o = FallOptions(app::Backend::Offscreen);
    o.Width = 540;
    o.Height = 960;
    FallRig rig(2, o);  // Item0 (red) is caught at about 1.85 s by a bowl held at x = 0
    ASSERT_TRUE(rig.Ok());
    FallZoneController* zone = rig.Zone();
    render::Renderer* renderer = render::FindRenderer(rig.GetWorld());
    ASSERT_NE(renderer, nullptr);
    const render::Rgba8 empty{0x8D, 0x99, 0xAE, 0xFF}, red{0xE6, 0x39, 0x46, 0xFF};

    rig.Down({0, -600});
    rig.Until(1.2);  // Item1 is still above the bowl, Item0 higher up
    render::Image frame = renderer->ReadPixels();
    EXPECT_TRUE(Close(PixelAt(rig, frame, {0, -600}), empty));
    // The empty bowl is 100 units tall: 55 above its centre is the scene behind it.
    EXPECT_FALSE(Close(PixelAt(rig, frame, {0, -545}), red));
    EXPECT_FALSE(Close(PixelAt(rig, frame, {0, -545}), empty));

    while (zone->CountCatched() == 0 && rig.Now() < 2.5) rig.Frames(1);
    ASSERT_EQ(zone->CountCatched(), 1);
    Vec2 caughtAt = rig.At("Item0");
    frame = renderer->ReadPixels();
    // The bowl's picture after the catch is red and 120 tall (its native size).
    EXPECT_TRUE(Close(PixelAt(rig, frame, {0, -600}), red));
    EXPECT_TRUE(Close(PixelAt(rig, frame, {0, -545}), red));
    // Where the item was caught, above the bowl's new top, nothing red is left.
    EXPECT_FALSE(Close(PixelAt(rig, frame, caughtAt + Vec2{0, 50}), red));
}

// Writes the mid-play picture of the cake level to $AHA_FALL_SCREENSHOT (a 540 × 960 PNG): one
// layer on the plate, the finger lifted (the arrows show), three pieces in the air.
TEST(FallLevel, ScreenshotOfTheCakeLevel) {
    const char* file = std::getenv("AHA_FALL_SCREENSHOT");
    if (!file) GTEST_SKIP() << "set AHA_FALL_SCREENSHOT to a PNG path to write the picture";
    app::AppOptions o = FallOptions(app::Backend::Offscreen);
    o.Width = 540;
    o.Height = 960;
    FallRig rig(1, o);
    ASSERT_TRUE(rig.Ok());
    FallZoneController* zone = rig.Zone();
    const float columns[] = {-360, -120, 120, 360};
    rig.Down({0, -800});
    for (int frame = 0; zone->CountCatched() < 1 && frame < 3000; ++frame) {
        rig.Move({columns[(frame / 132) % 4], -800});
    }
    ASSERT_EQ(zone->CountCatched(), 1);
    rig.Move({-40, -800});
    rig.Up();
    rig.Frames(10);
    EXPECT_TRUE(render::FindRenderer(rig.GetWorld())->ReadPixels().SavePng(file));
}

}  // namespace
}  // namespace aha::game::test
