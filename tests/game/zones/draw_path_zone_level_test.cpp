// The draw-path puzzle level (fixture Level 1: bring the cheese home past the sleeping cat)
// replayed through the level runner, as the game executable runs it with --expect-win; and the
// same level on an offscreen frame, where the stroke must show while it is drawn and vanish after.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/application.h"
#include "app/level_runner.h"
#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/game_components.h"
#include "game/zones/draw_path_zone_components.h"
#include "tests/game/zones/draw_path_level.h"

namespace aha::drawpath_test {
namespace {

struct RunResult {
    int ExitCode = -1;
    long Frames = 0;
    int CurStep = -1;
};

RunResult PlayWithRunner(const std::string& script) {
    app::AppOptions o;
    o.Display = app::Backend::Headless;
    o.AssetsDir = FixtureAssets();
    o.DataDir = FreshDataFolder();
    o.ReplayFile = script;
    app::Application application(o);
    application.RegisterComponents = [](ComponentRegistry& r) {
        game::RegisterGameComponents(r);
        game::RegisterDrawPathZoneComponents(r);
    };
    app::LevelRunnerOptions runner;
    runner.Level = 1;
    runner.ExpectWin = true;
    app::InstallLevelRunner(application, runner);
    RunResult result;
    if (!application.Boot()) return result;
    result.ExitCode = application.Run();
    result.Frames = application.FrameCount();
    if (game::GameplayController* gc = game::GameplayController::Ins()) {
        if (gc->CurLevel) result.CurStep = gc->CurLevel->CurStep();
    }
    return result;
}

TEST(DrawPathPuzzle, TheSolutionWinsTheLevelTheSameWayEveryTime) {
    std::string solution = FixtureAssets() + "/Levels/Level1.solution.json";
    RunResult first = PlayWithRunner(solution);
    EXPECT_EQ(first.ExitCode, 0) << "the solution did not win the level";
    EXPECT_EQ(first.CurStep, 1);
    RunResult second = PlayWithRunner(solution);
    EXPECT_EQ(second.ExitCode, first.ExitCode);
    EXPECT_EQ(second.Frames, first.Frames);
}

// The tricks the level asks the player to find, each alone: the tempting short cuts fail.
TEST(DrawPathPuzzle, StraightAcrossOrOneWayOnlyFails) {
    struct Case {
        const char* Name;
        std::vector<Vec2> Path;
    };
    const Vec2 hole{-2.29f, -0.52f}, cheese{2.19f, -0.52f};
    for (const Case& c :
         {Case{"straight over the rug", {hole, cheese}},
          Case{"around the rug, one way", {hole, {-2.29f, 1.64f}, {2.19f, 1.64f}, cheese}},
          Case{"from the cheese home", {cheese, {2.19f, 1.64f}, {-2.29f, 1.64f}, hole}}}) {
        SCOPED_TRACE(c.Name);
        DrawPathLevel level(1);
        level.Stroke(c.Path);
        EXPECT_EQ(level.Reports(), (std::vector<ZoneReport>{{false, 0}}));
    }
    DrawPathLevel level(1);
    level.Stroke(
        {hole, {-2.29f, 1.64f}, {2.19f, 1.64f}, cheese, {2.19f, 1.64f}, {-2.29f, 1.64f}, hole});
    EXPECT_EQ(level.Reports(), (std::vector<ZoneReport>{{true, 0}}));
}

// The shared line's colour (#FFD166) near a pixel of the 1080 × 1920 frame, from the top-left.
bool StrokeColourAt(const render::Image& frame, int x, int y) {
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            render::Rgba8 p = frame.At(x + dx, y + dy);
            if (std::abs(p.r - 0xFF) < 12 && std::abs(p.g - 0xD1) < 12 && std::abs(p.b - 0x66) < 12)
                return true;
        }
    }
    return false;
}

TEST(DrawPathPuzzle, TheStrokeShowsWhileDrawnAndIsGoneAfterTheRelease) {
    DrawPathLevel level(1, app::Backend::Offscreen);
    auto* renderer = level.GetWorld().GetService<render::Renderer>();
    ASSERT_NE(renderer, nullptr);
    // World (−2.29, 1.0) lies on the stroke up the left lane: pixel (100, 768) from the top-left.
    const int px = 100, py = 768;
    level.Down({-2.29f, -0.52f});
    level.Slide({{-2.29f, 1.5f}});
    render::Image during = renderer->ReadPixels();
    ASSERT_EQ(during.Width(), 1080);
    EXPECT_TRUE(StrokeColourAt(during, px, py))
        << "the stroke is not drawn while the finger is down";
    EXPECT_FALSE(StrokeColourAt(during, 540, 768))
        << "the stroke's colour shows where nothing was drawn";
    level.Up();
    EXPECT_FALSE(StrokeColourAt(renderer->ReadPixels(), px, py))
        << "the stroke stayed after the release";
}

}  // namespace
}  // namespace aha::drawpath_test
