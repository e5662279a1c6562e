// The rig's scene generator: what it takes from the shipped scene, and that an override naming
// something the shipped scene lacks stops the test instead of booting a scene nobody asked for.

#include "tests/game/fixture_assets.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace aha::game::testing {
namespace {

using nlohmann::json;

// An object without a name comes out as an empty string rather than being skipped, so the list
// keeps one entry per object and an unnamed one fails the comparison.
std::vector<std::string> Names(const json& objects) {
    std::vector<std::string> names;
    for (const json& o : objects) names.push_back(o.value("name", ""));
    return names;
}

// Returns a reference into `objects`, so the scene must outlive the result; the test below keeps
// it in a local. When two objects share a name the first wins, and a missing one throws with the
// name that was sought.
const json& Named(const json& objects, const std::string& name) {
    for (const json& o : objects) {
        if (o.value("name", "") == name) return o;
    }
    throw std::runtime_error("no " + name);
}

TEST(GeneratedScene, KeepsTheShippedOrderDropsByPathAndMergesFields) {
    json scene = GenerateScene(
        {.Only = {"GameplayController", "GameData", "Canvas"},
         .Without = {"Canvas/TutorialHand"},
         .Fields = {{"GameData/DynamicDataController", {{"TotalLevelNum", 3}}},
                    {"GameplayController/GameplayController", {{"DrawLine", nullptr}}}},
         .Add = {{"Canvas", {{"name", "Extra"}}}}});
    const json& objects = scene["objects"];
    EXPECT_EQ(Names(objects),
              (std::vector<std::string>{"GameData", "Canvas", "GameplayController"}))
        << "the shipped order, whatever the order asked for";
    EXPECT_EQ(Names(Named(objects, "Canvas")["children"]),
              (std::vector<std::string>{"LevelParent", "CanvasManager", "Extra"}));
    const json& data = Named(objects, "GameData")["components"][0]["fields"];
    EXPECT_EQ(data["TotalLevelNum"], 3);
    EXPECT_TRUE(data.contains("TotalLevelIQNum")) << "the other fields stay as shipped";
    // A null in a merge patch deletes its key, so DrawLine must be absent altogether, not present
    // with a null value. EraseLine still being there shows that the patch did not replace the
    // component's fields wholesale.
    const json& gameplay = Named(objects, "GameplayController")["components"][0]["fields"];
    EXPECT_FALSE(gameplay.contains("DrawLine"));
    EXPECT_TRUE(gameplay.contains("EraseLine"));
}

TEST(GeneratedScene, AnOverrideOfSomethingTheShippedSceneLacksThrowsNamingIt) {
    struct Case {
        ScenePatch Patch;
        const char* Named;  // what the error must name
    };
    // The quotes in the expected text make sure the error gives the whole path:
    // "Canvas/NoSuchChild" would not match a message that quoted only the last name.
    const Case cases[] = {
        {{.Only = {"NoSuchObject"}}, "\"NoSuchObject\""},
        {{.Without = {"Canvas/NoSuchChild"}}, "\"Canvas/NoSuchChild\""},
        {{.Without = {"PlayerController/Child"}}, "\"PlayerController/Child\""},  // no children
        {{.Fields = {{"GameData/NoSuchComponent", {{"x", 1}}}}}, "NoSuchComponent"},
        {{.Fields = {{"GameData", {{"x", 1}}}}}, "names no component"},
        {{.Add = {{"NoSuchParent", {{"name", "x"}}}}}, "\"NoSuchParent\""},
    };
    for (const Case& c : cases) {
        try {
            GenerateScene(c.Patch);
            // Reports the silent success without leaving the loop, so the remaining cases still
            // run.
            ADD_FAILURE() << "no error for a patch naming " << c.Named;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.Named), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace aha::game::testing
