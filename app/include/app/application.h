#pragma once
// The running game: options → services → scene → frame loop. main() and the tests both use it;
// a test builds one headless, steps fixed frames, feeds scripted pointer events and reads the log.
//
// Services a booted Application has installed in its World (all owned by the World):
//   render::Renderer (window, offscreen or null) and Screen, Resources, ComponentRegistry,
//   TemplateLoader, KeyValueStore (the data folder's settings store), PointerInput, Vibrator,
//   UrlOpener, AppInfo, TweenManager, ui::EventSystem, audio::AudioSystem,
//   services::RemoteConfig, services::Analytics, services::Attribution.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/app_options.h"
#include "engine/core/world.h"

namespace aha {
class ComponentRegistry;
class PointerInput;
}  // namespace aha

namespace aha::app {

class Application {
public:
    explicit Application(AppOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the display backend and the services, then loads the scene (options.Scene; none when
    // empty). On failure it logs why and returns false; the caller exits non-zero.
    bool Boot();
    // One frame: platform events and input, World::Step with the frame's dt, render, screenshot.
    void StepFrame();
    // Frames until the window closes, Quit() is called or the --frames budget is spent. In the
    // browser the page drives the frames and this call does not return (see platform.h).
    int Run();
    void Quit(int exitCode = 0);

    World& GetWorld() { return *world; }
    PointerInput& Pointer();
    const AppOptions& Options() const { return options; }
    long FrameCount() const { return frame; }
    bool QuitRequested() const { return quit; }
    int ExitCode() const { return exitCode; }
    // The first frame after the replayed pointer script (0 without one).
    long ScriptEndFrame() const;
    const std::filesystem::path& DataFolder() const { return dataFolder; }
    std::string EventLogPath() const;
    // Writes the last rendered frame (offscreen or window) to a PNG; false without a renderer.
    bool SaveScreenshot(const std::string& file);

    // Game-layer hooks: components to register before the scene loads, set-up after it loaded,
    // and a look after every frame (the level runner checks for its win there).
    std::function<void(ComponentRegistry&)> RegisterComponents;
    std::function<void(Application&)> OnBooted;
    std::function<void(Application&)> OnFrameEnd;

private:
    struct Impl;
    bool OpenDisplay();
    void InstallServices();
    float FrameDt();
    // Writes settings a failed write left pending (pause and quit).
    void SaveSettings();

    AppOptions options;
    std::unique_ptr<World> world;
    std::unique_ptr<Impl> impl;
    std::filesystem::path dataFolder;
    long frame = 0;
    bool quit = false;
    int exitCode = 0;
};

}  // namespace aha::app
