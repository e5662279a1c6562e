// Plays every shipped level with its solution script, the way `aha --expect-win` does, and checks
// that it is won cleanly; plays every near-miss script beside the levels (LevelN.nearmiss*.json:
// the careless gesture a player tries first) and checks that it reaches a zone and does not win
// by 120 frames after its end, so a loosened length bound or pass box cannot quietly turn a
// level's trick into "draw anything".

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/level_runner.h"
#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/input_script.h"
#include "engine/platform/vibrator.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/flow/player_controller.h"
#include "game/game_components.h"

namespace aha::game {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(AHA_SOURCE_DIR) / "assets";
// How long a near miss is played: to its last pointer event and then this many frames. It must
// not win within that time (a fall level's near miss is as long as the trick needs).
constexpr long kNearMissFramesAfterLastEvent = 120;

// The level folders, and how the runner reaches each one.
struct Folder {
    const char* Name;
    bool Iq;
    bool Alternate;
};
const Folder kFolders[] = {
    {"Levels", false, false}, {"Levelss", false, true}, {"LevelsIQ", true, false}};

struct Script {
    const Folder* In = nullptr;
    int Level = 0;
    fs::path File;
    std::string Label;  // for the test name: Levels_Level3, LevelsIQ_Level1_span, ...
};

// gtest prints a failing parameter with this instead of its bytes.
void PrintTo(const Script& s, std::ostream* os) {
    *os << s.File.string();
}

// "Level12.json" -> 12, anything else (Level12.solution.json, notes) -> 0.
int LevelNumber(const std::string& fileName) {
    static const std::regex pattern(R"(Level([1-9][0-9]*)\.json)");
    std::smatch m;
    return std::regex_match(fileName, m, pattern) ? std::stoi(m[1].str()) : 0;
}

std::vector<Script> SortedByFolderAndLevel(std::vector<Script> list) {
    std::sort(list.begin(), list.end(), [](const Script& a, const Script& b) {
        if (a.In != b.In) return a.In < b.In;  // kFolders order
        if (a.Level != b.Level) return a.Level < b.Level;
        return a.Label < b.Label;
    });
    return list;
}

// Every level template in the asset folders, paired with its solution path (which may be missing:
// the folder test says so).
std::vector<Script> LevelTemplates() {
    std::vector<Script> out;
    for (const Folder& folder : kFolders) {
        fs::path dir = kAssets / folder.Name;
        if (!fs::is_directory(dir)) continue;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            int n = LevelNumber(e.path().filename().string());
            if (n == 0) continue;
            out.push_back({&folder, n, dir / ("Level" + std::to_string(n) + ".solution.json"),
                           std::string(folder.Name) + "_Level" + std::to_string(n)});
        }
    }
    return SortedByFolderAndLevel(std::move(out));
}

// <Folder>/Level<N>.nearmiss<what>.json beside the levels: a tempting wrong answer for level N.
std::vector<Script> NearMisses() {
    static const std::regex pattern(R"(Level([1-9][0-9]*)\.nearmiss([A-Za-z0-9_.-]*)\.json)");
    static const std::regex notAlphanumeric("[^A-Za-z0-9]");
    std::vector<Script> out;
    for (const Folder& folder : kFolders) {
        fs::path dir = kAssets / folder.Name;
        if (!fs::is_directory(dir)) continue;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            std::string name = e.path().filename().string();
            std::smatch m;
            if (!std::regex_match(name, m, pattern)) continue;
            std::string what = std::regex_replace(m[2].str(), notAlphanumeric, "");
            out.push_back({&folder, std::stoi(m[1].str()), e.path(),
                           std::string(folder.Name) + "_Level" + m[1].str() + "_nearmiss" +
                               (what.empty() ? "" : "_" + what)});
        }
    }
    return SortedByFolderAndLevel(std::move(out));
}

// What one headless play of a level left behind.
struct Outcome {
    bool Booted = false;
    int ExitCode = -1;
    bool Won = false;
    long WinFrame = 0;
    int WonLevelId = 0;  // the gameplay controller's level number when it won
    bool Unordered = false;
    int ZoneCount = 0;
    int SolvedZones = 0;
    int AnimationStep = -1;             // an unordered level's last step animation
    int Vibrations = 0;                 // failed attempts (vibration is on in a fresh data folder)
    int ZoneGestures = 0;               // gestures that began on a zone and ended
    std::vector<std::string> Problems;  // every warning and error line of the run
};

std::string Describe(const Outcome& o) {
    std::string s = "exit " + std::to_string(o.ExitCode) + (o.Won ? ", won" : ", not won") + ", " +
                    std::to_string(o.Vibrations) + " failed attempt(s)";
    for (const std::string& p : o.Problems) s += "\n  log: " + p;
    return s;
}

// Boots the game headless on a fresh data folder and plays one level with one script, as
// `aha --headless --mode M --level N [--alternate-levels] --replay SCRIPT --expect-win` does.
Outcome Play(const Folder& folder, int level, const fs::path& script, long graceFrames = 240) {
    // Named after the script and the process, so tests run in parallel processes (or two suites
    // run at once on one machine) never share a data folder.
    fs::path data = fs::path(::testing::TempDir()) /
                    ("aha-level-replay-" + std::string(folder.Name) + "-" +
                     script.parent_path().filename().string() + "-" + script.filename().string() +
                     "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);

    app::AppOptions options;
    options.Display = app::Backend::Headless;
    options.AssetsDir = kAssets.string();
    options.DataDir = data.string();
    options.ReplayFile = script.string();
    // Only a guard against a hang: the runner ends every run long before (its verdict comes 240
    // frames after the script). A spent budget exits 0, so the win is read from the hook below.
    options.Frames = 36000L;  // ten minutes

    Outcome out;
    LogCapture log;
    {
        app::Application a(options);
        a.RegisterComponents = [](ComponentRegistry& r) { RegisterGameComponents(r); };
        app::LevelRunnerOptions runner;
        runner.Iq = folder.Iq;
        runner.AlternateLevels = folder.Alternate;
        runner.Level = level;
        runner.ExpectWin = true;
        runner.GraceFrames = graceFrames;
        app::InstallLevelRunner(a, runner);

        // Wraps the runner's win hook to see the level as it was won.
        auto booted = a.OnBooted;
        a.OnBooted = [&out, booted](app::Application& app) {
            if (booted) booted(app);
            if (PlayerController* player = PlayerController::Ins())
                player->ResumeTutorial.Add([&out] { ++out.ZoneGestures; });
            GameplayController* gc = GameplayController::Ins();
            if (!gc) return;
            auto runnerWin = gc->OnLevelWin;
            gc->OnLevelWin = [&out, &app, runnerWin] {
                GameplayController* g = GameplayController::Ins();
                if (!out.Won && g) {
                    out.Won = true;
                    out.WinFrame = app.FrameCount();
                    out.WonLevelId = g->CurLevelId;
                    if (LevelController* lv = g->CurLevel.Get()) {
                        out.ZoneCount = static_cast<int>(lv->Zone.size());
                        out.SolvedZones = lv->CurStep();
                        if (auto* unordered = dynamic_cast<NoOrderLevelController*>(lv)) {
                            out.Unordered = true;
                            out.AnimationStep = unordered->CurAnimationStep();
                        }
                    }
                }
                if (runnerWin) runnerWin();
            };
        };

        out.Booted = a.Boot();
        if (out.Booted) out.ExitCode = a.Run();
        if (Vibrator* v = a.GetWorld().GetService<Vibrator>()) out.Vibrations = v->VibrateCount();
    }
    for (const LogLine& line : log.Lines()) {
        if (line.Level != LogLevel::Info) out.Problems.push_back(line.Text);
    }
    fs::remove_all(data);
    return out;
}

// A won run that is also clean: the level that was asked for, every zone solved, and no warning
// or error on the way (a skeleton that does not load, an unknown animation, a level that fell
// back to another file all still "win", but they log).
void ExpectCleanWin(const Outcome& o, const Script& s, const fs::path& script) {
    SCOPED_TRACE(script.string());
    ASSERT_TRUE(o.Booted);
    EXPECT_TRUE(o.Won) << Describe(o);
    EXPECT_EQ(o.ExitCode, 0) << Describe(o);
    EXPECT_EQ(o.WonLevelId, s.Level);
    EXPECT_GT(o.ZoneCount, 0);
    EXPECT_EQ(o.SolvedZones, o.ZoneCount);
    EXPECT_TRUE(o.Problems.empty()) << Describe(o);
}

// ---------------------------------------------------------------------------------------------

class LevelReplay : public ::testing::TestWithParam<Script> {};

TEST_P(LevelReplay, SolutionWins) {
    const Script& s = GetParam();
    ASSERT_TRUE(fs::exists(s.File)) << "missing solution " << s.File;
    Outcome first = Play(*s.In, s.Level, s.File);
    ExpectCleanWin(first, s, s.File);

    // An unordered level must be winnable in another order too: its second script has to win and
    // to end on another step animation (the steps differ exactly when the first zone solved does).
    if (!first.Unordered || first.ZoneCount < 2) return;
    fs::path second =
        s.File.parent_path() / ("Level" + std::to_string(s.Level) + ".solution2.json");
    ASSERT_TRUE(fs::exists(second))
        << "an unordered level needs a second solution in another order: " << second;
    Outcome other = Play(*s.In, s.Level, second);
    ExpectCleanWin(other, s, second);
    EXPECT_NE(other.AnimationStep, first.AnimationStep)
        << "both scripts solve the zones in the same order (last step " << first.AnimationStep
        << ")";
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelReplay, ::testing::ValuesIn(LevelTemplates()),
                         [](const ::testing::TestParamInfo<Script>& p) { return p.param.Label; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LevelReplay);

class LevelNearMiss : public ::testing::TestWithParam<Script> {};

TEST_P(LevelNearMiss, IsRefused) {
    const Script& s = GetParam();
    // The runner waits from the script's end; a trailing wait is part of the 120 frames.
    InputScriptResult script = LoadInputScript(s.File);
    ASSERT_TRUE(script.Ok) << script.Error;
    ASSERT_FALSE(script.Script.Events.empty()) << "a near miss without a gesture: " << s.File;
    const long trailing = script.Script.Length - 1 - script.Script.Events.back().Frame;
    Outcome o =
        Play(*s.In, s.Level, s.File, std::max(0L, kNearMissFramesAfterLastEvent - trailing));
    ASSERT_TRUE(o.Booted);
    EXPECT_FALSE(o.Won) << Describe(o);
    EXPECT_EQ(o.ExitCode, 1) << Describe(o);
    // The attempt has to reach a zone; a script that misses every zone proves nothing. (Move,
    // scan and fall zones never report a failure, so a gesture on a zone is what counts.)
    EXPECT_GE(o.ZoneGestures, 1) << "the near miss never reached a zone: " << Describe(o);
    EXPECT_TRUE(o.Problems.empty()) << Describe(o);
}

INSTANTIATE_TEST_SUITE_P(Tempting, LevelNearMiss, ::testing::ValuesIn(NearMisses()),
                         [](const ::testing::TestParamInfo<Script>& p) { return p.param.Label; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LevelNearMiss);

// The game plays levels 1 to its totals in each folder and wraps after the last: every number in
// that range must exist (a gap makes the game skip or repeat a level), a file past the total is
// never played, and every level ships its solution and at least one near miss.
TEST(LevelFolders, HoldExactlyTheLevelsTheGameCountsEachWithASolutionAndANearMiss) {
    fs::path data = fs::path(::testing::TempDir()) / "aha-level-folders";
    fs::create_directories(data);
    app::AppOptions options;
    options.Display = app::Backend::Headless;
    options.AssetsDir = kAssets.string();
    options.DataDir = data.string();
    app::Application a(options);
    a.RegisterComponents = [](ComponentRegistry& r) { RegisterGameComponents(r); };
    ASSERT_TRUE(a.Boot());
    DynamicDataController* gameData = DynamicDataController::Ins();
    ASSERT_NE(gameData, nullptr);
    const int classic = gameData->TotalLevelNum;
    const int iq = gameData->TotalLevelIQNum;
    EXPECT_GE(classic, 1);
    EXPECT_GE(iq, 1);

    std::vector<Script> found = LevelTemplates();
    for (const Folder& folder : kFolders) {
        int total = folder.Iq ? iq : classic;
        std::vector<int> numbers;
        for (const Script& s : found) {
            if (s.In == &folder) numbers.push_back(s.Level);
        }
        std::vector<int> expected;
        for (int n = 1; n <= total; ++n) expected.push_back(n);
        EXPECT_EQ(numbers, expected)
            << "levels in " << folder.Name << " against its total " << total;
    }
    std::vector<Script> nearMisses = NearMisses();
    for (const Script& s : found) {
        EXPECT_TRUE(fs::exists(s.File)) << "missing solution " << s.File;
        bool tempted = std::any_of(nearMisses.begin(), nearMisses.end(), [&s](const Script& n) {
            return n.In == s.In && n.Level == s.Level;
        });
        EXPECT_TRUE(tempted) << "no near miss (Level" << s.Level << ".nearmiss*.json) beside "
                             << s.In->Name << "/Level" << s.Level;
    }
    fs::remove_all(data);
}

}  // namespace
}  // namespace aha::game
