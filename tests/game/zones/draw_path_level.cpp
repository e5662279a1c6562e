/*
 * Plays a draw-path level one frame at a time through the application's pointer input. The
 * constructor boots the rig, creates the level and wraps the zone's end callback, so that a report
 * is recorded before the level reacts to it. Down, Move and Up turn a world point into a screen
 * point, hand it to the pointer and step one frame; Slide and Stroke are built on them. The field
 * `last` links these calls: Slide starts from it and Up releases there. Gameplay, Zone and
 * DrawLine look their object up on each call and throw when it is absent.
 */
#include "tests/game/zones/draw_path_level.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <cmath>
#include <filesystem>

#include "engine/assets/component_registry.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/platform/pointer_input.h"
#include "engine/platform/vibrator.h"
#include "engine/render/line_renderer.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/game_components.h"
#include "game/zones/draw_path_zone_components.h"
#include "game/zones/draw_path_zone_controller.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/game/game_rig.h"

namespace aha::drawpath_test {

namespace {

std::vector<game::testing::ScenePatch> DrawPathScenes() {
    game::testing::ScenePatch noLine = game::testing::GameplayScene(6, 1);
    noLine.Scene = "Scenes/NoDrawLine";
    noLine.Without.push_back("GameplayController/DrawLine");
    // The field is set to null as well, so the controller does not refer to the object dropped
    // above.
    noLine.Fields.push_back({"GameplayController/GameplayController", {{"DrawLine", nullptr}}});
    return {game::testing::GameplayScene(6, 1), noLine};
}

}  // namespace

std::string FixtureAssets() {
    // Being static, the assets are prepared on the first call only; later calls in the process
    // return the same path.
    static const std::string path =
        game::testing::AssetsUntilExit("zones_drawpath", DrawPathScenes());
    return path;
}

std::string FreshDataFolder() {
    static std::atomic<int> counter{0};
    // The process id keeps parallel processes apart and the counter separates calls within one.
    // Ids get reused, so a leftover folder of the same name is removed first.
    std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) /
        ("aha-drawpath-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    aha::test::RemoveAtExit(dir);
    return dir.string();
}

DrawPathLevel::DrawPathLevel(int number, app::Backend display, const std::string& scene)
    : rig(std::make_unique<game::testing::GameRig>(
          game::testing::RigOptions{.Fixture = "zones_drawpath",
                                    .Scenes = DrawPathScenes(),
                                    .Scene = scene,
                                    .Register = game::RegisterDrawPathZoneComponents,
                                    .Display = display})) {
    // The rig's first frame has run: every scene object started, the game data read the store.
    rig->CountWins(wins);
    game::GameplayController& gc = Gameplay();
    // The level has to exist before Zone() is called, which throws if the world holds no draw-path
    // zone.
    gc.CreateLevel(number);
    game::DrawPathZoneController& zone = Zone();
    auto level = zone.OnZoneEndCheck;
    // The earlier handler is captured by value and still called, so wins and failures take their
    // normal course after the report is stored.
    zone.OnZoneEndCheck = [this, level](bool cleared, int zoneId) {
        reports.push_back({cleared, zoneId});
        if (level) level(cleared, zoneId);
    };
    rig->Frames(1);  // the level's components start
}

// Defined here because the header only forward-declares GameRig, and unique_ptr needs the complete
// type to delete it.
DrawPathLevel::~DrawPathLevel() = default;

app::Application& DrawPathLevel::App() {
    return rig->App();
}

game::GameplayController& DrawPathLevel::Gameplay() {
    game::GameplayController* gc = game::GameplayController::Ins();
    if (!gc) throw std::runtime_error("the fixture scene has no gameplay controller");
    return *gc;
}

game::DrawPathZoneController& DrawPathLevel::Zone() {
    auto* zone = GetWorld().FindObjectOfType<game::DrawPathZoneController>(true);
    if (!zone) throw std::runtime_error("the fixture level has no draw-path zone");
    return *zone;
}

render::LineRenderer& DrawPathLevel::DrawLine() {
    render::LineRenderer* line = Gameplay().DrawLine.Get();
    if (!line) throw std::runtime_error("the fixture scene has no DrawLine");
    return *line;
}

namespace {

Vec2 ToScreen(World& world, Vec2 p) {
    Camera* cam = Camera::Main(world);
    // Without a main camera the world point is passed on unchanged.
    return cam ? cam->WorldToScreenPoint(Vec3(p)).xy() : p;
}

// The points from `from` along `path`, each segment cut into equal steps of at most `step`.
std::vector<Vec2> Subdivide(Vec2 from, const std::vector<Vec2>& path, float step) {
    std::vector<Vec2> out;
    for (Vec2 to : path) {
        float dx = to.x - from.x, dy = to.y - from.y;
        // A segment 1.89 long with step 0.1 gives 19 moves. The small subtraction stops rounding
        // from turning an exact 3 into 4, and the minimum of 1 gives a repeated point its own
        // frame. `step` must be above zero.
        int n =
            std::max(1, static_cast<int>(std::ceil(std::sqrt(dx * dx + dy * dy) / step - 1e-4f)));
        for (int i = 1; i <= n; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(n);
            out.push_back({from.x + dx * t, from.y + dy * t});
        }
        from = to;
    }
    return out;
}

}  // namespace

void DrawPathLevel::Down(Vec2 p) {
    last = p;
    App().Pointer().Down(ToScreen(GetWorld(), p));
    App().StepFrame();
}

void DrawPathLevel::Move(Vec2 p) {
    last = p;
    App().Pointer().Move(ToScreen(GetWorld(), p));
    App().StepFrame();
}

void DrawPathLevel::Up() {
    App().Pointer().Up(ToScreen(GetWorld(), last));
    App().StepFrame();
}

void DrawPathLevel::Frames(int n) {
    for (int i = 0; i < n; ++i) App().StepFrame();
}

void DrawPathLevel::Slide(const std::vector<Vec2>& path, float step) {
    // Subdivide takes `last` by value and finishes before the first Move changes it.
    for (Vec2 p : Subdivide(last, path, step)) Move(p);
}

std::vector<std::string> DrawPathLevel::Stroke(const std::vector<Vec2>& path, float step) {
    if (path.empty()) return {};
    Down(path.front());
    Slide(std::vector<Vec2>(path.begin() + 1, path.end()), step);
    // Read before Up, since the zone empties its list on release.
    std::vector<std::string> passed = PassedNames();
    Up();
    return passed;
}

std::vector<std::string> DrawPathLevel::PassedNames() {
    std::vector<std::string> names;
    for (const auto& point : Zone().PointsPassed()) {
        names.push_back(point ? point->GetGameObject().Name : "(gone)");
    }
    return names;
}

int DrawPathLevel::Vibrations() {
    Vibrator* v = GetWorld().GetService<Vibrator>();
    return v ? v->VibrateCount() : 0;
}

}  // namespace aha::drawpath_test
