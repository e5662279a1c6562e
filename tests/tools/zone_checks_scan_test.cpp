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

// Each broken fixture level is rejected with its file, the object at fault and the reason; the
// good one passes untouched, so the checks do not simply complain about every scan zone.
TEST(ScanZoneChecks, BrokenFixturesAreRejectedWithFileAndObject) {
    std::vector<std::string> lines = ValidateFixtureRoot("validator_scan");
    const char* expected[] = {
        "Levels/Level2.json: Level2/Zone0: 2 Box slots for 3 points in PointWin",
        "Levels/Level3.json: Level3/Zone0: PointWin[0] is empty",
        "Levels/Level3.json: Level3/Zone0/PointB: PointWin[1] must be on layer \"PassPoint\"",
        "Levels/Level4.json: Level4/Zone0: ScanItem is not set",
        "Levels/Level4.json: Level4/Zone0/PointB: PointWin[1] has no ItemFly",
        // One message, split to fit the line (the parentheses tell the compilers so).
        ("Levels/Level5.json: Level5/Zone0/PointA: the finger rests 288 units below this spot, at "
         "y -888, in the banner area"),
    };
    for (const char* e : expected) {
        EXPECT_TRUE(AnyContains(lines, e)) << e << "\n" << ::testing::PrintToString(lines);
    }
    EXPECT_FALSE(AnyContains(lines, "Levels/Level1.json")) << ::testing::PrintToString(lines);
    // Each broken level breaks only what it says: no check fires where its fault is absent.
    EXPECT_FALSE(AnyContains(lines, "Levels/Level2.json: Level2/Zone0/"))
        << ::testing::PrintToString(lines);
    EXPECT_FALSE(AnyContains(lines, "Levels/Level3.json: Level3/Zone0: ScanItem"))
        << ::testing::PrintToString(lines);
    EXPECT_FALSE(AnyContains(lines, "Levels/Level4.json: Level4/Zone0: 2 Box"))
        << ::testing::PrintToString(lines);
}

// The shipped scan levels pass the checks (the whole shipped set is covered elsewhere; this
// names the scan zone's part so a failure here points at the scan levels or the checks).
TEST(ScanZoneChecks, ShippedScanLevelsPass) {
    ValidatorOptions options;
    options.AssetsDir = std::string(AHA_SOURCE_DIR) + "/assets";
    std::vector<std::string> lines;
    for (const auto& p : MakeGameValidator(options).ValidateAll()) {
        if (p.Text().find("PointWin") != std::string::npos ||
            p.Text().find("ScanItem") != std::string::npos ||
            p.Text().find("Box slots") != std::string::npos)
            lines.push_back(p.Text());
    }
    EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
}

}  // namespace
}  // namespace aha::tools
