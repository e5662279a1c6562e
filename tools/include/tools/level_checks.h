#pragma once
// The validator's level-wide authoring checks: what a level can get wrong beyond each zone
// kind's own data (layout against the screen's bars, pointer-blocking art, touch areas, art files,
// the scripts beside the level).

#include <functional>
#include <string>

#include "engine/core/math.h"

namespace aha {
class GameObject;
}

namespace aha::tools {

struct LevelCheckContext {
    GameObject& Root;       // the instantiated level
    std::string Path;       // "Levels/Level3"
    std::string AssetsDir;  // the assets root
    // A problem of an object of the level, and a problem of a file beside it (a script).
    std::function<void(GameObject&, std::string)> Report;
    std::function<void(const std::string& file, std::string)> ReportFile;
};

// Goals, items, slots and spots out of the top bar and the banner area.
void CheckLayout(const LevelCheckContext& context);
// The hint button's box in level canvas units, read from the gameplay screen's template
// (UI/Gameplay.json, the object named "HintButton"). Present: the file exists; Known: the box was
// read; otherwise Error says what is wrong with the file.
struct HintButtonArea {
    bool Present = false;
    bool Known = false;
    Vec2 Min{}, Max{};
    std::string Error;
};
HintButtonArea ReadHintButtonArea(const std::string& assetsDir);
// Goals, items, slots and spots out from under the hint button.
void CheckHintButton(const LevelCheckContext& context);
// Images that take the pointer away from the zones beneath them.
void CheckPointerTargets(const LevelCheckContext& context);
// Pass boxes inside their zone's touch area; apart touch areas in an unordered level.
void CheckTouchAreas(const LevelCheckContext& context);
// Sprite files that exist, polygons that can be filled.
void CheckArtFiles(const LevelCheckContext& context);
// The solution and near-miss scripts beside the level parse and begin on a zone.
void CheckScripts(const LevelCheckContext& context);

// All of the above.
void RunLevelChecks(const LevelCheckContext& context);

}  // namespace aha::tools
