/*
 * Checks how DrawList turns a posed Skeleton into an ordered list of DrawItems. Build walks the
 * skeleton's draw order, leaves out slots that show no attachment, and gives each item its world
 * matrix and colour. World transforms must be up to date beforehand, since a changed bone value
 * has no effect on the list until they are recomputed.
 */
#include <gtest/gtest.h>

#include "engine/skeleton/draw_list.h"
#include "engine/skeleton/skeleton.h"
#include "skeleton_test_util.h"

namespace aha::skeleton {
namespace {

using testing::ExpectNear;
using testing::LoadFixture;

TEST(DrawList, ListsSlotsWithAttachmentsInDrawOrderWithWorldMatrixAndColour) {
    Skeleton skeleton(LoadFixture("basic.json"));
    DrawList list;
    // A span does not own its items, so list stays in scope for as long as they are read.
    std::span<const DrawItem> items = list.Build(skeleton);
    ASSERT_EQ(items.size(), 3u);  // "hat" shows nothing at setup
    EXPECT_EQ(items[0].SlotIndex, 0);
    EXPECT_EQ(items[1].SlotIndex, 1);
    EXPECT_EQ(items[2].SlotIndex, 2);

    EXPECT_EQ(items[0].Attachment->Kind, AttachmentKind::Rectangle);
    ExpectNear(items[0].World.Apply(Vec2{0, 0}), {10, 0});
    EXPECT_EQ(items[0].Color, Color::Hex(0x336699));
    ExpectNear(items[1].World.Apply(Vec2{0, 0}), {10, 2});  // the ellipse sits 2 above its bone

    // The palm: 0.5 along the hand bone (at (10, 9), turned 90°, scale 2), turned 90° more.
    const DrawItem& palm = items[2];
    EXPECT_EQ(palm.Attachment->Image, "sprites/palm.png");
    ExpectNear(palm.World.Apply(Vec2{0, 0}), {10, 10});
    // The two quarter turns add up to 180°, so one unit along the palm's x axis, at scale 2,
    // points from x = 10 back to 8.
    ExpectNear(palm.World.Apply(Vec2{1, 0}), {8, 10});
    EXPECT_FLOAT_EQ(palm.Color.r, 1);
    EXPECT_FLOAT_EQ(palm.Color.g, 0);
    EXPECT_NEAR(palm.Color.a, (128 / 255.0f) * (128 / 255.0f), 1e-6f);  // slot × attachment
}

TEST(DrawList, FollowsARearrangedDrawOrderAndSkipsIndicesOutOfRange) {
    Skeleton skeleton(LoadFixture("basic.json"));
    // 7 and -1 name no slot and are dropped; the rest keep the given order.
    skeleton.DrawOrder = {2, 0, 7, -1, 1};
    DrawList list;
    std::span<const DrawItem> items = list.Build(skeleton);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].SlotIndex, 2);
    EXPECT_EQ(items[1].SlotIndex, 0);
    EXPECT_EQ(items[2].SlotIndex, 1);
}

TEST(DrawList, MapsSkeletonSpaceThroughTheTargetTransformAndFollowsThePose) {
    auto data = LoadFixture("basic.json");
    Skeleton skeleton(data);
    data->FindAnimation("smile")->Apply(skeleton, 0.25f);  // hat shows its cap, face is happy
    skeleton.FindBone("body")->Y = 1;
    // Setting Y changes only the bone's local pose. Without this call the body's item would still
    // sit at height 0.
    skeleton.UpdateWorldTransforms();
    DrawList list;
    Affine2 toCanvas = Affine2::Trs({100, 0, 0}, 0, {2, 2, 1});
    std::span<const DrawItem> items = list.Build(skeleton, toCanvas);
    ASSERT_EQ(items.size(), 4u);
    // The body's point (10, 1) is doubled to (20, 2) and then moved by 100 along x.
    ExpectNear(items[0].World.Apply(Vec2{0, 0}), {120, 2});
    EXPECT_EQ(items[1].Attachment->Name, "happy");
    EXPECT_EQ(items[3].Attachment->Name, "cap");
    EXPECT_EQ(items[3].Color, Color::Hex(0x00ff00));
}

}  // namespace
}  // namespace aha::skeleton
