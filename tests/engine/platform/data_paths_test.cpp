/*
 * Checks how the user data folder is chosen and then created. ResolveDataFolder works on a plain
 * struct of inputs, so the order of precedence is tested as a table without touching the process
 * environment. Only one test goes through the real environment, and it puts the variable back
 * afterwards. EnsureFolder is tried on real temporary folders, including paths blocked by a file.
 */
#include "engine/platform/data_paths.h"

#include "tests/engine/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace aha {
namespace {

namespace fs = std::filesystem;

TEST(DataFolder, OverrideThenXdgDataHomeThenHome) {
    struct Case {
        const char* Name;
        DataFolderInputs Inputs;
        std::optional<fs::path> Expected;
    };
    // Inputs are the override, the XDG data home and the home folder, in that order. An empty
    // string counts as not given.
    const Case cases[] = {
        {"override wins", {"/srv/aha-data", "/xdg", "/home/ann"}, fs::path("/srv/aha-data")},
        {"xdg data home", {"", "/xdg/", "/home/ann"}, fs::path("/xdg/aha")},
        {"relative xdg is ignored",
         {"", "xdg", "/home/ann"},
         fs::path("/home/ann/.local/share/aha")},
        {"home", {"", "", "/home/ann"}, fs::path("/home/ann/.local/share/aha")},
        {"nothing usable", {"", "", ""}, std::nullopt},
        {"relative home is not a home", {"", "", "ann"}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveDataFolder(c.Inputs), c.Expected) << c.Name;
}

TEST(DataFolder, RelativeOverrideIsTakenFromTheWorkingFolder) {
    // The ".." is folded away as well: "saves/../data" becomes "data" under the working folder.
    std::optional<fs::path> folder = ResolveDataFolder({"saves/../data", "", ""});
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, (fs::current_path() / "data").lexically_normal());
}

TEST(DataFolder, EnvironmentIsReadWhenNoOverrideIsGiven) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string previous = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/tmp/aha-xdg-test", 1);
    EXPECT_EQ(ResolveDataFolder(DataFolderInputsFromEnvironment()),
              fs::path("/tmp/aha-xdg-test/aha"));
    // The variable is still set here, so this also shows the argument winning over it.
    EXPECT_EQ(ResolveDataFolder(DataFolderInputsFromEnvironment("/given")), fs::path("/given"));
    // Unset and empty are different states, so each is restored as it was.
    if (saved) {
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

TEST(DataFolder, EnsureFolderCreatesParentsAndReportsWhatIsInTheWay) {
    test::TempFolder temp;
    fs::path nested = temp / "a" / "b" / "c";
    EXPECT_TRUE(EnsureFolder(nested).Ok);
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(EnsureFolder(nested).Ok);  // already there

    test::WriteFile(temp / "file", "x");
    FolderResult blocked = EnsureFolder(temp / "file");
    EXPECT_FALSE(blocked.Ok);
    EXPECT_FALSE(blocked.Error.empty());
    EXPECT_FALSE(EnsureFolder(temp / "file" / "below").Ok);
}

}  // namespace
}  // namespace aha
