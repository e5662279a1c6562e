/*
 * Turns the level flags into options, then wraps the application's two hooks so that a run plays
 * levels directly. The boot hook picks the mode, checks that the level file exists and queues the
 * first level. The controller's win callback then either ends the run with a verdict or queues the
 * next level, while the frame hook gives up when an expected win does not come. They share one
 * state object, whose Won flag stops the frame hook from failing a run already won.
 */
#include "app/level_runner.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/application.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/remote_config_manager.h"

namespace aha::app {

// Fields are written as they are parsed, so after a false return `out` may be partly filled and
// should not be used.
bool ParseLevelRunnerOptions(const AppOptions& options, LevelRunnerOptions& out,
                             std::string& error) {
    std::string mode = options.Get("--mode", "classic");
    if (mode != "classic" && mode != "iq") {
        error = "--mode takes classic or iq, not " + mode;
        return false;
    }
    out.Iq = mode == "iq";
    std::string level = options.Get("--level", "1");
    char* end = nullptr;
    long n = std::strtol(level.c_str(), &end, 10);
    // The end pointer must reach the terminator, so "12x" is refused although strtol reads 12 from
    // it. The upper bound also catches overflow, where strtol returns its largest value, and keeps
    // the cast to int lossless.
    if (level.empty() || *end != '\0' || n < 1 || n > 100000) {
        error = "--level takes a level number of 1 or more, not " + level;
        return false;
    }
    out.Level = static_cast<int>(n);
    out.ExpectWin = options.Has("--expect-win");
    out.AlternateLevels = options.Has("--alternate-levels");
    out.ResumeStored = options.Has("--resume");
    // Tests whether the flag was given, not its value: the default "1" above would look the same
    // as an explicit --level 1.
    if (out.ResumeStored && options.Has("--level")) {
        error = "--resume opens the stored level; it cannot be combined with --level";
        return false;
    }
    return true;
}

namespace {

// Held by shared_ptr in each callback, so it lives on after InstallLevelRunner returns.
struct RunnerState {
    LevelRunnerOptions Options;
    bool Won = false;
    long WinFrame = 0;
    long ScriptEnd = 0;
};

}  // namespace

void InstallLevelRunner(Application& app, LevelRunnerOptions options) {
    auto state = std::make_shared<RunnerState>();
    state->Options = options;
    // Keeps a hook that was set earlier; it runs first, before the runner touches the game data.
    auto booted = app.OnBooted;
    app.OnBooted = [state, booted](Application& a) {
        if (booted) booted(a);
        game::DynamicDataController* data = game::DynamicDataController::Ins();
        game::GameplayController* gc = game::GameplayController::Ins();
        if (!data || !gc) {
            log::Error("the scene has no game data or gameplay controller; no level to open");
            a.Quit(2);
            return;
        }
        if (state->Options.AlternateLevels) {
            if (game::RemoteConfigManager* rc = game::RemoteConfigManager::Ins())
                rc->IsChangeLevel = true;
        }
        data->typeLevel = state->Options.Iq ? game::TypeLevel::IQ : game::TypeLevel::Classic;
        // A level asked for on the command line must exist: the game's fallback to another level
        // would otherwise let "--level 14 --expect-win" pass on level 1's solution.
        if (!state->Options.ResumeStored) {
            int level = state->Options.Level;
            // For example, --mode iq --level 14 looks for "LevelsIQ/Level14.json".
            std::string file = (state->Options.Iq ? "LevelsIQ/Level" : "Levels/Level") +
                               std::to_string(level) + ".json";
            Resources* resources = a.GetWorld().GetService<Resources>();
            if (resources && !resources->Exists(file)) {
                log::Error("--level " + std::to_string(level) + ": there is no such " +
                           (state->Options.Iq ? "IQ" : "Classic") + " level (no " + file + ")");
                a.Quit(2);
                return;
            }
        }
        // Without the screens, levels go into the scene's own level parent.
        if (!gc->levelParent) {
            if (GameObject* parent = a.GetWorld().Find("LevelParent"))
                gc->levelParent = &parent->GetTransform();
        }
        gc->OnLevelWin = [state, &a] {
            game::GameplayController* g = game::GameplayController::Ins();
            // Without a controller this is 0, which never equals a requested level because parsing
            // demands at least 1.
            int won = g ? g->CurLevelId : 0;
            if (!state->Won) {
                state->Won = true;
                state->WinFrame = a.FrameCount();
                std::printf("won level %d at frame %ld\n", won, a.FrameCount());
                std::fflush(stdout);
            }
            if (state->Options.ExpectWin) {
                // A level that failed to load is replaced by another: winning that one is no
                // verdict on the level that was asked for.
                bool asked = state->Options.ResumeStored || won == state->Options.Level;
                // With --level 14, a win on level 1 logs the error and exits 1; with --resume any
                // win counts, as no number was asked for.
                if (!asked)
                    log::Error("expected a win of level " + std::to_string(state->Options.Level) +
                               ", but level " + std::to_string(won) + " was played");
                a.Quit(asked ? 0 : 1);
                return;
            }
            if (g) {
                Handle<game::GameplayController> gh(g);
                // The delay gives the level time to stay on screen; Won is cleared only when it
                // ends, so the next win is reported again. The handle is tested then because the
                // controller may have gone meanwhile.
                g->Invoke("NextLevel", state->Options.NextLevelDelay, [gh, state] {
                    state->Won = false;
                    if (gh) gh->OnNextLevelButtonClick();
                });
            }
        };
        // The level opens once the game data has read the store (its Start), on the first frame.
        Handle<game::GameplayController> gh(gc);
        gc->Invoke("OpenLevel", 0, [gh, state] {
            if (!gh) return;
            int level = state->Options.Level;
            game::DynamicDataController* d = game::DynamicDataController::Ins();
            // The stored level is read inside the delayed call, not at boot, when the store has
            // not been read yet.
            if (state->Options.ResumeStored && d)
                level = state->Options.Iq ? d->CurLevelIQ() : d->CurLevel();
            // A stored number below 1 opens level 1.
            gh->CreateLevel(std::max(1, level));
        });
    };
    auto frameEnd = app.OnFrameEnd;
    app.OnFrameEnd = [state, frameEnd](Application& a) {
        if (frameEnd) frameEnd(a);
        if (!state->Options.ExpectWin || state->Won) return;
        // A spent --frames budget ends the run too; without a win that is a failure, not exit 0.
        bool budgetSpent = a.Options().Frames > 0 && a.FrameCount() >= a.Options().Frames;
        // With no script and the default grace of 240, the run fails once the frame count reaches
        // 241; with --frames 100 it already fails at 100.
        if (budgetSpent || a.FrameCount() > a.ScriptEndFrame() + state->Options.GraceFrames) {
            std::printf("level %d was not won by frame %ld\n", state->Options.Level,
                        a.FrameCount());
            std::fflush(stdout);
            a.Quit(1);
        }
    };
}

}  // namespace aha::app
