#include <gtest/gtest.h>

#include "app/application.h"
#include "app/level_runner.h"

#include <filesystem>
#include <vector>
#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "game/game_components.h"
#include "tests/engine/platform/temp_folder.h"

namespace aha::app {
namespace {

int RunLevel(int level, const std::string& replay, long frames) {
    AppOptions o;
    o.Display = Backend::Headless;
    o.AssetsDir = std::string(AHA_SOURCE_DIR) + "/assets";
    // Per process and run: the tests of this file run in parallel processes.
    o.DataDir = aha::test::ProcessTempPath("aha-runner-" + std::to_string(level) + "-" +
                                           std::to_string(frames));
    aha::test::RemoveAtExit(o.DataDir);
    o.ReplayFile = replay;
    o.Frames = frames;
    int code = -1;
    {
        // The game closes (its store's worker stops writing into the folder) before the folder
        // is removed.
        Application app(o);
        app.RegisterComponents = [](ComponentRegistry& r) { game::RegisterGameComponents(r); };
        LevelRunnerOptions runner;
        runner.ExpectWin = true;
        runner.Level = level;
        InstallLevelRunner(app, runner);
        if (app.Boot()) code = app.Run();
    }
    std::filesystem::remove_all(o.DataDir);
    return code;
}

int RunLevelOne(const std::string& replay, long frames) {
    return RunLevel(1, replay, frames);
}

TEST(LevelRunner, ExpectWinExitsZeroOnlyForAWin) {
    std::string solution = std::string(AHA_SOURCE_DIR) + "/assets/Levels/Level1.solution.json";
    EXPECT_EQ(RunLevelOne(solution, 0), 0);
    // Running out of frames is not a win, even though the run ended normally.
    EXPECT_EQ(RunLevelOne("", 40), 1);
    EXPECT_EQ(RunLevelOne("", 0), 1) << "the script's end plus the grace frames without a win";
}

// "--level 14 --expect-win" with level 1's solution once printed "won level 1" and passed: the
// game fell back to level 1 for the missing level.
TEST(LevelRunner, ALevelThatDoesNotExistFailsTheRunWithOneError) {
    std::string solution = std::string(AHA_SOURCE_DIR) + "/assets/Levels/Level1.solution.json";
    LogCapture log;
    EXPECT_EQ(RunLevel(999, solution, 0), 2);
    EXPECT_TRUE(log.Contains("--level 999: there is no such Classic level"));
}

TEST(LevelRunner, ResumeOpensTheStoredLevelAndTakesNoLevelNumber) {
    std::string data = aha::test::ProcessTempPath("aha-runner-resume");
    std::filesystem::remove_all(data);
    auto run = [&](const std::vector<std::string>& args) {
        ParseResult parsed =
            ParseOptions(args, {"--mode", "--level", "--expect-win!", "--resume!"});
        EXPECT_EQ(parsed.Error, "");
        parsed.Options.AssetsDir = std::string(AHA_SOURCE_DIR) + "/assets";
        parsed.Options.DataDir = data;
        Application app(parsed.Options);
        app.RegisterComponents = [](ComponentRegistry& r) { game::RegisterGameComponents(r); };
        LevelRunnerOptions runner;
        std::string error;
        EXPECT_TRUE(ParseLevelRunnerOptions(parsed.Options, runner, error)) << error;
        InstallLevelRunner(app, runner);
        if (!app.Boot()) return -1;
        return app.Run();
    };
    std::string levels = std::string(AHA_SOURCE_DIR) + "/assets/Levels/";
    // Level 1 won and the runner moved on to level 2 (stored as current) before the budget ran out.
    EXPECT_EQ(run({"--headless", "--mode", "classic", "--level", "1", "--frames", "330", "--replay",
                   levels + "Level1.solution.json"}),
              0);
    EXPECT_EQ(run({"--headless", "--mode", "classic", "--resume", "--expect-win", "--replay",
                   levels + "Level2.solution.json"}),
              0)
        << "the stored level 2 opens and its solution wins it";
    std::filesystem::remove_all(data);

    ParseResult both = ParseOptions({"--resume", "--level", "3"}, {"--level", "--resume!"});
    LevelRunnerOptions runner;
    std::string error;
    EXPECT_FALSE(ParseLevelRunnerOptions(both.Options, runner, error));
    EXPECT_NE(error.find("--resume"), std::string::npos);
}

}  // namespace
}  // namespace aha::app
