// The validator's level-wide checks over tests/fixtures/validator_authoring: one broken level per
// fault, each named with its file (or its script's) and the object at fault, and a good level
// with a near miss that passes. The root's UI/Gameplay.json places the hint button as the game's
// screen does; the validator reads the button's area from it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/validator_fixture.h"
#include "tools/level_checks.h"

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
        "Levels/Level9.json: Level1/Zone0/Home: the checkpoint's centre (at 410, -660) is under "
        "the "
        "hint button (x 330..490, y -740..-580), where a press goes to the button: move it clear",
    };
    ASSERT_EQ(lines.size(), std::size(expected)) << ::testing::PrintToString(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << expected[i] << "\n"
                                                      << ::testing::PrintToString(lines);
    }
}

// The hint button's box comes from the screen's template; a screen without a "HintButton" is told
// plainly, and a root without a gameplay screen has nothing to check.
TEST(LevelChecks, HintButtonAreaIsReadFromTheGameplayScreen) {
    const std::string fixtures = AHA_TEST_FIXTURES;
    HintButtonArea area = ReadHintButtonArea(fixtures + "/validator_authoring");
    ASSERT_TRUE(area.Known) << area.Error;
    EXPECT_FLOAT_EQ(area.Min.x, 330);
    EXPECT_FLOAT_EQ(area.Min.y, -740);
    EXPECT_FLOAT_EQ(area.Max.x, 490);
    EXPECT_FLOAT_EQ(area.Max.y, -580);

    HintButtonArea renamed = ReadHintButtonArea(fixtures + "/validator_screen_nohint");
    EXPECT_TRUE(renamed.Present);
    EXPECT_FALSE(renamed.Known);
    EXPECT_NE(renamed.Error.find("no object named \"HintButton\""), std::string::npos)
        << renamed.Error;

    HintButtonArea none = ReadHintButtonArea(fixtures + "/validator_move");
    EXPECT_FALSE(none.Present);
    EXPECT_FALSE(none.Known);
}

}  // namespace
}  // namespace aha::tools
