#pragma once
// The running game: options → services → scene → frame loop. main() and the tests both use it;
// a test builds one headless, steps fixed frames, feeds scripted pointer events and reads the log.

#include <functional>
#include <memory>
#include <string>

#include "app/app_options.h"
#include "engine/core/world.h"

namespace aha::app {

class Application {
public:
    explicit Application(AppOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the display backend and the services and loads the scene. On failure it logs why and
    // returns false; the caller exits non-zero.
    bool Boot();
    // One frame: platform events and input, World::Step with the frame's dt, render, screenshot.
    void StepFrame();
    // Frames until the window closes, Quit() is called or the --frames budget is spent.
    int Run();
    void Quit(int exitCode = 0);

    World& GetWorld() { return *world; }
    const AppOptions& Options() const { return options; }
    long FrameCount() const { return frame; }
    bool QuitRequested() const { return quit; }

    // Runs once after the scene has loaded, before the first frame (game-layer set-up).
    std::function<void(Application&)> OnBooted;
    // Runs after every frame (the game layer checks for a win, tests observe state).
    std::function<void(Application&)> OnFrameEnd;

private:
    struct Impl;
    float FrameDt();

    AppOptions options;
    std::unique_ptr<World> world;
    std::unique_ptr<Impl> impl;
    long frame = 0;
    bool quit = false;
    int exitCode = 0;
};

}  // namespace aha::app
