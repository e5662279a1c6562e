// aha_compass: the measuring program behind scripts/perf.sh. Each subcommand does one row's
// work once, in this process, and prints one number (microseconds unless it says otherwise) on
// stdout; `pair` runs two commands interleaved and prints both medians. perf.sh builds the
// table of ratios from those.
//
//   pair ROUNDS wall|rss|out -- A ... ++ B ...   medians of A and B, run alternately (the order
//                                                flips every round so neither side always goes
//                                                first); wall: ms from spawn to exit; rss: peak
//                                                MiB; out: the last number A or B printed
//   physics query|scan|circle-query|circle-scan  µs per query over 1,000 colliders
//   json FOLDER N           parse the level's template and the skeletons it names (floor)
//   level FOLDER N cold|revisit   create the level headless: first visit / after another level
//   frame FOLDER N [window] offscreen 1080 x 1920 frame of the level playing, median ms (window:
//                           in a 1080 x 1920 window, drawn by the GPU driver, under xvfb-run)
//   scratch FOLDER N [window]  the same while its solution plays, of the frames moving a finger
//                           that is down (a stroke being drawn or scratched), median ms
//   loading                 offscreen loading-screen frame, median ms
//   logic FOLDER N          worst frame (µs) while the level's solution plays headless
//   switch FOLDER N [typical] [offscreen]  worst frame (ms) of the switches to levels 2..N in a
//                              window (or drawn offscreen by the software renderer)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/application.h"
#include "app/level_runner.h"
#include "bench/physics/busy_scene.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/input_script.h"
#include "engine/render/renderer.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/remote_config_manager.h"
#include "game/game_components.h"
#include "game/ui/home_screen_components.h"

extern char** environ;

namespace {

using namespace aha;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

fs::path Assets() {
    return fs::path(AHA_SOURCE_DIR) / "assets";
}

// ---- pair -----------------------------------------------------------------------------------

struct RunResult {
    double WallMs = 0;
    double RssMiB = 0;
    double Out = 0;
    bool Ok = false;
};

RunResult RunOnce(const std::vector<std::string>& cmd) {
    RunResult r;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    argv.reserve(cmd.size() + 1);
    for (const auto& a : cmd) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    Clock::time_point start = Clock::now();
    int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (err != 0) {
        close(pipeFds[0]);
        std::fprintf(stderr, "compass: cannot start %s\n", argv[0]);
        return r;
    }
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Clock::time_point end = Clock::now();
    r.WallMs = Micros(start, end) / 1000;
    r.RssMiB = static_cast<double>(usage.ru_maxrss) / 1024;
    std::istringstream words(out);
    for (std::string w; words >> w;) {
        char* e = nullptr;
        double v = std::strtod(w.c_str(), &e);
        if (e && *e == 0) r.Out = v;
    }
    r.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!r.Ok) std::fprintf(stderr, "compass: %s exited with status %d\n", argv[0], status);
    return r;
}

int Pair(const std::vector<std::string>& args) {
    if (args.size() < 5) return 2;
    int rounds = std::atoi(args[0].c_str());
    const std::string& metric = args[1];
    std::vector<std::string> a, b;
    bool second = false;
    for (size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "++")
            second = true;
        else
            (second ? b : a).push_back(args[i]);
    }
    std::vector<double> va, vb;
    auto pick = [&](const RunResult& r) {
        return metric == "rss" ? r.RssMiB : metric == "out" ? r.Out : r.WallMs;
    };
    for (int i = 0; i < rounds; ++i) {
        bool aFirst = i % 2 == 0;
        RunResult ra, rb;
        if (aFirst) ra = RunOnce(a);
        rb = RunOnce(b);
        if (!aFirst) ra = RunOnce(a);
        if (!ra.Ok || !rb.Ok) return 1;
        va.push_back(pick(ra));
        vb.push_back(pick(rb));
    }
    std::printf("%.4g %.4g\n", Median(va), Median(vb));
    return 0;
}

// ---- physics ---------------------------------------------------------------------------------

using physics::BusyScene;

constexpr int kMask = (1 << 6) | (1 << 7) | (1 << 8);

// The naive scan: for every collider on a wanted layer, its object's world pose read afresh and
// the point (or circle) tested against its shape in the object's frame. No broadphase, no cache.
size_t NaiveScan(BusyScene& scene, Vec2 p, float radius) {
    size_t found = 0;
    for (GameObject* o : scene.objects) {
        if (!(kMask & (1 << o->Layer))) continue;
        Affine2 m = o->GetTransform().LocalToWorld();
        Vec3 local = m.Inverse().Apply(Vec3{p.x, p.y, 0});
        Vec2 q = local.xy();
        float r = radius / BusyScene::kUnit;
        if (auto* box = o->GetComponent<physics::BoxCollider2D>()) {
            Vec2 h = box->Size * 0.5f;
            Vec2 d{std::max(std::abs(q.x) - h.x, 0.0f), std::max(std::abs(q.y) - h.y, 0.0f)};
            found += d.Length() <= r;
        } else if (auto* circle = o->GetComponent<physics::CircleCollider2D>()) {
            found += q.Length() <= circle->Radius + r;
        } else if (auto* poly = o->GetComponent<physics::PolygonCollider2D>()) {
            // Crossing test over the outline (points within r of an edge count too).
            const std::vector<Vec2>& pts = poly->Points;
            bool inside = false;
            float nearest = 1e30f;
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                Vec2 a = pts[i], b = pts[j];
                if ((a.y > q.y) != (b.y > q.y) &&
                    q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
                Vec2 ab = b - a;
                float t = std::clamp(Vec2::Dot(q - a, ab) / std::max(Vec2::Dot(ab, ab), 1e-12f),
                                     0.0f, 1.0f);
                nearest = std::min(nearest, (a + ab * t - q).Length());
            }
            found += inside || nearest <= r;
        }
    }
    return found;
}

int Physics(const std::string& what) {
    BusyScene scene;
    physics::PhysicsWorld& world = physics::PhysicsWorld::Of(scene.world);
    world.SyncTransforms();
    bool circle = what.rfind("circle", 0) == 0;
    bool scan = what.find("scan") != std::string::npos;
    float radius = circle ? 0.2f : 0;
    constexpr int kQueries = 4000;
    size_t found = 0;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kQueries; ++i) {
        Vec2 p = scene.probes[size_t(i) % scene.probes.size()];
        if (scan)
            found += NaiveScan(scene, p, radius);
        else if (circle)
            found += world.OverlapCircle(p, radius, kMask).size();
        else
            found += world.OverlapPoint(p, kMask).size();
    }
    double us = Micros(start, Clock::now()) / kQueries;
    std::fprintf(stderr, "%zu hits\n", found);
    std::printf("%.4f\n", us);
    return 0;
}

// ---- levels ------------------------------------------------------------------------------------

game::TypeLevel ModeOf(const std::string& folder) {
    return folder == "LevelsIQ" ? game::TypeLevel::IQ : game::TypeLevel::Classic;
}

// A booted game with its store and event log in a folder of its own, removed at the end.
struct Game {
    fs::path data;
    std::unique_ptr<app::Application> app;
    bool ok = false;

    Game(app::Backend backend, const std::string& folder,
         const std::string& scene = "Scenes/Game") {
        data =
            fs::temp_directory_path() / ("aha-compass-" + std::to_string(std::random_device{}()));
        app::AppOptions options;
        options.Display = backend;
        options.AssetsDir = Assets().string();
        options.DataDir = data.string();
        options.Scene = scene;
        options.Width = 1080;
        options.Height = 1920;
        app = std::make_unique<app::Application>(options);
        app->RegisterComponents = [](ComponentRegistry& r) { game::RegisterGameComponents(r); };
        ok = app->Boot();
        if (!ok) return;
        if (folder == "Levelss") game::RemoteConfigManager::Ins()->IsChangeLevel = true;
        game::DynamicDataController::Ins()->typeLevel = ModeOf(folder);
        app->StepFrame();
    }
    ~Game() {
        app.reset();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    game::GameplayController& Gameplay() { return *game::GameplayController::Ins(); }
};

// The floor of level creation: read and parse the level's file and every JSON file it names
// ("Skeletons/Level1", or "Levels/Level6" from an alternate level), following names recursively,
// each file once.
int Json(const std::string& folder, int number) {
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    static const std::regex named("\"([A-Za-z0-9_]+/[A-Za-z0-9_/.-]+)\"");
    Clock::time_point start = Clock::now();
    std::vector<std::string> pending{folder + "/Level" + std::to_string(number)}, seen;
    size_t size = 0, files = 0;
    while (!pending.empty()) {
        std::string name = pending.back();
        pending.pop_back();
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        fs::path file = Assets() / (name + ".json");
        if (!fs::is_regular_file(file)) continue;
        std::string text = read(file);
        ++files;
        size += nlohmann::json::parse(text, nullptr, true, true).size();
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it)
            pending.push_back((*it)[1].str());
    }
    double us = Micros(start, Clock::now());
    std::fprintf(stderr, "%zu files, %zu\n", files, size);
    std::printf("%.2f\n", us);
    return 0;
}

int Level(const std::string& folder, int number, const std::string& how) {
    log::SetStderrEnabled(false);
    Game game(app::Backend::Headless, folder);
    if (!game.ok) return 1;
    Resources& resources = *game.app->GetWorld().GetService<Resources>();
    if (how == "revisit") {
        game.Gameplay().CreateLevel(number);
        game.app->StepFrame();
        game.Gameplay().CreateLevel(number == 1 ? 2 : 1);
        game.app->StepFrame();
    } else {
        resources.ClearCache();
    }
    Clock::time_point start = Clock::now();
    game.Gameplay().CreateLevel(number);
    game.app->StepFrame();
    double us = Micros(start, Clock::now());
    if (!game.Gameplay().CurLevel || game.Gameplay().CurLevelId != number) return 1;
    std::printf("%.2f\n", us);
    return 0;
}

// Median of `count` frames after `warm` frames.
double MedianFrameMs(app::Application& app, int warm, int count) {
    for (int i = 0; i < warm; ++i) app.StepFrame();
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        Clock::time_point start = Clock::now();
        app.StepFrame();
        ms.push_back(Micros(start, Clock::now()) / 1000);
    }
    return Median(ms);
}

// The level runner's game (what `aha --mode ... --level N` plays), its data in a folder of its
// own that goes with it.
struct RunnerGame {
    fs::path data;
    std::unique_ptr<app::Application> app;
    bool ok = false;

    RunnerGame(app::Backend backend, const std::string& folder, int number, bool replay) {
        data =
            fs::temp_directory_path() / ("aha-compass-" + std::to_string(std::random_device{}()));
        app::AppOptions options;
        options.Display = backend;
        options.AssetsDir = Assets().string();
        options.DataDir = data.string();
        options.Width = 1080;
        options.Height = 1920;
        if (replay) {
            options.ReplayFile =
                (Assets() / folder / ("Level" + std::to_string(number) + ".solution.json"))
                    .string();
        }
        app = std::make_unique<app::Application>(options);
        app->RegisterComponents = [](ComponentRegistry& r) { game::RegisterGameComponents(r); };
        app::LevelRunnerOptions runner;
        runner.Iq = folder == "LevelsIQ";
        runner.AlternateLevels = folder == "Levelss";
        runner.Level = number;
        runner.ExpectWin = replay;
        app::InstallLevelRunner(*app, runner);
        ok = app->Boot();
    }
    ~RunnerGame() {
        app.reset();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
};

int Frame(const std::string& folder, int number, app::Backend backend) {
    log::SetStderrEnabled(false);
    RunnerGame game(backend, folder, number, false);
    if (!game.ok) return 1;
    double ms = MedianFrameMs(*game.app, 10, 21);
    if (auto* renderer = game.app->GetWorld().GetService<render::Renderer>()) {
        const render::RenderStats& stats = renderer->Stats();
        std::fprintf(stderr, "%d draws, %d triangles, %d layers, %d CPU passes\n", stats.DrawCalls,
                     stats.Triangles, stats.Layers, stats.CpuPasses);
    }
    if (const char* shot = std::getenv("AHA_COMPASS_SHOT")) game.app->SaveScreenshot(shot);
    std::printf("%.3f\n", ms);
    return 0;
}

int Scratch(const std::string& folder, int number, app::Backend backend) {
    log::SetStderrEnabled(false);
    RunnerGame game(backend, folder, number, true);
    if (!game.ok) return 1;
    // The script's frames that move a finger that is down; script frame 0 plays at frame 1.
    InputScriptResult script = LoadInputScript(game.app->Options().ReplayFile);
    if (!script.Ok) return 1;
    std::vector<long> moving;
    bool down = false;
    for (const ScriptEvent& e : script.Script.Events) {
        if (e.Kind == PointerEventKind::Move && down) moving.push_back(e.Frame + 1);
        down = e.Kind == PointerEventKind::Up ? false : e.Kind == PointerEventKind::Down || down;
    }
    if (moving.empty()) return 1;
    std::vector<double> ms;
    while (!game.app->QuitRequested() && game.app->FrameCount() <= moving.back()) {
        bool counted = std::binary_search(moving.begin(), moving.end(), game.app->FrameCount());
        Clock::time_point start = Clock::now();
        game.app->StepFrame();
        if (counted) ms.push_back(Micros(start, Clock::now()) / 1000);
    }
    if (ms.empty()) return 1;
    std::fprintf(stderr, "%zu scratch frames\n", ms.size());
    std::printf("%.3f\n", Median(ms));
    return 0;
}

int Loading() {
    log::SetStderrEnabled(false);
    game::GameplayController::BootScreens = game::BootScreens;
    Game game(app::Backend::Offscreen, "Levels");
    if (!game.ok) return 1;
    // The loading bar fills over 1.5 s (90 frames): 21 frames after 5 lie well inside it.
    std::printf("%.3f\n", MedianFrameMs(*game.app, 5, 21));
    return 0;
}

// The level switch in a window: level N is playing, the next one is created, and the worst of
// that frame and the two after it (the first draw of the new level: pictures rasterised and
// uploaded) is taken, for every switch from level 1 up to level N; prints the worst, in ms.
// With "typical", prints instead the median frame of the same window while level 1 plays. With
// "offscreen" the frames are drawn by the software renderer instead, so that what the switch
// costs the game can be told from a software GL that takes a whole refresh for any frame.
int Switch(const std::string& folder, int last, bool printTypical, bool offscreen) {
    log::SetStderrEnabled(false);
    Game game(offscreen ? app::Backend::Offscreen : app::Backend::Window, folder);
    if (!game.ok) return 1;
    // Without the screens, levels go into the scene's own level parent, as for the level runner:
    // a level created at the scene's root lies outside every canvas and is never drawn.
    if (!game.Gameplay().levelParent) {
        if (GameObject* parent = game.app->GetWorld().Find("LevelParent"))
            game.Gameplay().levelParent = &parent->GetTransform();
    }
    game.Gameplay().CreateLevel(1);
    double typical = MedianFrameMs(*game.app, 30, 21);
    double worst = 0;
    int worstLevel = 0;
    for (int n = 2; n <= last; ++n) {
        game.Gameplay().CreateLevel(n);
        for (int i = 0; i < 3; ++i) {
            Clock::time_point start = Clock::now();
            game.app->StepFrame();
            double ms = Micros(start, Clock::now()) / 1000;
            if (ms > worst) worst = ms, worstLevel = n;
        }
        if (game.Gameplay().CurLevelId != n) return 1;
        const render::Renderer* renderer = game.app->GetWorld().GetService<render::Renderer>();
        if (!renderer || renderer->Stats().DrawCalls == 0) {
            std::fprintf(stderr, "compass: level %d drew nothing; no switch was measured\n", n);
            return 1;
        }
        MedianFrameMs(*game.app, 10, 0);  // settle before the next switch
    }
    std::fprintf(stderr, "worst switch: to level %d (%.2f ms); typical frame %.2f ms\n", worstLevel,
                 worst, typical);
    std::printf("%.3f\n", printTypical ? typical : worst);
    return 0;
}

int Logic(const std::string& folder, int number) {
    log::SetStderrEnabled(false);
    double worst = 0;
    RunnerGame game(app::Backend::Headless, folder, number, true);
    if (!game.ok) return 1;
    // Frames run back to back here, far faster than 60 Hz; no player wins within a tenth of a
    // second of the start, which is when the store syncs its fresh log on a worker thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The first frame creates the level: that is the level-creation row, not a play frame.
    game.app->StepFrame();
    long worstFrame = 0;
    while (!game.app->QuitRequested()) {
        Clock::time_point start = Clock::now();
        game.app->StepFrame();
        double us = Micros(start, Clock::now());
        if (us > worst) worst = us, worstFrame = game.app->FrameCount();
    }
    std::fprintf(stderr, "worst at frame %ld of %ld\n", worstFrame, game.app->FrameCount());
    if (game.app->ExitCode() != 0) return 1;
    std::printf("%.1f\n", worst);
    return 0;
}

}  // namespace

static int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fprintf(
            stderr,
            "usage: aha_compass pair|physics|json|level|frame|scratch|loading|logic|switch ...\n"
            "       (switch FOLDER N [typical] [offscreen]; frame|scratch FOLDER N [window]; the\n"
            "       rest: see the top of compass.cpp)\n");
        return 2;
    }
    const std::string& what = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    auto arg = [&](size_t i) { return i < rest.size() ? rest[i] : std::string(); };
    auto num = [&](size_t i) { return std::atoi(arg(i).c_str()); };
    if (what == "pair") return Pair(rest);
    if (what == "physics") return Physics(arg(0));
    if (what == "json") return Json(arg(0), num(1));
    if (what == "level") return Level(arg(0), num(1), arg(2));
    const app::Backend drawn = arg(2) == "window" ? app::Backend::Window : app::Backend::Offscreen;
    if (what == "frame") return Frame(arg(0), num(1), drawn);
    if (what == "scratch") return Scratch(arg(0), num(1), drawn);
    if (what == "loading") return Loading();
    if (what == "logic") return Logic(arg(0), num(1));
    if (what == "switch") {
        auto has = [&](const char* word) {
            return std::find(rest.begin(), rest.end(), word) != rest.end();
        };
        return Switch(arg(0), num(1), has("typical"), has("offscreen"));
    }
    std::fprintf(stderr, "aha_compass: unknown command %s\n", what.c_str());
    return 2;
}

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "aha_compass: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "aha_compass: unknown error\n");
    }
    return 1;
}
