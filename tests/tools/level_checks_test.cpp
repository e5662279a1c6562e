// The validator's level-wide checks over tests/fixtures/validator_authoring: one broken level per
// fault, each named with its file (or its script's) and the object at fault, and a good level
// with a near miss that passes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/validator_fixture.h"

namespace aha::tools {
namespace {

using test::ValidateFixtureRoot;

TEST(LevelChecks, EachAuthoringFaultIsOneLineNamingTheFileAndTheObject) {
    const std::vector<std::string> lines = ValidateFixtureRoot("validator_authoring");
    const char* expected[] = {
        "Levels/Level2.json: Level1/Cloud: a picture takes pointer events (RaycastTarget)",
        "Levels/Level3.json: Level1/Zone0/Pass: the pass box reaches beyond the zone's touch area",
        "Levels/Level4.json: Level1/Zone1/Touch: the touch area overlaps that of Zone0",
        "Levels/Level5.json: Level1/Bow: the image's polygon cannot be filled",
        "Levels/Level5.json: Level1/Sign: the image's Sprite names Sprites/sign.svg, which does "
        "not exist",
        "Levels/Level6.json: Level1/Art: Skeletons/Crossed: polygon 'kite' of slot 'kite' cannot "
        "be filled",
        "Levels/Level7.json: Level1/Art: SkeletonDataPath \"Skeletons/Nowhere\": there is no file "
        "Skeletons/Nowhere.json",
        "Levels/Level8.nearmiss.sky.json: its first press (line 3, canvas -300, 740) is on no "
        "touch area of "
        "the first zone",
        "Levels/Level8.solution.json: does not parse: ",
    };
    ASSERT_EQ(lines.size(), std::size(expected)) << ::testing::PrintToString(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << expected[i] << "\n"
                                                      << ::testing::PrintToString(lines);
    }
}

}  // namespace
}  // namespace aha::tools
