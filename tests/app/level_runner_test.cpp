#include <gtest/gtest.h>

#include "app/application.h"
#include "app/level_runner.h"
#include "engine/assets/component_registry.h"
#include "game/game_components.h"
#include "tests/engine/platform/temp_folder.h"

namespace aha::app {
namespace {

int RunLevelOne(const std::string& replay, long frames) {
    AppOptions o;
    o.Display = Backend::Headless;
    o.AssetsDir = std::string(AHA_SOURCE_DIR) + "/assets";
    o.DataDir = ::testing::TempDir() + "aha-runner-" + std::to_string(frames);
    aha::test::RemoveAtExit(o.DataDir);
    o.ReplayFile = replay;
    o.Frames = frames;
    Application app(o);
    app.RegisterComponents = [](ComponentRegistry& r) { game::RegisterGameComponents(r); };
    LevelRunnerOptions runner;
    runner.ExpectWin = true;
    InstallLevelRunner(app, runner);
    if (!app.Boot()) return -1;
    return app.Run();
}

TEST(LevelRunner, ExpectWinExitsZeroOnlyForAWin) {
    std::string solution = std::string(AHA_SOURCE_DIR) + "/assets/Levels/Level1.solution.json";
    EXPECT_EQ(RunLevelOne(solution, 0), 0);
    // Running out of frames is not a win, even though the run ended normally.
    EXPECT_EQ(RunLevelOne("", 40), 1);
    EXPECT_EQ(RunLevelOne("", 0), 1) << "the script's end plus the grace frames without a win";
}

}  // namespace
}  // namespace aha::app
