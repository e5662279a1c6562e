#pragma once
// Fixture assets for tests that boot the game: the files of one folder under tests/fixtures (its
// levels, skeletons, sprites, screens) copied into a temporary folder of the test's own, with
// scenes generated from the shipped assets/Scenes/Game.json. A change to the shipped scene so
// reaches every test; what a fixture cannot feed (ads, sounds, the screens) is left out by name.
//
//     AssetsFolder assets("zones_erase",
//                          {{.Without = {"AdManager", "SoundManager"},
//                            .Fields = {{"GameData/DynamicDataController",
//                                        {{"TotalLevelNum", 5}}}}}});
//     options.AssetsDir = assets.Path().string();
//
// The folder is removed with the object. Bad overrides (an object or component the shipped
// scene does not have) throw with the path that missed, so a renamed object cannot quietly
// leave a test on a scene it did not ask for.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace aha::game::testing {

// One scene generated from the shipped game scene.
struct ScenePatch {
    // Where it is written, as a resource path ("Scenes/Game" -> Scenes/Game.json).
    std::string Scene = "Scenes/Game";
    // When not empty: the only top-level objects kept, by name, in the shipped order.
    std::vector<std::string> Only = {};
    // Objects left out, by their path of names ("AdManager", "Canvas/TutorialHand").
    std::vector<std::string> Without = {};
    // Merge patches (null removes a field) of one component's fields, addressed as
    // "<object path>/<component type>" ("GameData/DynamicDataController").
    std::vector<std::pair<std::string, nlohmann::json>> Fields = {};
    // Objects a fixture adds, appended to the children of the object at the path ("" for the
    // scene's top level).
    std::vector<std::pair<std::string, nlohmann::json>> Add = {};
};

// The shipped scene with `patch` applied. Throws std::runtime_error naming what did not match.
nlohmann::json GenerateScene(const ScenePatch& patch);

// Writes the scene `patch` generates into the assets folder `root` (at root/<Scene>.json).
void WriteScene(const std::filesystem::path& root, const ScenePatch& patch);

class AssetsFolder {
public:
    // Copies tests/fixtures/<fixture> and writes each scene of `scenes` into the copy.
    AssetsFolder(const std::string& fixture, const std::vector<ScenePatch>& scenes);
    ~AssetsFolder();
    AssetsFolder(const AssetsFolder&) = delete;
    AssetsFolder& operator=(const AssetsFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

// An AssetsFolder that lives until the test process ends, for options handed to an Application
// whose lifetime the helper that made them does not see (a level runner's). Returns its path.
std::string AssetsUntilExit(const std::string& fixture, const std::vector<ScenePatch>& scenes);

// The scene of the zone suites and the game rig: the gameplay part of the shipped scene, without
// the ads, sounds, screens, tutorial hand and fail shake, with the fixture's level counts and
// levels created under the canvas's LevelParent.
ScenePatch GameplayScene(int totalLevels, int totalIQLevels);

}  // namespace aha::game::testing
