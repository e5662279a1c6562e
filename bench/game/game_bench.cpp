// What play costs: creating each shipped level (load, instantiate, start: the pause between
// tapping "next" and the level answering), and one frame with the finger held on a draw zone
// (input dispatch, the zone's stroke logic, and the rest of the frame around them). The game runs
// headless on the shipped assets, exactly as `aha --headless` does. Figures go in
// bench/game/README.md.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/application.h"
#include "engine/assets/resources.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/platform/pointer_input.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/remote_config_manager.h"
#include "game/game_components.h"

namespace {

using namespace aha;
namespace fs = std::filesystem;

fs::path ShippedAssets() {
    return fs::path(AHA_SOURCE_DIR) / "assets";
}

// A booted game with its settings store and event log in a folder of its own.
class Game {
public:
    Game(game::TypeLevel mode, bool alternate) {
        data = fs::temp_directory_path() /
               ("aha-bench-game-" + std::to_string(std::random_device{}()));
        app::AppOptions options;
        options.Display = app::Backend::Headless;
        options.AssetsDir = ShippedAssets().string();
        options.DataDir = data.string();
        app = std::make_unique<app::Application>(options);
        app->RegisterComponents = [](ComponentRegistry& r) { game::RegisterGameComponents(r); };
        ok = app->Boot();
        if (!ok) return;
        if (alternate) game::RemoteConfigManager::Ins()->IsChangeLevel = true;
        game::DynamicDataController::Ins()->typeLevel = mode;
        app->StepFrame();
    }
    ~Game() {
        app.reset();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    bool ok = false;
    std::unique_ptr<app::Application> app;
    game::GameplayController& Gameplay() { return *game::GameplayController::Ins(); }

private:
    fs::path data;
};

struct LevelFile {
    std::string folder;  // Levels, Levelss or LevelsIQ
    int number = 0;
};

// Every LevelN.json of the three level folders, by folder and number.
std::vector<LevelFile> ShippedLevels() {
    std::vector<LevelFile> out;
    for (const char* folder : {"Levels", "Levelss", "LevelsIQ"}) {
        fs::path dir = ShippedAssets() / folder;
        if (!fs::is_directory(dir)) continue;
        std::vector<int> numbers;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("Level", 0) != 0 || entry.path().extension() != ".json") continue;
            std::string digits = entry.path().stem().string().substr(5);
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
                continue;
            numbers.push_back(std::stoi(digits));
        }
        std::sort(numbers.begin(), numbers.end());
        for (int n : numbers) out.push_back({folder, n});
    }
    return out;
}

// `cold`: the parsed template is dropped before each creation, so reading and parsing the file
// count too (the first visit of a level in a run).
void BM_CreateLevel(benchmark::State& state, const LevelFile& level, bool cold) {
    Game game(level.folder == "LevelsIQ" ? game::TypeLevel::IQ : game::TypeLevel::Classic,
              level.folder == "Levelss");
    if (!game.ok) {
        state.SkipWithError("the game did not boot");
        return;
    }
    Resources& resources = *game.app->GetWorld().GetService<Resources>();
    for (auto _ : state) {
        if (cold) resources.ClearCache();
        game.Gameplay().CreateLevel(level.number);
        game.app->StepFrame();  // the level's start hooks and first update
        if (!game.Gameplay().CurLevel || game.Gameplay().CurLevelId != level.number) {
            state.SkipWithError("the level did not load");
            break;
        }
    }
}

// The finger held on the zone of Levels/Level1, sweeping to and fro inside its pass area, so that
// every frame adds a point and tests it. Each stroke is lifted after four seconds (untimed) so the
// line stays the length of a real one; it is far too long to clear the zone, so play goes on.
// `held` false: the same frames with the finger up, for the cost of the frame around the input.
void BM_FrameWithPointer(benchmark::State& state, bool held) {
    Game game(game::TypeLevel::Classic, false);
    if (!game.ok) {
        state.SkipWithError("the game did not boot");
        return;
    }
    game.Gameplay().CreateLevel(1);
    game.app->StepFrame();
    PointerInput& pointer = game.app->Pointer();
    Camera* camera = Camera::Main(game.app->GetWorld());
    auto at = [&](float x) { return camera->WorldToScreenPoint(Vec3(x, -0.58f, 0)).xy(); };
    constexpr int kStrokeFrames = 240;
    int frame = 0;
    for (auto _ : state) {
        if (held && frame % kStrokeFrames == 0) {
            state.PauseTiming();
            if (frame > 0) {
                pointer.Up(at(1.5f));
                game.app->StepFrame();
            }
            pointer.Down(at(-1.5f));
            game.app->StepFrame();
            state.ResumeTiming();
        }
        if (held) {
            int t = frame % 60;
            pointer.Move(at(-1.5f + 0.1f * static_cast<float>(t < 30 ? t : 60 - t)));
        }
        game.app->StepFrame();
        ++frame;
    }
    if (held && !game.Gameplay().IsPlaying) state.SkipWithError("a stroke ended the level");
}

}  // namespace

int main(int argc, char** argv) {
    log::SetStderrEnabled(false);
    for (const LevelFile& level : ShippedLevels()) {
        std::string name =
            "BM_CreateLevel/" + level.folder + "/Level" + std::to_string(level.number);
        benchmark::RegisterBenchmark((name + "/warm").c_str(), BM_CreateLevel, level, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/cold").c_str(), BM_CreateLevel, level, true)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("BM_FrameWithPointer/held", BM_FrameWithPointer, true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_FrameWithPointer/up", BM_FrameWithPointer, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
