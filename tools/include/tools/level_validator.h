#pragma once
// The level validator: loads every level template of every level folder and checks what the game
// needs of a level that the template format alone cannot say (zone ids, collider layers, step
// animations, the skeleton's animations, each zone kind's own data). Used by `aha
// --validate-levels` and by the tests.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace aha {
class GameObject;
class World;
}  // namespace aha

namespace aha::game {
class LevelController;
class ZoneController;
}  // namespace aha::game

namespace aha::tools {

struct LevelProblem {
    std::string File;    // "Levels/Level3.json"
    std::string Object;  // path of the object in the level, "Level3/Zone0/Touch"
    std::string Message;
    std::string Text() const;  // "Levels/Level3.json: Level3/Zone0/Touch: message"
};

// Checks one zone kind's own data; registered per zone type name.
using ZoneCheck = std::function<void(game::ZoneController& zone,
                                     const std::function<void(GameObject&, std::string)>& report)>;

// Checks a whole level; `file` names it as the problems do ("Levels/Level1.json").
using LevelCheck = std::function<void(const std::string& file, game::LevelController& level,
                                      const std::function<void(GameObject&, std::string)>& report)>;

struct ValidatorOptions {
    std::string AssetsDir;  // the assets root
    // Folders and the scene whose DynamicDataController gives the level totals.
    std::vector<std::string> Folders = {"Levels", "Levelss", "LevelsIQ"};
    std::string Scene = "Scenes/Game";
    bool RequireSolutions = true;  // LevelN.solution.json beside every LevelN.json
    // What the tutorial hand needs of the first levels (tutorial_checks.h); fixture roots whose
    // first levels show other things switch it off.
    bool TutorialLevels = true;
    // Where the level runs keep their store and event log (--data-dir). Empty: a private folder
    // made for this validator and removed with it, never a fixed name others could share.
    std::string DataDir;
};

class LevelValidator {
public:
    explicit LevelValidator(ValidatorOptions options);

    // Adds the checks of one zone kind (by its registered type name).
    void AddZoneCheck(std::string zoneType, ZoneCheck check);
    // Adds a check run on every level after its zone checks.
    void AddLevelCheck(LevelCheck check);
    const ValidatorOptions& Options() const { return options; }

    // Every problem of every level (empty when all is well).
    std::vector<LevelProblem> ValidateAll();
    // The problems of one level template ("Levels/Level3").
    std::vector<LevelProblem> ValidateLevel(const std::string& path);

private:
    struct Totals {
        int Classic = -1;
        int Iq = -1;
    };
    Totals ReadTotals(std::vector<LevelProblem>& out);
    void CheckLevel(World& world, GameObject& root, const std::string& file,
                    std::vector<LevelProblem>& out);

    const std::string& DataDir();

    ValidatorOptions options;
    std::vector<std::pair<std::string, ZoneCheck>> zoneChecks;
    std::vector<LevelCheck> levelChecks;
    std::shared_ptr<const std::string>
        scratch;  // the private data folder, removed with the last copy
};

// The validator with every shipped zone kind's checks installed.
LevelValidator MakeGameValidator(ValidatorOptions options);

// `aha --validate-levels`: prints one line per problem and returns the exit code (0: none).
// `dataDir` is the --data-dir of the command line (empty: a private temporary folder).
int RunLevelValidator(const std::string& assetsDir, const std::string& dataDir = {});

// The step numbers an unordered level of `zoneCount` zones can play, over every solving order.
std::vector<int> UnorderedStepNumbers(int zoneCount);

}  // namespace aha::tools
