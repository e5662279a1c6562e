/*
 * Checks the fall zone's faults exactly, not just that they occur. The fixture root is validated
 * once, the resulting lines are split by level file, and each group must match its expected list
 * in number, order and opening text. A running total then shows that no line belongs to a file
 * outside the table.
 */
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

// Each broken level has exactly the faults it was made with, each named with its file and the
// object that carries it; the good level passes.
TEST(FallZoneChecks, BrokenFallZonesAreRejectedWithFileAndObject) {
    const std::vector<std::string> lines = ValidateFixtureRoot("validator_fall");
    // One level file and the beginnings of its lines, in the order the validator reports them; an
    // empty list means the level must pass.
    struct Case {
        const char* file;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Levels/Level1.json", {}},
        {"Levels/Level2.json",
         {"Levels/Level2.json: Level1/FallZone: listSpriteBowl has 1 entries; order number 1 has "
          "no picture"}},
        {"Levels/Level3.json",
         {"Levels/Level3.json: Level1/FallZone: startPos has 3 entries; it needs exactly 4",
          "Levels/Level3.json: Level1/FallZone: targetPos[1] is not set",
          "Levels/Level3.json: Level1/FallZone: matrixPos has 9 entries; it needs exactly 8"}},
        {"Levels/Level4.json",
         {"Levels/Level4.json: Level1/FallZone: listFallItem[1] is not set",
          "Levels/Level4.json: Level1/FallZone/Stone: listFallItem[2] has no collider on layer "
          "\"FallItem\"",
          "Levels/Level4.json: Level1/FallZone: listSpriteBowl[2] is empty",
          "Levels/Level4.json: Level1/FallZone: bowl is not set"}},
        {"Levels/Level5.json",
         {"Levels/Level5.json: Level1/FallZone: two items of listFallItem have orderItem 0",
          "Levels/Level5.json: Level1/FallZone: raycasPoint is not set: there is no catch spot"}},
        {"Levels/Level6.json", {"Levels/Level6.json: Level1/FallZone: listFallItem lists no item"}},
    };
    // Counts the lines claimed by some case. Here that is 0 + 1 + 3 + 4 + 2 + 1 = 11, so a twelfth
    // line about any other file fails the last check.
    size_t total = 0;
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const auto& l : lines) {
            // rfind with position 0 matches only at the start of the line, which makes it a prefix
            // test.
            if (l.rfind(std::string(c.file) + ":", 0) == 0) got.push_back(l);
        }
        total += got.size();
        // ASSERT rather than EXPECT: the loop below indexes c.expected by the size of got, so a
        // mismatch has to end the test before it reads past the end.
        ASSERT_EQ(got.size(), c.expected.size()) << c.file << "\n" << ::testing::PrintToString(got);
        for (size_t i = 0; i < got.size(); ++i) {
            // Compares the beginning only, so a message may go on after the expected text.
            EXPECT_EQ(got[i].rfind(c.expected[i], 0), 0u) << c.expected[i] << "\n"
                                                          << ::testing::PrintToString(got);
        }
    }
    EXPECT_EQ(lines.size(), total) << "only the fall levels' faults\n"
                                   << ::testing::PrintToString(lines);
}

}  // namespace
}  // namespace aha::tools
