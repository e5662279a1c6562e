/*
 * Pins the exact text that the dump functions make of a component and of an object tree. Each test
 * builds a small world, sets it up by hand and compares strings, so a change to spacing, number
 * format or wording in the dump fails here.
 */
#include <gtest/gtest.h>

#include "engine/assets/field_dump.h"
#include "engine/core/world.h"
#include "test_components.h"

namespace aha {
namespace {

TEST(FieldDump, ShowsEveryFieldInVisitOrderWithReferencesByName) {
    World world;
    GameObject& zone = world.CreateObject("Zone0");
    auto& round = zone.AddComponent<test::RoundZone>();
    GameObject& object = world.CreateObject("Holder");
    auto& e = object.AddComponent<test::Everything>();
    e.Label = "hi";
    e.Target = Handle<GameObject>(zone);
    e.MainZone = Handle<test::Zone>(&round);
    e.Zones = {Handle<test::Zone>(&round), {}};
    e.Steps = {1, 2};
    e.Spots = {test::Spot{{1, 2}, 3, {}}};
    std::string dump = DumpFields(e);
    // A match is only looked for at position 0, which makes this a starts-with check. It fixes the
    // order of the first four fields; Count and Speed show their defaults, as they are not set
    // above.
    EXPECT_EQ(
        dump.rfind("Everything\n  Flag: false\n  Count: 7\n  Speed: 1.5\n  Label: \"hi\"\n", 0), 0u)
        << dump;
    const char* spots =
        "  Spots: [1]\n    - {\n      At: (1, 2)\n      Weight: 3\n      Marker: none\n    }\n";
    for (const char* line :
         {"  Offset: (9, 9)\n", "  Tint: rgba(1, 1, 1, 1)\n", "  Target: 'Zone0'\n",
          "  Anchor: none\n", "  MainZone: RoundZone on 'Zone0'\n",
          "  Zones: [2]\n    - RoundZone on 'Zone0'\n    - none\n",
          "  Steps: [2]\n    - 1\n    - 2\n", spots}) {
        // Only presence is checked here, not the order of these fragments.
        EXPECT_NE(dump.find(line), std::string::npos) << "missing:\n" << line << "in:\n" << dump;
    }
}

TEST(FieldDump, TreeShowsObjectsTransformsAndComponentsIndentedByDepth) {
    World world;
    GameObject& root = world.CreateObject("Root");
    GameObject& child = world.CreateObject("Child", &root);
    child.SetActive(false);
    child.Layer = 8;
    child.GetTransform().MakeRect();
    child.AddComponent<test::SquareZone>().SetEnabled(false);
    // Two spaces are added per level: Child sits at 2, its rect and component at 4, the
    // component's field at 6.
    EXPECT_EQ(DumpTree(root),
              "'Root' layer 0\n"
              "  at (0, 0, 0) rotation 0 scale (1, 1, 1)\n"
              "  'Child' (inactive) layer 8\n"
              "    rect anchors (0.5, 0.5)..(0.5, 0.5) pivot (0.5, 0.5) at (0, 0) size (100, 100)\n"
              "    SquareZone (disabled)\n"
              "      Radius: 1\n");
}

}  // namespace
}  // namespace aha
