/*
 * Runs the validator over the shipped assets and over a small root of broken levels, and compares
 * its problems as lines of text. The shipped set must give no line, while the broken root must
 * give certain fragments and none for its good level. A further test watches the file system
 * instead of the result, to see where a run keeps its data. The last one checks the step numbers
 * of unordered levels directly, without a validator.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/tools/validator_fixture.h"
#include "tools/level_validator.h"

namespace aha::tools {
namespace {

using test::AnyContains;

// Flattens problems to their text, so that AnyContains can search them and a failed expectation
// can print them.
std::vector<std::string> Lines(const std::vector<LevelProblem>& problems) {
    std::vector<std::string> out;
    out.reserve(problems.size());
    for (const auto& p : problems) out.push_back(p.Text());
    return out;
}

TEST(LevelValidator, ShippedLevelsHaveNoProblems) {
    ValidatorOptions options;
    options.AssetsDir = std::string(AHA_SOURCE_DIR) + "/assets";
    std::vector<std::string> lines = Lines(MakeGameValidator(options).ValidateAll());
    EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
}

// The validator once kept its runs' store in one fixed temp folder shared by every user and run,
// and ignored --data-dir.
TEST(LevelValidator, RunsKeepTheirDataInTheGivenFolderOrAPrivateOneRemovedAfter) {
    namespace fs = std::filesystem;
    const std::string assets = test::ValidatorRoot("validator");  // made before TMPDIR moves
    // A temp folder of the test's own, so parallel runs cannot disturb the count.
    fs::path temp = fs::temp_directory_path() / ("aha-validate-tmp-" + std::to_string(::getpid()));
    // The folder has to exist before TMPDIR names it: temp_directory_path reports an error for a
    // path that is no directory, and is_empty below would fail too.
    fs::create_directories(temp);
    // Copied into a string because setenv may invalidate the pointer getenv returned. An unset and
    // an empty TMPDIR both become "" here, and both end up unset afterwards.
    std::string oldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", temp.c_str(), 1);
    ValidatorOptions options;
    options.AssetsDir = assets;
    options.Folders = {"Levels"};
    // DataDir is still at its default here, so the run has to pick a folder itself. The validator
    // is a temporary, destroyed at the end of this statement, so its destructor has also run
    // before the folder is checked.
    MakeGameValidator(options).ValidateAll();
    EXPECT_TRUE(fs::is_empty(temp)) << "the private folder is removed";
    if (oldTmp.empty()) {
        ::unsetenv("TMPDIR");
    } else {
        ::setenv("TMPDIR", oldTmp.c_str(), 1);
    }
    fs::remove_all(temp);

    // TMPDIR is restored by now, so this lies in the usual temp folder. The test does not create
    // it: finding the settings file there shows that the run made the folder, and that a given
    // folder outlives the run.
    fs::path given =
        fs::temp_directory_path() / ("aha-validate-data-" + std::to_string(::getpid()));
    options.DataDir = given.string();
    MakeGameValidator(options).ValidateAll();
    EXPECT_TRUE(fs::exists(given / "settings.sqlite3"));
    fs::remove_all(given);
}

TEST(LevelValidator, BrokenFixturesAreRejectedWithFileAndObject) {
    ValidatorOptions options;
    options.AssetsDir = test::ValidatorRoot("validator");
    options.Folders = {"Levels"};
    std::vector<std::string> lines = Lines(MakeGameValidator(options).ValidateAll());
    // Each entry is a fragment that some line must contain; order and additional lines do not
    // matter. ValidatorRoot sets this root's total to 4, so the absent Level4.json is reported,
    // while Level5.json, beyond the total, is still looked at.
    const char* expected[] = {
        "Levels/Level2.json: Level1/Zone0: ZoneId is 3 but the zone is Zone[0] of the level",
        "Levels/Level2.json: Level1: AnimData[0] names \"fly\", which the skeleton "
        "Skeletons/Bridge lacks",
        "Levels/Level2.json: Level1/Art: the level's skeleton takes pointer events",
        "Levels/Level3.json: Level1: AnimData has 2 entries; step 2 is needed",
        "Levels/Level3.json: Level1/Zone1: no collider on layer \"Zone\" on a direct child",
        "Levels/Level3.json: Level1/Zone1/Holder/Touch: collider on layer \"Zone\" whose parent "
        "carries no zone",
        "Levels/Level3.json: an unordered level needs a second solution "
        "Levels/Level3.solution2.json",
        "Levels/Level4.json: missing: the game expects levels 1 to 4 here",
        "Levels/Level5.json: no solution script Levels/Level5.solution.json beside it",
    };
    for (const char* e : expected)
        EXPECT_TRUE(AnyContains(lines, e)) << e << "\n" << ::testing::PrintToString(lines);
    // Searches for the file path, since the object name Level1 also occurs in the lines about
    // Level2.json and Level3.json.
    EXPECT_FALSE(AnyContains(lines, "Levels/Level1.json")) << "the good level is clean";
}

TEST(LevelValidator, UnorderedStepsFollowTheLevelsRule) {
    EXPECT_EQ(UnorderedStepNumbers(1), (std::vector<int>{0}));
    // Two zones already give three step numbers, so a step number is not simply a zone index.
    EXPECT_EQ(UnorderedStepNumbers(2), (std::vector<int>{0, 1, 2}));
    // Three zones: e.g. 2 → 2, then 0 → 4, then 1 → 7 (the largest step of any order).
    std::vector<int> three = UnorderedStepNumbers(3);
    EXPECT_EQ(three.front(), 0);
    EXPECT_EQ(three.back(), 7);
}

}  // namespace
}  // namespace aha::tools
