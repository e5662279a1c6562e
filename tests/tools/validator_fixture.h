#pragma once
// Runs the level validator over a fixture assets root (tests/fixtures/<root>/, levels in its
// Levels folder) and looks at the problem lines it reports.

#include <string>
#include <string_view>
#include <vector>

#include "tools/level_validator.h"

namespace aha::tools::test {

inline std::vector<std::string> ValidateFixtureRoot(const std::string& root) {
    ValidatorOptions options;
    options.AssetsDir = std::string(AHA_TEST_FIXTURES) + "/" + root;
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
