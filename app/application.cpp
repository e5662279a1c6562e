// Application: boot (display, services, scene) and the frame loop.

#include "app/application.h"

#include <SDL.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/ad_services.h"
#include "app/engine_components.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/resources.h"
#include "engine/assets/template_loader.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/physics/physics_components.h"
#include "engine/platform/app_info.h"
#include "engine/platform/back_button.h"
#include "engine/platform/data_paths.h"
#include "engine/platform/input_script.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/platform.h"
#include "engine/platform/pointer_input.h"
#include "engine/platform/script_player.h"
#include "engine/platform/sdl_event_pump.h"
#include "engine/platform/share_sheet.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/vibrator.h"
#include "engine/render/font_library.h"
#include "engine/render/null_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/sdl_renderer.h"
#include "engine/services/event_log.h"
#include "engine/services/http_remote_config.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/event_system.h"

namespace aha::app {

namespace fs = std::filesystem;

struct Application::Impl {
    render::Renderer* Renderer = nullptr;  // owned by the World as a service
    render::SdlRenderer* Sdl = nullptr;    // the same object when SDL draws
    std::unique_ptr<render::SceneRenderer> Scene;
    std::unique_ptr<SdlEventPump> Pump;
    std::unique_ptr<ScriptPlayer> Script;
    std::chrono::steady_clock::time_point LastFrame = std::chrono::steady_clock::now();
    bool SdlVideo = false;
};

Application::Application(AppOptions opts)
    : options(std::move(opts)),
      world(std::make_unique<World>(options.Seed)),
      impl(std::make_unique<Impl>()) {}

Application::~Application() {
    // The World (and with it every service, the renderer included) goes before SDL shuts down.
    impl->Scene.reset();
    world.reset();
    if (impl->SdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

long Application::ScriptEndFrame() const {
    return impl->Script ? impl->Script->EndFrame() : 0;
}

PointerInput& Application::Pointer() {
    return *world->GetService<PointerInput>();
}

std::string Application::EventLogPath() const {
    return dataFolder.empty() ? std::string() : (dataFolder / "events.jsonl").string();
}

bool Application::OpenDisplay() {
    if (options.Display == Backend::Headless) {
        int w = options.Width > 0 ? options.Width : 1080,
            h = options.Height > 0 ? options.Height : 1920;
        impl->Renderer = &world->SetService<render::Renderer>(
            std::make_unique<render::NullRenderer>(render::PixelSize{w, h}));
        return true;
    }
    if (options.Display == Backend::Offscreen) {
        // The software renderer needs no display; the dummy driver keeps SDL from looking for one.
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::Error(std::string("cannot start SDL video: ") + SDL_GetError() +
                   ". Without a display, run with --headless (logic only) or --offscreen "
                   "--screenshot FILE (software rendering to PNG).");
        return false;
    }
    impl->SdlVideo = true;
    if (options.Display == Backend::Window) {
        // Without a display SDL quietly falls back to a windowless driver: the game would run
        // where nobody can see or close it. Say so instead.
        const char* driver = SDL_GetCurrentVideoDriver();
        std::string name = driver ? driver : "";
        if ((name == "offscreen" || name == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
            log::Error(
                "no display found. Run with --headless (logic only) or --offscreen "
                "--screenshot FILE (software rendering to PNG), or start a display "
                "(for example under xvfb-run).");
            return false;
        }
    }
    std::unique_ptr<render::SdlRenderer> sdl;
    if (options.Display == Backend::Offscreen) {
        render::OffscreenDef def;
        if (options.Width > 0) def.Size = {options.Width, options.Height};
        sdl = render::SdlRenderer::OpenOffscreen(def);
    } else {
        render::WindowDef def;
        if (options.Width > 0) {
            def.Width = options.Width;
            def.Height = options.Height;
        }
        sdl = render::SdlRenderer::OpenWindow(def);
        if (!sdl) {
            log::Error(
                "no window could be opened (is there a display?). Run with --headless for "
                "logic only, or --offscreen --screenshot FILE to render to PNG.");
        }
    }
    if (!sdl) return false;
    impl->Sdl = sdl.get();
    impl->Renderer = &world->SetService<render::Renderer>(std::move(sdl));
    return true;
}

namespace {

// The remote configuration URL: $AHA_REMOTE_CONFIG_URL, else "remoteConfigUrl" of
// assets/Config/Game.json, else none (the game plays on its editor values).
std::string RemoteConfigUrl(const fs::path& assetsRoot) {
    if (const char* env = std::getenv("AHA_REMOTE_CONFIG_URL"); env && *env) return env;
    std::ifstream in(assetsRoot / "Config" / "Game.json");
    if (!in) return {};
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log::Error("Config/Game.json is not a JSON object; no remote configuration");
        return {};
    }
    auto it = doc.find("remoteConfigUrl");
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void Application::InstallServices() {
    World& w = *world;
    render::PixelSize screen = impl->Renderer->ScreenSize();
    w.SetService(std::make_unique<Screen>(Screen{screen.Width, screen.Height}));

    auto& resources = w.SetService(std::make_unique<Resources>());
    if (!options.AssetsDir.empty()) resources.SetRoot(options.AssetsDir);
    // Texts draw with the fonts of the assets folder in use; a folder without its own (a test's
    // fixtures) keeps those of the default assets root.
    std::string regular = (resources.Root() / render::kDefaultRegularFont).string();
    std::string bold = (resources.Root() / render::kDefaultBoldFont).string();
    std::error_code noFont;
    if (fs::is_regular_file(regular, noFont) && fs::is_regular_file(bold, noFont))
        impl->Renderer->SetDefaultFonts(regular, bold);
    auto& registry = w.SetService(std::make_unique<ComponentRegistry>());
    RegisterEngineComponents(registry);
    if (RegisterComponents) RegisterComponents(registry);
    TemplateOptions templateOptions;
    templateOptions.Layers = physics::TemplateLayerNames();
    w.SetService(std::make_unique<TemplateLoader>(registry, resources, templateOptions));

    std::optional<fs::path> folder =
        ResolveDataFolder(DataFolderInputsFromEnvironment(options.DataDir));
    if (folder) {
        FolderResult made = EnsureFolder(*folder);
        if (made.Ok) {
            dataFolder = *folder;
        } else {
            log::Error("data folder " + folder->string() + ": " + made.Error +
                       "; progress is kept in memory only");
        }
    }
    w.SetService<KeyValueStore>(AdaptPlatformStore(OpenSettingsStore(
        dataFolder.empty() ? std::nullopt : std::optional<fs::path>(dataFolder))));
    w.SetService(std::make_unique<PointerInput>());
    w.SetService(std::make_unique<BackButton>());
    bool device = options.Display == Backend::Window;
    w.SetService<Vibrator>(device ? CreatePlatformVibrator() : std::make_unique<NullVibrator>());
    w.SetService<UrlOpener>(device ? CreatePlatformUrlOpener() : std::make_unique<NullUrlOpener>());
    w.SetService(std::make_unique<AppInfo>(BuildAppInfo()));
    w.SetService<ShareSheet>(CreatePlatformShareSheet());

    tween::TweenManager::Install(w);
    ui::EventSystem::Install(w);
    // A window's sound opens once its library has loaded, which starts after the first frame (see
    // StepFrame): until then the device keeps what is asked of it.
    audio::AudioSystem::Install(
        w, device ? audio::OpenAudioDeviceWhenLoaded() : std::make_unique<audio::NullAudioDevice>(),
        resources.Root().string());

    services::HttpRemoteConfigDef rc;
    rc.Url = RemoteConfigUrl(resources.Root());
    if (!dataFolder.empty()) rc.PersistFile = (dataFolder / "remote_config.json").string();
    w.SetService<services::RemoteConfig>(
        std::make_unique<services::HttpRemoteConfig>(w.Queue(), rc));
    auto events = std::make_shared<services::EventLog>(EventLogPath());
    events->SetEcho(PlatformEventEcho());
    w.SetService<services::Analytics>(std::make_unique<services::EventLogAnalytics>(events));
    w.SetService<services::Attribution>(std::make_unique<services::EventLogAttribution>(events));
    InstallAdServices(w, options.Get("--ads", "off"), options.Seed, resources.Root().string());

    impl->Scene = std::make_unique<render::SceneRenderer>(*impl->Renderer);
    if (impl->Sdl && impl->Sdl->IsWindowed()) {
        render::SdlRenderer* sdl = impl->Sdl;
        PointerInput* pointer = w.GetService<PointerInput>();
        ui::EventSystem* events2 = ui::EventSystem::Get(w);
        SdlEventSinks sinks;
        sinks.Pointer = pointer;
        sinks.WindowToScreen = [sdl](Vec2 p) { return sdl->WindowToScreen(p); };
        sinks.NormalizedToScreen = [sdl](Vec2 p) { return sdl->NormalizedToScreen(p); };
        sinks.Pause = [&w](bool paused) {
            // A phone may kill a paused game without another word: settings still waiting for
            // the disk (it was full) get another chance now.
            if (paused) {
                if (auto* store = w.GetService<KeyValueStore>()) store->Save();
            }
            w.QueueApplicationPause(paused);
        };
        sinks.Focus = [&w](bool focused) { w.QueueApplicationFocus(focused); };
        sinks.TextInput = [events2](const std::string& text) { events2->SubmitText(text); };
        sinks.Edit = [events2](EditKey key) {
            if (key == EditKey::Backspace) events2->SubmitKey(ui::UiKey::Backspace);
            if (key == EditKey::Enter) events2->SubmitKey(ui::UiKey::Enter);
        };
        BackButton* back = w.GetService<BackButton>();
        sinks.Back = [back] { back->Press(); };
        impl->Pump = std::make_unique<SdlEventPump>(std::move(sinks));
    }
}

namespace {

// Why a folder given on the command line cannot take files, or empty when it can.
std::string UnwritableFolder(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return "not a folder (missing, or a file is in the way)";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return std::string("cannot write there: ") + std::strerror(errno);
    return {};
}

// Paths named on the command line are checked before anything runs: a run that cannot keep its
// data or write its screenshot would otherwise end "successfully" with nothing to show.
bool CheckCommandLinePaths(const AppOptions& options) {
    if (!options.DataDir.empty()) {
        FolderResult made = EnsureFolder(fs::absolute(options.DataDir));
        std::string why = made.Ok ? UnwritableFolder(fs::absolute(options.DataDir)) : made.Error;
        if (!why.empty()) {
            log::Error("--data-dir " + options.DataDir + ": " + why);
            return false;
        }
    }
    if (!options.ScreenshotFile.empty()) {
        fs::path parent = fs::absolute(options.ScreenshotFile).parent_path();
        std::error_code ec;
        std::string why = fs::is_directory(options.ScreenshotFile, ec) ? "it is a folder"
                                                                       : UnwritableFolder(parent);
        if (!why.empty() && why != "it is a folder")
            why = "its folder " + parent.string() + ": " + why;
        if (!why.empty()) {
            log::Error("--screenshot " + options.ScreenshotFile + ": " + why);
            return false;
        }
    }
    return true;
}

}  // namespace

bool Application::Boot() {
    if (!CheckCommandLinePaths(options)) return false;
    if (!OpenDisplay()) return false;
    InstallServices();
    if (!options.ReplayFile.empty()) {
        InputScriptResult script = LoadInputScript(options.ReplayFile);
        if (!script.Ok) return false;  // the loader has logged the reason, once
        render::PixelSize s = impl->Renderer->ScreenSize();
        ScriptPlayerDef def;
        def.ScreenSize = {static_cast<float>(s.Width), static_cast<float>(s.Height)};
        World* w = world.get();
        def.WorldToScreen = [w, def](Vec2 p) {
            if (Camera* cam = Camera::Main(*w)) return cam->WorldToScreenPoint(Vec3(p)).xy();
            return DefaultWorldToScreen(def.ScreenSize)(p);
        };
        def.StartFrame = 1;
        impl->Script = std::make_unique<ScriptPlayer>(std::move(script.Script), def);
    }
    if (!options.Scene.empty()) {
        auto* loader = world->GetService<TemplateLoader>();
        if (!loader->LoadScene(*world, options.Scene)) {
            log::Error("the scene " + options.Scene + " could not be loaded (see the lines above)");
            return false;
        }
    }
    if (OnBooted) OnBooted(*this);
    impl->LastFrame = std::chrono::steady_clock::now();
    return true;
}

float Application::FrameDt() {
    if (options.FixedDt > 0) return options.FixedDt;
    if (options.Display != Backend::Window) return 1.0f / 60.0f;
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - impl->LastFrame).count();
    impl->LastFrame = now;
    return dt;
}

void Application::StepFrame() {
    ++frame;
    // Only a window plays sound. Its mixer library (with its codecs, dozens of shared libraries)
    // loads on a worker once the first frame is on the screen, rather than competing with it
    // for the cores and the dynamic loader's lock; a run of one frame never loads it.
    if (frame == 2 && options.Display == Backend::Window) audio::PreloadAudioBackend();
    if (impl->Pump && !impl->Pump->Poll()) quit = true;
    PointerInput& pointer = Pointer();
    if (impl->Script) impl->Script->Feed(frame, pointer);
    pointer.BeginFrame();
    render::PixelSize s = impl->Renderer->ScreenSize();
    if (Screen* screen = world->GetService<Screen>()) *screen = Screen{s.Width, s.Height};

    world->Step(FrameDt());

    if (options.Display != Backend::Headless) {
        impl->Scene->Render(*world);
        if (frame == options.ScreenshotFrame && !options.ScreenshotFile.empty()) {
            if (SaveScreenshot(options.ScreenshotFile)) {
                log::Info("screenshot of frame " + std::to_string(frame) + " written to " +
                          options.ScreenshotFile);
            } else {
                Quit(1);  // the run was for the picture; without it, it failed
            }
        }
        impl->Renderer->Present();
    }
    if (OnFrameEnd) OnFrameEnd(*this);
    if (options.Frames > 0 && frame >= options.Frames) quit = true;
}

bool Application::SaveScreenshot(const std::string& file) {
    if (!impl->Renderer) return false;
    if (!impl->Renderer->SavePng(file)) {
        log::Error("could not write the screenshot " + file);
        return false;
    }
    return true;
}

int Application::Run() {
    FrameLoopSinks sinks;
    sinks.Pause = [this](bool paused) {
        // Settings still waiting for the disk (it was full) get another chance before a pause.
        if (paused) SaveSettings();
        world->QueueApplicationPause(paused);
    };
    return RunFrameLoop(
        [this] {
            if (quit) return false;
            StepFrame();
            return !quit;
        },
        [this] {
            // Settings whose write failed (a full disk) are written again before the game ends.
            SaveSettings();
            return exitCode;
        },
        std::move(sinks));
}

void Application::SaveSettings() {
    if (auto* store = world->GetService<KeyValueStore>()) store->Save();
}

void Application::Quit(int code) {
    quit = true;
    exitCode = code;
}

}  // namespace aha::app
