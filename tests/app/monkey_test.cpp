// Random pointer input, seeded so that a failure replays exactly: over every shipped level (found
// by listing the level folders) and over the whole game from boot, where taps land on the home
// screen, the settings and other popups and the next-level button as often as anywhere else.
// Nothing may crash, and the sanitize build runs the same scripts under the address,
// undefined-behaviour and leak checkers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/level_runner.h"
#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "game/flow/gameplay_controller.h"
#include "game/game_components.h"
#include "game/ui/home_screen_components.h"
#include "tests/game/game_rig.h"

namespace aha::app {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(AHA_SOURCE_DIR) / "assets";
constexpr long kFrames = 3000;  // 50 s of play at 60 frames a second

// A small generator of our own: the same seed gives the same script with any standard library.
class Dice {
public:
    explicit Dice(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    int Below(int n) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<int>(state % static_cast<uint64_t>(n));
    }

private:
    uint64_t state;
};

// A pointer script of taps, drags, slides and pauses at random places of the reference screen
// (and a little beyond its edges), covering about `frames` frames.
std::string MonkeyScript(uint64_t seed, long frames) {
    Dice dice(seed);
    auto point = [&] {
        return std::to_string(dice.Below(1200) - 60) + "," + std::to_string(dice.Below(2040) - 60);
    };
    std::string script = "# monkey, seed " + std::to_string(seed) + "\n";
    long covered = 0;
    while (covered < frames) {
        switch (dice.Below(5)) {
            case 0:
            case 1:
                script += "tap " + point() + "\n";
                covered += 2;
                break;
            case 2: {
                int n = 2 + dice.Below(40);
                script += "drag " + std::to_string(n) + " " + point() + " " + point() + " " +
                          point() + "\n";
                covered += n + 1;
                break;
            }
            case 3: {
                int n = 1 + dice.Below(30);
                script +=
                    "down " + point() + "\nslide " + std::to_string(n) + " " + point() + "\nup\n";
                covered += n + 2;
                break;
            }
            default: {
                int n = 1 + dice.Below(45);
                script += "wait " + std::to_string(n) + "\n";
                covered += n;
                break;
            }
        }
    }
    return script;
}

struct MonkeyRun {
    game::testing::RigFolder Data;
    fs::path Script = Data.Path() / "monkey.input";
    AppOptions Options;
    explicit MonkeyRun(uint64_t seed) {
        std::ofstream(Script) << MonkeyScript(seed, kFrames);
        Options.Display = Backend::Headless;
        Options.AssetsDir = kAssets.string();
        Options.DataDir = (Data.Path() / "data").string();
        Options.ReplayFile = Script.string();
        Options.Frames = kFrames;
    }
};

// Error lines say the game met something it could not handle; random input must not cause any.
std::vector<std::string> Errors(const LogCapture& log) {
    std::vector<std::string> out;
    for (const LogLine& line : log.Lines()) {
        if (line.Level == LogLevel::Error) out.push_back(line.Text);
    }
    return out;
}

struct Level {
    std::string Folder;
    int Number = 0;
};

void PrintTo(const Level& l, std::ostream* os) {
    *os << l.Folder << "/Level" << l.Number;
}

std::vector<Level> ShippedLevels() {
    static const std::regex pattern(R"(Level([1-9][0-9]*)\.json)");
    std::vector<Level> out;
    for (const char* folder : {"Levels", "Levelss", "LevelsIQ"}) {
        if (!fs::is_directory(kAssets / folder)) continue;
        for (const auto& e : fs::directory_iterator(kAssets / folder)) {
            std::smatch m;
            std::string name = e.path().filename().string();
            if (std::regex_match(name, m, pattern)) out.push_back({folder, std::stoi(m[1].str())});
        }
    }
    std::sort(out.begin(), out.end(), [](const Level& a, const Level& b) {
        return a.Folder != b.Folder ? a.Folder < b.Folder : a.Number < b.Number;
    });
    return out;
}

class MonkeyLevel : public ::testing::TestWithParam<Level> {};

TEST_P(MonkeyLevel, RandomPointerInputNeverBreaksTheLevel) {
    const Level& level = GetParam();
    uint64_t seed =
        std::hash<std::string>{}(level.Folder) % 1000 + static_cast<uint64_t>(level.Number);
    MonkeyRun run(seed);
    LogCapture log;
    Application app(run.Options);
    app.RegisterComponents = [](ComponentRegistry& r) { game::RegisterGameComponents(r); };
    LevelRunnerOptions runner;
    runner.Iq = level.Folder == "LevelsIQ";
    runner.AlternateLevels = level.Folder == "Levelss";
    runner.Level = level.Number;
    InstallLevelRunner(app, runner);  // a win moves on to the next level, as in the game
    ASSERT_TRUE(app.Boot());
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.FrameCount(), kFrames);
    EXPECT_NE(game::GameplayController::Ins(), nullptr);
    EXPECT_EQ(Errors(log), std::vector<std::string>{}) << "seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(Shipped, MonkeyLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<Level>& p) {
                             return p.param.Folder + "_Level" + std::to_string(p.param.Number);
                         });

// The game from its loading bar: home, Classic and IQ, settings, the popups, next-level buttons.
class MonkeyGame : public ::testing::TestWithParam<uint64_t> {};

TEST_P(MonkeyGame, RandomPointerInputFromBootNeverBreaksTheGame) {
    MonkeyRun run(GetParam());
    LogCapture log;
    game::GameplayController::BootScreens = game::BootScreens;
    {
        Application app(run.Options);
        app.RegisterComponents = [](ComponentRegistry& r) { game::RegisterGameComponents(r); };
        ASSERT_TRUE(app.Boot());
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(app.FrameCount(), kFrames);
    }
    game::GameplayController::BootScreens = nullptr;
    EXPECT_EQ(Errors(log), std::vector<std::string>{}) << "seed " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyGame, ::testing::Range(uint64_t{1}, uint64_t{9}));

}  // namespace
}  // namespace aha::app
