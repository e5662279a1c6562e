#pragma once
// Opens a level straight from the command line (--mode classic|iq --level N), moves on to the
// next level shortly after each win, and, with --expect-win, ends the run with the verdict: exit
// 0 on the first win (printing its frame), 1 when the pointer script has ended without one.
// It is how level authors and tests play a level without the screens in the way.

#include <string>

#include "app/app_options.h"

namespace aha::app {

class Application;

struct LevelRunnerOptions {
    bool Iq = false;
    int Level = 1;
    bool ExpectWin = false;
    bool AlternateLevels = false;
    // Open the mode's stored current level instead of `Level` (--resume).
    bool ResumeStored = false;
    // Frames after the script's end (or after boot without one) to wait for a win.
    long GraceFrames = 240;
    // Seconds between a win and the next level when not expecting a win.
    float NextLevelDelay = 1.5f;
};

// Reads --mode, --level, --resume, --expect-win and --alternate-levels from the application's
// options. Returns false with an error message for a bad value.
bool ParseLevelRunnerOptions(const AppOptions& options, LevelRunnerOptions& out,
                             std::string& error);

// Installs the runner's hooks on an application that has not booted yet.
void InstallLevelRunner(Application& app, LevelRunnerOptions options);

}  // namespace aha::app
