/*
 * Covers how a resource path becomes a file under the assets root, and how the files found there
 * are read and cached. The first two tests work on path text alone, with a root that need not
 * exist. The next two write real files into a throw-away folder, and the last one changes an
 * environment variable and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/resources.h"
#include "temp_assets.h"

namespace aha {
namespace {

TEST(Resources, MapsTemplatePathsToJsonFilesAndOtherFilesVerbatim) {
    Resources resources("/data/assets");
    struct Case {
        const char* Path;
        const char* File;
    };
    // A last segment without a dot gets ".json", as with "Config"; one that has an extension is
    // kept as it is, even when a folder such as "v1.2" has a dot too.
    for (const Case& c :
         {Case{"Levels/Level12", "Levels/Level12.json"}, Case{"UI/Home", "UI/Home.json"},
          Case{"Scenes/Game", "Scenes/Game.json"},
          Case{"Levels/Level12.json", "Levels/Level12.json"},
          Case{"Sprites/star.png", "Sprites/star.png"},
          Case{"Skeletons/hand.skel.json", "Skeletons/hand.skel.json"},
          Case{"Sounds/v1.2/pop.ogg", "Sounds/v1.2/pop.ogg"}, Case{"Config", "Config.json"}}) {
        ResourcePath resolved = resources.Resolve(c.Path);
        EXPECT_TRUE(resolved.Ok()) << c.Path << ": " << resolved.Error;
        EXPECT_EQ(resolved.File, c.File);
        EXPECT_EQ(resolved.Full, std::filesystem::path("/data/assets") / c.File);
    }
}

TEST(Resources, RefusesPathsThatCouldLeaveTheAssetsFolder) {
    for (const char* bad : {"", "../Levels/Level1", "Levels/../../etc/passwd", "Levels/..",
                            "/etc/passwd", "Levels\\Level1", "C:/Windows/win.ini", "file://x",
                            "Levels//Level1", "./Levels/Level1", "Levels/", "Levels/./Level1"}) {
        EXPECT_FALSE(Resources::CheckPath(bad).empty()) << bad;
        Resources resources("/data/assets");
        ResourcePath resolved = resources.Resolve(bad);
        EXPECT_FALSE(resolved.Ok()) << bad;
        EXPECT_TRUE(resolved.Full.empty()) << bad << " must not name a file";
    }
    EXPECT_TRUE(Resources::CheckPath("Levels/..Level1").empty()) << "dots inside a name are fine";
}

TEST(Resources, ExistsAndReadTextSeeOnlyCheckedPathsUnderTheRoot) {
    test::TempAssets assets;
    assets.Write("Sprites/star.png", "PNG");
    assets.Write("UI/Home.json", "{}");
    // This file really exists beside the root, so the refusals below come from the path check and
    // not from a missing file.
    assets.Write("../Outside.json", "{}");
    Resources resources(assets.Root());
    EXPECT_TRUE(resources.Exists("UI/Home"));
    EXPECT_TRUE(resources.Exists("Sprites/star.png"));
    EXPECT_FALSE(resources.Exists("Sprites/star")) << "star.json";
    EXPECT_FALSE(resources.Exists("Sprites")) << "a folder is not a file";
    EXPECT_FALSE(resources.Exists("../Outside"));
    EXPECT_EQ(resources.ReadText("Sprites/star.png").Text, "PNG");
    TextResult missing = resources.ReadText("Sprites/moon.png");
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(missing.Error,
              "file not found (" + (assets.Root() / "Sprites/moon.png").string() + ")");
    EXPECT_EQ(resources.ReadText("../Outside").Error,
              "'..' is not allowed: resource paths stay inside the assets folder");
}

TEST(Resources, CachesParsedJsonUntilClearedAndNeverCachesAFailure) {
    test::TempAssets assets;
    assets.Write("UI/A.json", R"({"v": 1})");
    assets.Write("UI/Bad.json", R"({"v": )");
    Resources resources(assets.Root());
    JsonResult first = resources.LoadJson("UI/A");
    ASSERT_TRUE(first.Ok());
    // The file on disk now differs from the parsed copy, so getting the same Document back shows
    // that it was not read again.
    assets.Write("UI/A.json", R"({"v": 2})");
    EXPECT_EQ(resources.LoadJson("UI/A").Document, first.Document) << "served from the cache";
    EXPECT_EQ(resources.LoadJson("UI/A.json").Document, first.Document) << "one entry per file";
    resources.ClearCache();
    JsonResult second = resources.LoadJson("UI/A");
    ASSERT_TRUE(second.Ok());
    EXPECT_NE(second.Document, first.Document);

    JsonResult bad = resources.LoadJson("UI/Bad");
    EXPECT_FALSE(bad.Ok());
    // The text `{"v": ` is 6 characters long, so the error is placed at column 7, just past its
    // end, where a value was due.
    EXPECT_EQ(bad.Error.rfind("line 1, column 7: ", 0), 0u) << bad.Error;
    // The one entry is UI/A, loaded again after the clear; the failed UI/Bad added none.
    EXPECT_EQ(resources.CachedFiles(), 1u);
    assets.Write("UI/Bad.json", R"({"v": 3})");
    EXPECT_TRUE(resources.LoadJson("UI/Bad").Ok()) << "a fixed file loads on the next try";

    resources.SetRoot(assets.Root() / "UI");
    EXPECT_EQ(resources.CachedFiles(), 0u) << "another root: the same paths name other files";
}

TEST(Resources, DefaultRootComesFromTheEnvironmentFirst) {
    const char* saved = std::getenv("AHA_ASSETS_DIR");
    // The value is copied at once because setenv may invalidate the pointer from getenv.
    // Afterwards `saved` is only tested for null.
    std::string restore = saved ? saved : "";
    ::setenv("AHA_ASSETS_DIR", "/somewhere/assets", 1);
    EXPECT_EQ(Resources::DefaultRoot(), std::filesystem::path("/somewhere/assets"));
    EXPECT_EQ(Resources().Root(), std::filesystem::path("/somewhere/assets"));
    ::setenv("AHA_ASSETS_DIR", "", 1);
    EXPECT_NE(Resources::DefaultRoot(), std::filesystem::path("")) << "empty counts as unset";
    // A variable that was unset is removed again instead of being left empty, so the process
    // environment ends as it began.
    if (saved) {
        ::setenv("AHA_ASSETS_DIR", restore.c_str(), 1);
    } else {
        ::unsetenv("AHA_ASSETS_DIR");
    }
}

}  // namespace
}  // namespace aha
