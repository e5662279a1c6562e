// The erase zone's level checks over a small assets root of broken levels and one good one: each
// fault must be named with its file and the object at fault, and the good level must pass.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/validator_fixture.h"
#include "tools/level_validator.h"

namespace aha::tools {
namespace {

using test::AnyContains;
using test::LinesOf;
using test::ValidateFixtureRoot;

TEST(EraseZoneChecks, BrokenErasePuzzlesAreRejectedWithFileAndObject) {
    const std::vector<std::string> lines = ValidateFixtureRoot("validator_erase");
    const char* expected[] = {
        // An erase point off its layer, and one above the pass box.
        "Levels/Level2.json: Level1/Zone0/PointB: Point[1] must be on layer \"PassPoint\"",
        "Levels/Level2.json: Level1/Zone0/PointB: Point[1] lies outside every pass box",
        // The zone's own references.
        "Levels/Level3.json: Level1/Zone0: CheckZone is not set",
        "Levels/Level3.json: Level1/Zone0: Base is not set",
        "Levels/Level3.json: Level1/Zone0: MaskImage is not set",
        // A pass box off its layer is no pass area, so every point lies outside the pass area.
        "Levels/Level4.json: Level1/Zone0/Pass: a pass box must be on layer \"PassBox\"",
        "Levels/Level4.json: Level1/Zone0: InZoneCheck lists no pass box on layer \"PassBox\"",
        "Levels/Level4.json: Level1/Zone0/PointA: Point[0] lies outside every pass box",
        "Levels/Level4.json: Level1/Zone0: Point[2] is empty",
        // A turned box: the point inside its unturned outline is off the strip.
        "Levels/Level5.json: Level1/Zone0/PointA: Point[0] lies outside every pass box",
        // No erase point at all: a tap would clear it.
        "Levels/Level6.json: Level1/Zone0: Point lists no erase point",
    };
    for (const char* e : expected) {
        EXPECT_TRUE(AnyContains(lines, e)) << e << "\n" << ::testing::PrintToString(lines);
    }
    // What is right must not be reported: the good level, the well-placed points, the set fields.
    const char* clean[] = {
        "Levels/Level1.json",
        "Levels/Level2.json: Level1/Zone0/PointA",
        "Levels/Level3.json: Level1/Zone0/Point",
        "Levels/Level5.json: Level1/Zone0/PointB",
        "Levels/Level5.json: Level1/Zone0: ",
        "Levels/Level2.json: Level1/Zone0: ",
    };
    for (const char* c : clean) {
        EXPECT_FALSE(AnyContains(lines, c)) << c << "\n" << ::testing::PrintToString(lines);
    }
}

}  // namespace
}  // namespace aha::tools
