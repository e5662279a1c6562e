#pragma once
// A fixture level of tests/fixtures/zones_drawpath played in the game rig, with helpers that
// press, drag and release in world units and a record of every report of the level's first
// draw-path zone.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "engine/core/math.h"

namespace aha::game {
class DrawPathZoneController;
class GameplayController;
namespace testing {
class GameRig;
}
}  // namespace aha::game
namespace aha::render {
class LineRenderer;
}

namespace aha::drawpath_test {

struct ZoneReport {
    bool Cleared = false;
    int ZoneId = -1;
    bool operator==(const ZoneReport&) const = default;
};

class DrawPathLevel {
public:
    // Boots the fixture scene and opens Classic level `number` of the fixture assets.
    explicit DrawPathLevel(int number, app::Backend display = app::Backend::Headless,
                           const std::string& scene = "Scenes/Game");
    ~DrawPathLevel();

    app::Application& App();
    World& GetWorld() { return App().GetWorld(); }
    game::GameplayController& Gameplay();
    game::DrawPathZoneController& Zone();
    render::LineRenderer& DrawLine();

    // One frame each. Points are world units.
    void Down(Vec2 p);
    void Move(Vec2 p);
    void Up();
    void Frames(int n);
    // Down at the first point, moves along the others in steps of at most `step`, and up after
    // the last. Returns the names of the checkpoints the zone had met just before the release.
    std::vector<std::string> Stroke(const std::vector<Vec2>& path, float step = 0.1f);
    // Moves along a path from where the pointer is, in steps of at most `step` (no press).
    void Slide(const std::vector<Vec2>& path, float step = 0.1f);

    // Names of the checkpoints the stroke in progress has met.
    std::vector<std::string> PassedNames();

    const std::vector<ZoneReport>& Reports() const { return reports; }
    int Wins() const { return wins; }
    int Vibrations();

private:
    std::unique_ptr<game::testing::GameRig> rig;
    std::vector<ZoneReport> reports;
    int wins = 0;
    Vec2 last;
};

// A fresh data folder per call, so parallel test processes never share a settings store.
std::string FreshDataFolder();
// The fixture assets of this suite with their generated scenes ("Scenes/Game", and
// "Scenes/NoDrawLine" without the gameplay controller's stroke line).
std::string FixtureAssets();

}  // namespace aha::drawpath_test
