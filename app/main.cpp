// The game executable: parse the command line, boot, run the frame loop.

#include <cstdio>
#include <string>
#include <vector>

#include "app/ad_services.h"
#include "app/application.h"
#include "app/demo/demo_components.h"
#include "app/level_runner.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "game/flow/gameplay_controller.h"
#include "game/game_components.h"
#include "game/ui/gameplay_ui_controller.h"
#include "game/ui/home_screen_components.h"
#include "tools/level_validator.h"

int main(int argc, char** argv) {
    using namespace aha::app;
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed =
        ParseOptions(args, {"--mode", "--level", "--expect-win!", "--alternate-levels!",
                            "--validate-levels!", "--resume!", "--ads"});
    if (!parsed.Error.empty()) {
        std::fprintf(stderr, "aha: %s\n%s", parsed.Error.c_str(), UsageText().c_str());
        return 2;
    }
    bool levelFlags = parsed.Options.Has("--mode") || parsed.Options.Has("--level") ||
                      parsed.Options.Has("--expect-win") || parsed.Options.Has("--resume");
    // The game runs with the embedded test ad network unless --ads says otherwise; the level
    // runner (single levels for authors and tests) runs without ads unless asked.
    if (!parsed.Options.Has("--ads"))
        parsed.Options.GameFlags.emplace_back("--ads", levelFlags ? "off" : "on");
    if (std::string error = CheckAdsMode(parsed.Options.Get("--ads")); !error.empty()) {
        std::fprintf(stderr, "aha: %s\n%s", error.c_str(), UsageText().c_str());
        return 2;
    }
    if (parsed.Options.ShowHelp) {
        std::printf("%s", UsageText().c_str());
        return 0;
    }
    if (parsed.Options.Has("--validate-levels")) {
        return aha::tools::RunLevelValidator(parsed.Options.AssetsDir, parsed.Options.DataDir);
    }
    Application app(parsed.Options);
    app.RegisterComponents = [](aha::ComponentRegistry& r) {
        aha::game::RegisterGameComponents(r);
        RegisterDemoComponents(r);
    };
    if (!levelFlags) {
        // The game proper: the boot step opens the loading screen, which leads to the home screen.
        aha::game::GameplayController::BootScreens = aha::game::BootScreens;
        bool debug = parsed.Options.Debug;
        app.OnBooted = [debug](Application& a) {
            a.GetWorld().SetService(
                std::make_unique<aha::game::GameplayDebug>(aha::game::GameplayDebug{debug}));
        };
    }
    if (levelFlags) {
        LevelRunnerOptions runner;
        std::string error;
        if (!ParseLevelRunnerOptions(parsed.Options, runner, error)) {
            std::fprintf(stderr, "aha: %s\n", error.c_str());
            return 2;
        }
        InstallLevelRunner(app, runner);
    }
    int code = app.Boot() ? app.Run() : 1;
    // The game is quitting: its sound stops at once rather than playing out SDL's buffers.
    aha::audio::LeaveAudioOpenAtExit();
    return code;
}
