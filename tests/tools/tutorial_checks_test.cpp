// What the tutorial hand needs of the first levels, over a small root of first levels that each
// break one of those needs: every fault is named with its file and object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/validator_fixture.h"
#include "tools/level_validator.h"

namespace aha::tools {
namespace {

using test::AnyContains;

TEST(TutorialChecks, FirstLevelsThatTheTutorialCannotPlayOnAreRejected) {
    ValidatorOptions options;
    options.AssetsDir = test::ValidatorRoot("validator_tutorial");
    options.RequireSolutions = false;
    std::vector<std::string> lines;
    for (const LevelProblem& p : MakeGameValidator(options).ValidateAll())
        lines.push_back(p.Text());
    const char* expected[] = {
        "Levels/Level1.json: Level1/Zone0/Hint: the draw tutorial traces the line on the first "
        "child of Hint",
        "Levels/Level2.json: Level2: the erase tutorial needs an ordered level",
        "Levels/Level2.json: Level2/Zone0: the erase tutorial needs Zone[0] to be an erase zone",
        "Levelss/Level1.json: Level1/Zone0: the draw tutorial needs Zone[0] to be a draw zone",
        "LevelsIQ/Level1.json: LevelIQ1/Zone0: the first IQ level shows its hint at the start; "
        "Zone[0] has no Hint",
    };
    for (const char* e : expected)
        EXPECT_TRUE(AnyContains(lines, e)) << e << "\n" << ::testing::PrintToString(lines);

    options.TutorialLevels = false;
    lines.clear();
    for (const LevelProblem& p : MakeGameValidator(options).ValidateAll())
        lines.push_back(p.Text());
    EXPECT_FALSE(AnyContains(lines, "tutorial")) << "switched off, the checks are not run";
}

}  // namespace
}  // namespace aha::tools
