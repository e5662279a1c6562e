/*
 * Holds the move zone's checks to an exact list of faults. One validation of the fixture root
 * supplies all lines; LinesOf picks those of each level file, which must agree with the table in
 * number, order and opening text. The closing count catches lines about files the table does not
 * name.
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

// Each broken level has exactly the fault it was made with, named with its file and the object
// that carries it; the good level passes.
TEST(MoveZoneChecks, BrokenMoveZonesAreRejectedWithFileAndObject) {
    const std::vector<std::string> lines = ValidateFixtureRoot("validator_move");
    // Pairs a level file with the openings of its lines in reporting order. A new fault in a
    // fixture needs its entry at the right place in the list, and the count at the end of the test
    // raised.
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
         {"Levels/Level5.json: Level1/MoveZone: no item of Items has CorrectZoneId 1; the zone can "
          "never be "
          "completed"}},
        {"Levels/Level6.json", {"Levels/Level6.json: Level1/MoveZone: checkZone is not set"}},
        {"Levels/Level7.json",
         {"Levels/Level7.json: Level1/MoveZone/First: Items[0] has no collider on layer "
          "\"MoveItem\"",
          "Levels/Level7.json: Level1/MoveZone/Spot: the target (checkZone) must be on layer "
          "\"PassBox\"",
          "Levels/Level7.json: Level1/MoveZone/Second: the item reaches y -960, in the banner "
          "area"}},
    };
    for (const Case& c : cases) {
        // LinesOf matches the file name followed by a colon at the start of a line, so a file name
        // mentioned later in a message does not count.
        const std::vector<std::string> got = LinesOf(lines, c.file);
        // Ends the test on a mismatch, because the loop below uses got's size to index c.expected.
        ASSERT_EQ(got.size(), c.expected.size()) << c.file << "\n" << ::testing::PrintToString(got);
        for (size_t i = 0; i < got.size(); ++i) {
            // A result of 0 means the line starts with the expected text; whatever follows it is
            // not compared.
            EXPECT_EQ(got[i].rfind(c.expected[i], 0), 0u) << c.expected[i] << "\n"
                                                          << ::testing::PrintToString(got);
        }
    }
    // The sum of the table: 0 + 1 + 1 + 2 + 1 + 1 + 3 = 9. It has to change together with the
    // cases.
    EXPECT_EQ(lines.size(), 9u) << ::testing::PrintToString(lines);
}

}  // namespace
}  // namespace aha::tools
