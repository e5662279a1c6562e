/*
 * Checks how a Skeleton instance poses itself from shared, read-only data: world transforms, the
 * setup pose resets, attachment switching and independence between instances. Tests load
 * basic.json, change local bone or slot values directly or by applying an animation, then compare
 * the results. World transforms are stored, so after a local change they stay as they were until
 * UpdateWorldTransforms is called.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/skeleton/skeleton.h"
#include "skeleton_test_util.h"

namespace aha::skeleton {
namespace {

using testing::ExpectNear;
using testing::LoadFixture;

TEST(Skeleton, WorldTransformsComposeParentsBeforeChildren) {
    // No update call follows, so the constructor itself must leave the world transforms computed.
    Skeleton skeleton(LoadFixture("basic.json"));
    const Bone& arm = *skeleton.FindBone("arm");
    const Bone& hand = *skeleton.FindBone("hand");
    // body sits at (10, 0); arm 5 above it, turned 90°; hand 4 along the arm, scaled 2.
    ExpectNear(arm.World.Apply(Vec2{0, 0}), {10, 5});
    ExpectNear(arm.World.Apply(Vec2{1, 0}), {10, 6});
    ExpectNear(hand.World.Apply(Vec2{0, 0}), {10, 9});
    ExpectNear(hand.World.Apply(Vec2{1, 0}), {10, 11});
    // The arm's 90 degree turn sends local +y to world -x, and the scale of 2 doubles it: (10, 9)
    // + (-2, 0) = (8, 9).
    ExpectNear(hand.World.Apply(Vec2{0, 1}), {8, 9});
}

TEST(Skeleton, MovingAParentMovesItsDescendantsAfterUpdate) {
    Skeleton skeleton(LoadFixture("basic.json"));
    Bone& body = *skeleton.FindBone("body");
    body.X = 0;
    body.Rotation = 180;
    ExpectNear(skeleton.FindBone("hand")->World.Apply(Vec2{0, 0}), {10, 9});  // not yet
    skeleton.UpdateWorldTransforms();
    // With body at the origin and turned 180 degrees, the arm's offset (0, 5) becomes (0, -5). The
    // arm now points at 90 + 180 = 270 degrees, so the hand lies 4 further down, at (0, -9).
    ExpectNear(skeleton.FindBone("arm")->World.Apply(Vec2{0, 0}), {0, -5});
    ExpectNear(skeleton.FindBone("hand")->World.Apply(Vec2{0, 0}), {0, -9});
}

TEST(Skeleton, SetSlotsToSetupPoseRestoresAttachmentsColoursAndDrawOrderButNotBones) {
    auto data = LoadFixture("basic.json");
    Skeleton skeleton(data);
    data->FindAnimation("smile")->Apply(skeleton, 0.25f);
    data->FindAnimation("jump")->Apply(skeleton, 0.5f);
    // Entries are slot indices; the reversed order gives the reset something to restore.
    skeleton.DrawOrder = {3, 2, 1, 0};
    Slot& face = *skeleton.FindSlot("face");
    Slot& hat = *skeleton.FindSlot("hat");
    // These asserts prove that the animations really changed the slots; otherwise the checks after
    // the reset could pass without it doing anything.
    ASSERT_EQ(face.Attachment, face.Data->FindAttachment("happy"));
    ASSERT_NE(hat.Attachment, nullptr);
    ASSERT_NE(face.Color, Color::White());

    skeleton.SetSlotsToSetupPose();
    EXPECT_EQ(face.Attachment, face.Data->FindAttachment("calm"));
    EXPECT_EQ(face.Color, Color::White());
    EXPECT_EQ(hat.Attachment, nullptr);
    EXPECT_EQ(skeleton.FindSlot("hand")->Color, Color::Hex(0xff000080, true));
    EXPECT_EQ(skeleton.DrawOrder, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(skeleton.FindBone("body")->Y, 4);  // bones keep the animated pose
}

TEST(Skeleton, SetBonesToSetupPoseRestoresLocalTransformsButNotSlots) {
    auto data = LoadFixture("basic.json");
    Skeleton skeleton(data);
    data->FindAnimation("jump")->Apply(skeleton, 0.5f);
    // Time 0 is enough to switch the face to "happy", which shows below that the bone reset leaves
    // slots alone.
    data->FindAnimation("smile")->Apply(skeleton, 0.0f);
    Bone& body = *skeleton.FindBone("body");
    ASSERT_FLOAT_EQ(body.ScaleX, 2);

    skeleton.SetBonesToSetupPose();
    EXPECT_FLOAT_EQ(body.X, 10);
    EXPECT_FLOAT_EQ(body.Y, 0);
    EXPECT_FLOAT_EQ(body.ScaleX, 1);
    EXPECT_FLOAT_EQ(body.ScaleY, 1);
    Slot& face = *skeleton.FindSlot("face");
    EXPECT_EQ(face.Attachment, face.Data->FindAttachment("happy"));

    skeleton.SetToSetupPose();
    EXPECT_EQ(face.Attachment, face.Data->FindAttachment("calm"));
}

TEST(Skeleton, SetAttachmentByNameShowsHidesAndRefusesUnknownNames) {
    Skeleton skeleton(LoadFixture("basic.json"));
    Slot& hat = *skeleton.FindSlot("hat");
    EXPECT_TRUE(skeleton.SetAttachment("hat", "brim"));
    EXPECT_EQ(hat.Attachment, hat.Data->FindAttachment("brim"));

    LogCapture capture;
    EXPECT_FALSE(skeleton.SetAttachment("hat", "crown"));
    EXPECT_TRUE(capture.Contains("slot \"hat\" has no attachment named \"crown\""));
    EXPECT_FALSE(skeleton.SetAttachment("tail", "brim"));
    EXPECT_TRUE(capture.Contains("no slot named \"tail\""));
    // A refused call, whether for an unknown attachment or an unknown slot, leaves the current
    // attachment in place.
    EXPECT_EQ(hat.Attachment, hat.Data->FindAttachment("brim"));

    EXPECT_TRUE(skeleton.SetAttachment("hat", ""));
    EXPECT_EQ(hat.Attachment, nullptr);
}

TEST(Skeleton, InstancesOfOneDataPoseIndependently) {
    auto data = LoadFixture("basic.json");
    Skeleton a(data), b(data);
    a.FindBone("arm")->Rotation = 0;
    a.UpdateWorldTransforms();
    EXPECT_FLOAT_EQ(b.FindBone("arm")->Rotation, 90);
    // Index 2 is the arm in the shared data; its setup rotation must survive changes made through
    // an instance.
    EXPECT_FLOAT_EQ(data->Bones[2].Rotation, 90);
}

}  // namespace
}  // namespace aha::skeleton
