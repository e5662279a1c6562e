/*
 * Checks name lookups in a transform hierarchy against one small fixed tree. Each table case
 * searches from the tree's root, turns the transforms found into slash-separated paths and
 * compares these with the expected text, so objects that share a name stay distinguishable. A null
 * result becomes an empty path, which lets misses sit in the same table as hits. The last test
 * passes a null parent instead and reads the error lines from a log capture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/platform/transform_find_extensions.h"

namespace aha::game {
namespace {

// Root
// ├─ Panel
// │  ├─ Icon
// │  │  └─ Star
// │  └─ Button
// │     └─ button
// ├─ STAR
// ├─ Button2
// └─ Hidden (inactive)
//    └─ Secret
struct Tree {
    // Must stay above `root`: members are initialised in declaration order, and `root` is created
    // through this world.
    World world;
    GameObject& root = world.CreateObject("Root");

    Tree() {
        // Creation order is the sibling order the expectations rely on: Panel comes before STAR,
        // Button2 and Hidden.
        GameObject& panel = world.CreateObject("Panel", &root);
        GameObject& icon = world.CreateObject("Icon", &panel);
        world.CreateObject("Star", &icon);
        GameObject& button = world.CreateObject("Button", &panel);
        world.CreateObject("button", &button);
        world.CreateObject("STAR", &root);
        world.CreateObject("Button2", &root);
        GameObject& hidden = world.CreateObject("Hidden", &root);
        world.CreateObject("Secret", &hidden);
        hidden.SetActive(false);
    }
    Transform* Root() { return &root.GetTransform(); }
};

// "Panel/Icon/Star" below Root, or "" for none.
std::string PathOf(const Transform* t) {
    std::string path;
    // Walks upwards and puts each name in front: "Star", then "Icon/Star", then "Panel/Icon/Star".
    // The transform without a parent ends the loop, so its name is left out.
    for (; t && t->Parent(); t = t->Parent()) {
        if (!path.empty()) path.insert(0, "/");
        path.insert(0, t->GetGameObject().Name);
    }
    return path;
}

std::vector<std::string> PathsOf(const std::vector<GameObject*>& objects) {
    std::vector<std::string> paths;
    paths.reserve(objects.size());
    for (GameObject* o : objects) paths.push_back(PathOf(&o->GetTransform()));
    return paths;
}

TEST(TransformFindExtensions, DeepSearchIsDepthFirstIgnoringCase) {
    Tree tree;
    struct Case {
        const char* name;
        const char* expect;
    } cases[] = {
        {"star", "Panel/Icon/Star"},  // inside the first child, before the matching sibling STAR
        {"BUTTON", "Panel/Button"},   // a child before its own same-named child
        {"button2", "Button2"},
        {"secret", "Hidden/Secret"},  // inactive objects are searched too
        {"Root", ""},                 // the parent itself is not a candidate
        {"Butto", ""},                // whole names only
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathOf(TransformFindExtensions::FindDeepChild(tree.Root(), c.name)), c.expect)
            << c.name;
        EXPECT_EQ(PathOf(TransformFindExtensions::FindDeepChildLower(tree.Root(), c.name)),
                  c.expect)
            << c.name;
    }
    // Root also has a direct child spelt exactly STAR; starting from Icon, the search must return
    // the Star below it instead.
    Transform* icon = TransformFindExtensions::FindDeepChild(tree.Root(), "icon");
    EXPECT_EQ(PathOf(TransformFindExtensions::FindDeepChild(icon, "STAR")), "Panel/Icon/Star")
        << "the search stays below the parent it is given";
}

// A match ends the descent into its own subtree only. For "button" the search takes Panel/Button,
// skips the button inside it and still goes on to Button2. The empty prefix matches each direct
// child of Root, so nothing deeper is listed.
TEST(TransformFindExtensions, PrefixSearchStopsAtAMatchAndDescendsElsewhere) {
    Tree tree;
    struct Case {
        const char* prefix;
        std::vector<std::string> expect;
    } cases[] = {
        {"button", {"Panel/Button", "Button2"}},  // not Panel/Button/button
        {"st", {"Panel/Icon/Star", "STAR"}},
        {"SEC", {"Hidden/Secret"}},
        {"", {"Panel", "STAR", "Button2", "Hidden"}},
        {"zzz", {}},
        {"Button2x", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            PathsOf(TransformFindExtensions::FindDeepChildsWithStartName(tree.Root(), c.prefix)),
            c.expect)
            << c.prefix;
    }
}

TEST(TransformFindExtensions, NoParentFindsNothingAndSaysSo) {
    // Created before the calls so that it captures what they log.
    LogCapture log;
    EXPECT_EQ(TransformFindExtensions::FindDeepChild(nullptr, "Star"), nullptr);
    EXPECT_EQ(TransformFindExtensions::FindDeepChildLower(nullptr, "Star"), nullptr);
    EXPECT_TRUE(TransformFindExtensions::FindDeepChildsWithStartName(nullptr, "St").empty());
    EXPECT_TRUE(log.Has(LogLevel::Error, "FindDeepChild: no parent transform; 'Star' not found"));
    EXPECT_TRUE(
        log.Has(LogLevel::Error,
                "FindDeepChildsWithStartName: no parent transform; nothing found for 'St'"));
}

}  // namespace
}  // namespace aha::game
