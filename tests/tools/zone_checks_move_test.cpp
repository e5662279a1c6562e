#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/level_validator.h"

namespace aha::tools {
namespace {

std::vector<std::string> MoveFixtureProblems() {
    ValidatorOptions options;
    options.AssetsDir = std::string(AHA_TEST_FIXTURES) + "/validator_move";
    options.Folders = {"Levels"};
    std::vector<std::string> lines;
    for (const auto& p : MakeGameValidator(options).ValidateAll()) lines.push_back(p.Text());
    return lines;
}

std::vector<std::string> LinesOf(const std::vector<std::string>& lines, const std::string& file) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        if (l.rfind(file + ":", 0) == 0) out.push_back(l);
    }
    return out;
}

// Each broken level has exactly the fault it was made with, named with its file and the object
// that carries it; the good level passes.
TEST(MoveZoneChecks, BrokenMoveZonesAreRejectedWithFileAndObject) {
    const std::vector<std::string> lines = MoveFixtureProblems();
    struct Case {
        const char* file;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Levels/Level1.json", {}},
        {"Levels/Level2.json",
         {"Levels/Level2.json: Level1/MoveZone: listSprite has 2 entries; totalItemWin 2 needs 3"}},
        {"Levels/Level3.json",
         {"Levels/Level3.json: Level1/MoveZone: totalItemWin is 0; it must be at least 1"}},
        {"Levels/Level4.json",
         {"Levels/Level4.json: Level1/MoveZone: Items[1] is not set",
          "Levels/Level4.json: Level1/MoveZone/Stone: Items[3] carries no MoveItemController"}},
        {"Levels/Level5.json",
         {"Levels/Level5.json: Level1/MoveZone: no item of Items has CorrectZoneId 1; the zone can never be "
          "completed"}},
        {"Levels/Level6.json", {"Levels/Level6.json: Level1/MoveZone: checkZone is not set"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> got = LinesOf(lines, c.file);
        ASSERT_EQ(got.size(), c.expected.size()) << c.file << "\n" << ::testing::PrintToString(got);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].rfind(c.expected[i], 0), 0u) << c.expected[i] << "\n" << ::testing::PrintToString(got);
        }
    }
    EXPECT_EQ(lines.size(), 6u) << ::testing::PrintToString(lines);
}

}  // namespace
}  // namespace aha::tools
