#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tools/validator_fixture.h"
#include "tools/level_validator.h"

namespace aha::tools {
namespace {

using test::AnyContains;
using test::LinesOf;
using test::ValidateFixtureRoot;

// Each broken fixture names the file and the object at fault. Level 2's corner point lies inside
// the slanted corridor's axis-aligned bounds but outside the turned box, so only a test in the
// box's own frame catches it.
TEST(DrawPathZoneChecks, BrokenLevelsAreRejectedWithFileAndObject) {
    std::vector<std::string> lines = ValidateFixtureRoot("validator_drawpath");
    const char* expected[] = {
        "Levels/Level2.json: Level2/Zone0/Corner: CheckPoints[1] lies in none of the zone's pass "
        "boxes",
        "Levels/Level2.json: Level2/Zone0/Wrong: CheckPoints[2] must be on layer \"PassPoint\"",
        "Levels/Level3.json: Level3/Zone0: CheckZone is not set",
        "Levels/Level3.json: Level3/Zone0: CheckPoints[1] is not set",
        "Levels/Level3.json: Level3/Zone0/End: CheckPoints[3] repeats the entry before it",
        "Levels/Level4.json: Level4/Zone0: InZoneCheck lists no pass box",
        "Levels/Level4.json: Level4/Zone0/Start: CheckPoints[0] lies in none of the zone's pass "
        "boxes",
    };
    for (const char* e : expected)
        EXPECT_TRUE(AnyContains(lines, e)) << e << "\n" << ::testing::PrintToString(lines);
}

// The good level's points sit inside the turned corridor (one of them through its collider's
// offset); the broken levels' sound entries are not reported either.
TEST(DrawPathZoneChecks, SoundCheckPointsAreNotReported) {
    std::vector<std::string> lines = ValidateFixtureRoot("validator_drawpath");
    const char* clean[] = {
        "Levels/Level1.json",
        "Level2/Zone0/Start:",
        "Level3/Zone0/Start:",
        "CheckPoints[2] repeats",
        "Level3/Zone0/End: CheckPoints[2]",
    };
    for (const char* c : clean)
        EXPECT_FALSE(AnyContains(lines, c)) << c << "\n" << ::testing::PrintToString(lines);
}

}  // namespace
}  // namespace aha::tools
