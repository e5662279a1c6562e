// The snowman level (fixture Level 1) played the way the game plays it: through the level runner
// with a replayed pointer script, and drawn offscreen mid-play.

#include <cstdlib>
#include <string>

#include "app/level_runner.h"
#include "engine/render/image.h"
#include "engine/render/render_service.h"
#include "engine/render/renderer.h"
#include "tests/game/zones/move_rig.h"

namespace aha::game::testing {
namespace {

struct Replay {
    int ExitCode = -1;
    int Vibrations = 0;
    int PlacedItems = 0;
};

Replay RunScript(const std::string& script) {
    aha::test::TempFolder folder;
    app::AppOptions o;
    o.Display = app::Backend::Headless;
    o.AssetsDir = MoveFixtureAssets();
    o.DataDir = folder.Path().string();
    o.ReplayFile = MoveFixtureAssets() + "/" + script;
    o.Frames = 3000;  // a safety net; the runner ends the run long before
    app::Application app(o);
    app.RegisterComponents = RegisterForMoveTests;
    app::LevelRunnerOptions runner;
    runner.Level = 1;
    runner.ExpectWin = true;
    runner.GraceFrames = 120;
    app::InstallLevelRunner(app, runner);
    Replay out;
    if (!app.Boot()) return out;
    out.ExitCode = app.Run();
    out.Vibrations = app.GetWorld().GetService<Vibrator>()->VibrateCount();
    if (auto* zone = app.GetWorld().FindObjectOfType<MoveZoneController>(true)) {
        out.PlacedItems = static_cast<int>(zone->PlacedItems().size());
    }
    return out;
}

TEST(MoveZoneLevel, TheSnowmanSolutionWinsThroughTheLevelRunner) {
    LogCapture log;
    Replay r = RunScript("Levels/Level1.solution.json");
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.PlacedItems, 3);
    EXPECT_EQ(r.Vibrations, 0);
    EXPECT_TRUE(log.Has("Win"));
}

TEST(MoveZoneLevel, TheSnowmanStartedFromTheTopIsNotWon) {
    Replay r = RunScript("wrong_order.input");
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.PlacedItems, 1);
    EXPECT_EQ(r.Vibrations, 2);
}

// Half the reference size: one screen pixel is two canvas units.
constexpr int kW = 540, kH = 960;

render::Rgba8 AtCanvas(const render::Image& frame, Vec2 canvas) {
    int x = static_cast<int>((540 + canvas.x) / 2), y = static_cast<int>((960 + canvas.y) / 2);
    return frame.At(x, kH - 1 - y);
}

bool IsSnowWhite(render::Rgba8 c) {
    return c.r > 240 && c.g > 245 && c.b > 248;
}

TEST(MoveZoneLevel, OffscreenTheSpotShowsThePlacedBallAndTheDraggedOneFollowsTheFinger) {
    aha::test::TempFolder folder;
    app::AppOptions o;
    o.Display = app::Backend::Offscreen;
    o.Width = kW;
    o.Height = kH;
    o.AssetsDir = MoveFixtureAssets();
    o.DataDir = folder.Path().string();
    o.ReplayFile = MoveFixtureAssets() + "/midplay.input";
    app::Application app(o);
    app.RegisterComponents = RegisterForMoveTests;
    app::LevelRunnerOptions runner;
    runner.Level = 1;
    app::InstallLevelRunner(app, runner);
    ASSERT_TRUE(app.Boot());
    while (app.FrameCount() < app.ScriptEndFrame() + 2) app.StepFrame();

    render::Image frame = render::FindRenderer(app.GetWorld())->ReadPixels();
    ASSERT_EQ(frame.Width(), kW);
    // The base picture now shows the big ball on the spot (its lit side, left of centre) ...
    EXPECT_TRUE(IsSnowWhite(AtCanvas(frame, {-30, -420})));
    // ... the middle ball is under the finger, in front of the night sky where nothing white is ...
    EXPECT_TRUE(IsSnowWhite(AtCanvas(frame, {170, -530})));
    // ... and its place on the snow is empty: the snow there is bluer than a ball.
    render::Rgba8 home = AtCanvas(frame, {330, -610});
    EXPECT_FALSE(IsSnowWhite(home)) << int(home.r) << "," << int(home.g) << "," << int(home.b);
    // The big ball's place too.
    EXPECT_FALSE(IsSnowWhite(AtCanvas(frame, {-300, -720})));

    std::string file = (folder / "zone-move.png").string();  // removed with the data folder
    if (const char* wanted = std::getenv("AHA_ZONE_SCREENSHOT")) file = wanted;
    EXPECT_TRUE(frame.SavePng(file));
}

}  // namespace
}  // namespace aha::game::testing
