/*
 * Fixes the table of layer names, indices and bits that queries use as masks. Names and indices
 * are looked up in both directions, and masks are built from lists, from single names and from an
 * index. Log captures tell an in-range layer without a name, which is silent, from an unknown name
 * or an index out of range, which is an error and adds no bit.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/layers.h"

namespace aha::physics {
namespace {

struct LayerCase {
    const char* Name;
    int Index;
};

TEST(PhysicsLayers, NamesAndIndicesMatchBothWays) {
    const LayerCase cases[] = {
        {"Default", 0},  {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},
        {"UI", 5},       {"PassPoint", 6},     {"PassBox", 7},        {"Zone", 8},
        {"MoveItem", 9}, {"FallItem", 10}};
    for (const LayerCase& c : cases) {
        EXPECT_EQ(LayerIndex(c.Name), c.Index) << c.Name;
        EXPECT_EQ(LayerName(c.Index), c.Name) << c.Index;
    }
    EXPECT_EQ(kPassPointLayer, 6);
    EXPECT_EQ(kPassBoxLayer, 7);
}

TEST(PhysicsLayers, UnnamedLayersHaveEmptyNamesWithoutAnError) {
    LogCapture log;
    EXPECT_EQ(LayerName(3), "");
    EXPECT_EQ(LayerName(31), "");
    EXPECT_TRUE(log.Lines().empty());
}

struct MaskCase {
    std::vector<std::string> Names;
    int Mask;
};

TEST(PhysicsLayers, MasksSetOneBitPerKnownName) {
    // Bits are joined, not added: naming Zone twice still gives 1 << 8, where a sum would give 1
    // << 9.
    const MaskCase cases[] = {
        {{"PassBox"}, 1 << 7},      {{"PassBox", "PassPoint"}, (1 << 7) | (1 << 6)},
        {{"Zone"}, 1 << 8},         {{"Default", "FallItem", "MoveItem"}, 1 | (1 << 10) | (1 << 9)},
        {{"Zone", "Zone"}, 1 << 8}, {{}, 0},
    };
    for (const MaskCase& c : cases) {
        EXPECT_EQ(GetMask(c.Names), c.Mask) << ::testing::PrintToString(c.Names);
    }
    EXPECT_EQ(GetMask({"PassBox", "PassPoint"}), (1 << 7) | (1 << 6));
    EXPECT_EQ(LayerMask("PassBox", "PassPoint"), (1 << 7) | (1 << 6));
    EXPECT_EQ(LayerMask(std::string("MoveItem")), 1 << 9);
    // Bit 31 is the sign bit of an int, so the mask is negative; the expected value shifts an
    // unsigned 1 before converting.
    EXPECT_EQ(LayerBit(31), static_cast<int>(1u << 31));
}

TEST(PhysicsLayers, UnknownNamesAndIndicesAreLoggedAndAddNothing) {
    LogCapture log;
    EXPECT_EQ(LayerIndex("Passbox"), -1) << "names are case-sensitive";
    EXPECT_TRUE(log.Contains("\"Passbox\" does not exist"));
    EXPECT_EQ(GetMask({"PassBox", "Nope"}), 1 << 7) << "the known name still counts";
    EXPECT_TRUE(log.Contains("\"Nope\" does not exist"));
    EXPECT_EQ(LayerIndex(""), -1);
    EXPECT_EQ(LayerName(32), "");
    EXPECT_EQ(LayerName(-1), "");
    EXPECT_EQ(LayerBit(40), 0);
    int errors = 0;
    for (const LogLine& line : log.Lines()) errors += line.Level == LogLevel::Error ? 1 : 0;
    // Six bad lookups above, one error for each; the known name in the mixed list adds none.
    EXPECT_EQ(errors, 6);
}

}  // namespace
}  // namespace aha::physics
