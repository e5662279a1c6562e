/*
 * Checks how long SkeletonDataCache keeps parsed skeletons and when it reads a file again.
 * CacheRig gives each test its own World over a temporary folder: Write places a JSON file there
 * and Get asks the World's cache for it. The tests tell reuse from a new parse by comparing
 * pointers, so who holds a shared_ptr at each moment matters.
 */
#include "engine/skeleton/skeleton_data_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/engine/skeleton/skeleton_test_util.h"

namespace aha::skeleton {
namespace {

std::string FixtureText(const std::string& name) {
    // Binary mode copies the bytes unchanged, without line-end translation.
    std::ifstream in(testing::FixturePath(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A World whose assets are a temp folder holding Skeletons/<name>.json files.
struct CacheRig {
    // Declared before the World, so it is destroyed after it and the folder outlasts the Resources
    // that read from it.
    test::TempFolder folder;
    World world;
    CacheRig() {
        std::filesystem::create_directories(folder / "Skeletons");
        world.SetService(std::make_unique<Resources>(folder.Path()));
    }
    void Write(const std::string& name, const std::string& text) {
        test::WriteFile(folder / ("Skeletons/" + name + ".json"), text);
    }
    std::shared_ptr<const SkeletonData> Get(const std::string& name) {
        // The path goes in without ".json". "test" names the asker and turns up in the error
        // message for a failed load.
        return SkeletonDataCache::Of(world).Get("Skeletons/" + name, "test");
    }
};

TEST(SkeletonDataCache, ALevelVisitedAgainGetsTheSameDataWithoutParsingAgain) {
    CacheRig rig;
    rig.Write("a", FixtureText("basic.json"));
    rig.Write("b", FixtureText("chain.json"));
    // A weak_ptr, so that only the cache can keep the data alive once this statement ends.
    std::weak_ptr<const SkeletonData> first = rig.Get("a");  // shown, then the level ends
    ASSERT_FALSE(first.expired());
    rig.Get("b");
    auto again = rig.Get("a");
    EXPECT_EQ(again, first.lock());
}

TEST(SkeletonDataCache, AChangedFileIsParsedAgain) {
    CacheRig rig;
    rig.Write("a", FixtureText("basic.json"));
    auto before = rig.Get("a");
    rig.Write("a", FixtureText("chain.json"));
    auto after = rig.Get("a");
    ASSERT_TRUE(after);
    // before is still held, so the new data cannot reuse its address and the comparison is
    // meaningful.
    EXPECT_NE(after, before);
    EXPECT_EQ(after->Bones.size(), testing::LoadFixture("chain.json")->Bones.size());
}

TEST(SkeletonDataCache, OnlyTheRecentOnesStayWhenNothingShowsThem) {
    CacheRig rig;
    rig.Write("old", FixtureText("basic.json"));
    std::weak_ptr<const SkeletonData> old = rig.Get("old");
    // Every file gets its own name, so each one takes a place in the cache although the text is
    // the same. After kKeepRecent of them, the unheld first entry must be gone.
    for (size_t i = 0; i < SkeletonDataCache::kKeepRecent; ++i) {
        rig.Write("s" + std::to_string(i), FixtureText("chain.json"));
        ASSERT_TRUE(rig.Get("s" + std::to_string(i)));
    }
    EXPECT_TRUE(old.expired()) << "a long session must not keep every skeleton it visited";
}

TEST(SkeletonDataCache, ASkeletonOnShowOutlivesItsFileAndABrokenFileIsNotKept) {
    CacheRig rig;
    rig.Write("a", FixtureText("basic.json"));
    auto shown = rig.Get("a");
    std::filesystem::remove(rig.folder / "Skeletons/a.json");
    // With the file removed there is nothing to parse, and the data still on show is handed out.
    EXPECT_EQ(rig.Get("a"), shown);
    LogCapture log;
    rig.Write("b", FixtureText("broken_syntax.json"));
    EXPECT_FALSE(rig.Get("b"));
    EXPECT_TRUE(log.Contains("skeleton: 'Skeletons/b' of 'test' did not load"));
    // Works only because the failure above was not remembered under this name.
    rig.Write("b", FixtureText("chain.json"));
    EXPECT_TRUE(rig.Get("b")) << "a fixed file loads on the next try";
}

}  // namespace
}  // namespace aha::skeleton
