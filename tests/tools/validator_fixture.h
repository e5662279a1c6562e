#pragma once
// Runs the level validator over a fixture assets root (tests/fixtures/<root>/, levels in its
// Levels folder) and looks at the problem lines it reports.

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/fixture_assets.h"
#include "tools/level_validator.h"

namespace aha::tools::test {

// A copy of the fixture root tests/fixtures/<root> whose scene is the shipped one's game data
// with the root's own level totals (the validator reads nothing else of the scene). It lives
// until the test process ends.
inline std::string ValidatorRoot(const std::string& root) {
    // Classic and IQ levels of each root.
    static const std::map<std::string, std::pair<int, int>> totals = {
        {"validator", {4, 0}},          {"validator_authoring", {9, 0}},
        {"validator_drawpath", {4, 0}}, {"validator_erase", {6, 0}},
        {"validator_fall", {6, 0}},     {"validator_move", {7, 0}},
        {"validator_scan", {5, 0}},     {"validator_tutorial", {2, 1}}};
    static std::map<std::string, std::string> made;
    auto it = made.find(root);
    if (it != made.end()) return it->second;
    auto counts = totals.find(root);
    if (counts == totals.end()) throw std::runtime_error("no level totals for fixture " + root);
    game::testing::ScenePatch scene{.Only = {"GameData"},
                                    .Fields = {{"GameData/DynamicDataController",
                                                {{"TotalLevelNum", counts->second.first},
                                                 {"TotalLevelIQNum", counts->second.second}}}}};
    return made[root] = game::testing::AssetsUntilExit(root, {scene});
}

inline std::vector<std::string> ValidateFixtureRoot(const std::string& root) {
    ValidatorOptions options;
    options.AssetsDir = ValidatorRoot(root);
    options.Folders = {"Levels"};
    options.TutorialLevels = false;  // fixture levels 1 and 2 show other things
    std::vector<std::string> lines;
    for (const LevelProblem& p : MakeGameValidator(options).ValidateAll())
        lines.push_back(p.Text());
    return lines;
}

inline bool AnyContains(const std::vector<std::string>& lines, std::string_view fragment) {
    for (const auto& l : lines) {
        if (l.find(fragment) != std::string::npos) return true;
    }
    return false;
}

// The lines about one file ("Levels/Level3.json").
inline std::vector<std::string> LinesOf(const std::vector<std::string>& lines,
                                        const std::string& file) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        if (l.rfind(file + ":", 0) == 0) out.push_back(l);
    }
    return out;
}

}  // namespace aha::tools::test
